#pragma once
// A key-value store that lives only as long as the process: nothing is written, flush()
// always succeeds. Keys follow the same rule as the file store.

#include <cstdint>
#include <map>
#include <string>

#include "engine/key_value_store.h"

namespace engine {

class MemoryStore : public KeyValueStore {
public:
    int getInteger(const std::string& key) override;
    bool hasInteger(const std::string& key) override { return values_.count(key) > 0; }
    // A key that is not a valid store key is reported and ignored.
    void setInteger(const std::string& key, int value) override;
    bool flush() override { return true; }

    const std::map<std::string, std::int32_t>& values() const { return values_; }

private:
    std::map<std::string, std::int32_t> values_;
};

}  // namespace engine
