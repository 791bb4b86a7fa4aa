// The store file reader: any bytes are either refused with a reason and no values, or
// read into values that encode back to exactly the same bytes (the reader takes
// nothing but what the writer writes).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/file_store.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::int32_t> values{{"left-over", 1}};
    std::string why;
    if (!engine::decodeStoreFile(bytes, values, why)) {
        FUZZ_CHECK(!why.empty());
        FUZZ_CHECK(values.empty());
        return 0;
    }
    for (const auto& [key, value] : values) FUZZ_CHECK(engine::isValidStoreKey(key));
    FUZZ_CHECK(engine::encodeStoreFile(values) == bytes);
    return 0;
}
