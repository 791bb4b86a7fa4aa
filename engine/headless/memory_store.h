#pragma once
// A key-value store that lives only as long as the run (no data directory given).

#include <map>
#include <string>

#include "engine/key_value_store.h"

namespace engine::headless {

class MemoryStore : public KeyValueStore {
public:
    int getInteger(const std::string& key) override {
        const auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void setInteger(const std::string& key, int value) override { values_[key] = value; }
    bool flush() override { return true; }

private:
    std::map<std::string, int> values_;
};

}  // namespace engine::headless
