// The store file reader: any bytes are either read intact, into values that encode back
// to exactly the same bytes (for the newest version: the reader takes nothing but what
// the writer writes), or refused with a reason, keeping only entries with valid keys.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/file_store.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const engine::StoreDecode decoded = engine::decodeStoreFile(bytes);
    for (const auto& [key, value] : decoded.values) FUZZ_CHECK(engine::isValidStoreKey(key));
    if (!decoded.intact) {
        FUZZ_CHECK(!decoded.why.empty());
        std::map<std::string, std::int32_t> values{{"left-over", 1}};
        std::string why;
        FUZZ_CHECK(!engine::decodeStoreFile(bytes, values, why));
        FUZZ_CHECK(values.empty());
        return 0;
    }
    if (decoded.version == engine::kStoreFileVersion) FUZZ_CHECK(engine::encodeStoreFile(decoded.values) == bytes);
    // Whatever was read intact is written in the newest version and read back the same.
    const engine::StoreDecode again = engine::decodeStoreFile(engine::encodeStoreFile(decoded.values));
    FUZZ_CHECK(again.intact && again.values == decoded.values);
    return 0;
}
