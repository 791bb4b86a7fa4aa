#pragma once
// The store in the browser: a FileStore in a folder that lives in IndexedDB (emscripten's
// IDBFS). The folder is loaded from IndexedDB before the game starts (see
// loadSavedFolder); after every flush that wrote the file, the folder is synced back.
// The browser's sync cannot be waited for inside flush(), so flush() answers for the
// file and the sync reports on its own: the page's saved count goes up once the sync
// has finished, and a failed sync is an error line. Flushes during a sync are synced
// again when it ends, so the last one always reaches IndexedDB.

#include <functional>
#include <memory>
#include <string>

#include "engine/file_store.h"
#include "engine/key_value_store.h"

class SyncedStore : public engine::KeyValueStore {
public:
    explicit SyncedStore(const std::string& folder);

    int getInteger(const std::string& key) override { return files_->getInteger(key); }
    bool hasInteger(const std::string& key) override { return files_->hasInteger(key); }
    void setInteger(const std::string& key, int value) override {
        files_->setInteger(key, value);
        if (onSet_) onSet_(key);
    }
    bool flush() override;

    // Starts a sync of the folder to IndexedDB (or marks one to follow the running one).
    void sync();
    // From the page: the sync that was running has ended.
    void syncFinished(bool ok, const std::string& why);
    int syncsDone() const { return syncsDone_; }
    // Called with the key after every setInteger (the host mirrors a value for the page).
    void watch(std::function<void(const std::string& key)> onSet) { onSet_ = std::move(onSet); }
    bool syncing() const { return syncing_; }

private:
    std::unique_ptr<engine::FileStore> files_;
    std::function<void(const std::string&)> onSet_;
    bool syncing_ = false;
    bool again_ = false;
    int syncsDone_ = 0;
};

// Mounts IDBFS at folder and loads it; then calls ho_storage_ready(ok) from the page.
void loadSavedFolder(const std::string& folder);
