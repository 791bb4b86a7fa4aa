/*
 * Saves through a file store, then has the browser copy the folder to IndexedDB, one sync at a
 * time. A flush that wrote the file starts the sync; its JavaScript callback returns through
 * ho_sync_finished to the store held in liveStore. There the result is counted or logged, and a
 * request made meanwhile starts the next sync.
 */
#include "web/synced_store.h"

#include <emscripten.h>

#include "engine/services.h"

namespace {

SyncedStore* liveStore = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ho_sync_finished(int ok, const char* why) {
    if (liveStore) liveStore->syncFinished(ok != 0, why ? why : "");
}

SyncedStore::SyncedStore(const std::string& folder) : files_(std::make_unique<engine::FileStore>(folder)) {
    liveStore = this;
}

bool SyncedStore::flush() {
    const bool written = files_->flush();
    if (written) sync();
    return written;
}

void SyncedStore::sync() {
    // A flag, not a count: three requests during one sync lead to a single further sync, which
    // covers them all.
    if (syncing_) {
        again_ = true;
        return;
    }
    syncing_ = true;
    EM_ASM({
        FS.syncfs(false, function(err) {
            const why = err ? String(err.message || err.code || err) : "";
            const bytes = lengthBytesUTF8(why) + 1;
            const text = _malloc(bytes);
            stringToUTF8(why, text, bytes);
            Module._ho_sync_finished(err ? 0 : 1, text);
            _free(text);
        });
    });
}

void SyncedStore::syncFinished(bool ok, const std::string& why) {
    // Has to come before the repeat below, or sync() would see a sync still running and only set
    // again_ once more.
    syncing_ = false;
    if (ok) {
        ++syncsDone_;
        EM_ASM({ Module.hoSaved = $0; if (Module.onSaved) Module.onSaved($0); }, syncsDone_);
    } else {
        engine::log().error("cannot save progress in the browser's storage (IndexedDB): " + why +
                            "; it is kept until the page closes");
    }
    if (again_) {
        again_ = false;
        sync();
    }
}

void loadSavedFolder(const std::string& folder) {
    // Failures also end in ready(), with 0, so the game still gets its ho_storage_ready call.
    EM_ASM(
        {
            const folder = UTF8ToString($0);
            const ready = function(ok, why) {
                if (!ok) console.error("error: cannot load saved progress from IndexedDB: " + why);
                Module._ho_storage_ready(ok ? 1 : 0);
            };
            try {
                FS.mkdir(folder);
                FS.mount(IDBFS, {}, folder);
            } catch (e) {
                return ready(false, String(e.message || e));
            }
            if (!window.indexedDB) return ready(false, "this browser has no IndexedDB");
            FS.syncfs(true, function(err) { err ? ready(false, String(err.message || err)) : ready(true, ""); });
        },
        folder.c_str());
}
