#pragma once
// Persistent integers by key. A missing key reads 0; hasInteger tells a stored 0 from a
// missing key. flush() is durable.

#include <string>

namespace engine {

// Whether values set now reach the next launch.
enum class StoreState {
    StoreState_Saving,
    StoreState_OpenElsewhere,  // another copy of the game has the data folder: not saved here
    StoreState_NotSaving,      // the last save failed, or the folder takes no files
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int getInteger(const std::string& key) = 0;
    virtual bool hasInteger(const std::string& key) = 0;
    virtual void setInteger(const std::string& key, int value) = 0;
    // Writes every value durably; false (with an error line) when it could not, in which
    // case the previous file is intact and the values stay in memory.
    virtual bool flush() = 0;
    virtual StoreState state() { return StoreState::StoreState_Saving; }
};

}  // namespace engine
