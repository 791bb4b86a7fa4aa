/*
 * Keeps integers by key in memory and saves them to a store file with a backup beside it. Loading
 * tries the main file, then the backup; one that is damaged or unusable is renamed aside, not
 * overwritten. A flush writes a temporary file, makes the current file the backup, then renames
 * the temporary over the main name. While a file cannot be read for now the store is "unread":
 * getInteger and flush try reading again, and nothing is saved until that succeeds.
 */
#include "engine/file_store.h"

#include <cerrno>
#include <vector>

#include "engine/services.h"

namespace engine {

namespace {

constexpr const char* kTempName = "store.dat.tmp";
constexpr const char* kBackupTempName = "store.dat.bak.tmp";
// Far larger than any real store; a bigger file is damage, not data.
constexpr std::size_t kMaxStoreFileBytes = 1u << 20;

// With these errors a hard link cannot be made here, though a copy still may be, so refreshBackup
// copies the file instead of giving up.
bool linksUnsupported(int result) {
    return result == -EPERM || result == -EOPNOTSUPP || result == -EXDEV || result == -EMLINK ||
           result == -ENOSYS;
}

std::string unusableText(long error) {
    if (error == -ELOOP) return "is a symbolic link, which is never followed";
    if (error == kNotRegularFile) return "is not a regular file";
    return "cannot be used (" + fileErrorText(error) + ")";
}

}  // namespace

FileStore::FileStore(std::string dataDir, FileOps& ops)
    : dir_(dataDir.empty() ? std::string(".") : std::move(dataDir)), ops_(ops) {
    if (makeDataDir()) {
        load();
    } else {
        // Nothing to read until the directory is there; read when it is.
        unread_ = true;
        source_ = StoreSource::StoreSource_Unread;
    }
}

FileStore::~FileStore() {
    // A last try for a flush that failed. setInteger does not set saveOwed_, so callers have to
    // flush their own changes.
    if (saveOwed_) flush();
}

int FileStore::getInteger(const std::string& key) {
    if (unread_) readAgain();
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void FileStore::setInteger(const std::string& key, int value) {
    if (!isValidStoreKey(key)) {
        report("store: key \"" + key +
               "\" ignored: a key is 1 to 200 printable characters without spaces");
        return;
    }
    values_[key] = value;
    // Remembered separately so that readAgain can put it back after the file's values have
    // replaced values_.
    if (unread_) setWhileUnread_[key] = value;
}

bool FileStore::flush() {
    const bool flushed = flushOnce();
    saveOwed_ = !flushed;
    return flushed;
}

bool FileStore::flushOnce() {
    // Made again when it has gone since the last flush.
    if (!makeDataDir()) return false;
    if (unread_) {
        readAgain();
        if (unread_) {
            report("store: flush failed: the store files in " + dir_ +
                   " could not be read yet, so they are left as they are; the values stay in memory");
            return false;
        }
    }
    // An unusable file that is still in place is moved first, never overwritten.
    const std::vector<std::string> pending(stillToKeepAside_.begin(), stillToKeepAside_.end());
    // Runs over a copy of the names, because keepAside erases from stillToKeepAside_ when it
    // succeeds.
    for (const auto& name : pending) {
        if (!keepAside(name, "could not be used when the store was loaded")) {
            report("store: flush failed; the values stay in memory");
            return false;
        }
    }
    const std::string main = pathOf(kStoreFileName);
    const std::string temp = pathOf(kTempName);
    const std::string bytes = encodeStoreFile(values_);
    // The new content is complete and synced under a temporary name before the main file or the
    // backup is touched, so a full disk shows up here and costs neither of them.
    if (!writeDurably(temp, bytes)) return false;
    bool firstSave = false;
    // Has to come before the rename below, which takes the main name away from the previous
    // content.
    if (!refreshBackup(&firstSave)) {
        ops_.unlink(temp);
        return false;
    }
    if (const int r = ops_.rename(temp, main); r < 0) {
        report("store: flush failed: cannot rename " + temp + " to " + main + " (" + fileErrorText(r) +
               "); the previous file is kept and the values stay in memory");
        ops_.unlink(temp);
        return false;
    }
    // A rename is a change to the directory, so it needs its own sync. On failure the new file is
    // already in place, but returning false keeps the save owed and the next flush does it again.
    if (const int r = ops_.fsyncDir(dir_); r < 0) {
        report("store: flush not confirmed: cannot sync the directory " + dir_ + " (" +
               fileErrorText(r) + "); the new file may not survive a power loss");
        return false;
    }
    // The first save has no earlier file to keep: the new one becomes the backup too,
    // so damage to store.dat later never takes the progress with it.
    return !firstSave || writeFirstBackup(bytes);
}

bool FileStore::makeDataDir() {
    const int r = makeDirs(dir_);
    // dirError_ holds the last result, so a lasting error is logged once, not at each flush, and a
    // return to 0 after an error is logged as recovery.
    if (r < 0 && r != dirError_) {
        report("store: cannot create the data directory " + dir_ + " (" + fileErrorText(r) +
               "); the game goes on without saving progress");
    } else if (r == 0 && dirError_ != 0) {
        log().info("store: the data directory " + dir_ + " is there now; progress is saved again");
    }
    dirError_ = r;
    return r == 0;
}

// Like mkdir -p: the directory, and its missing parents only when it needs them.
int FileStore::makeDirs(const std::string& dir) {
    // With only "a" present, "a/b/c" fails with ENOENT, the recursion makes "a/b", and the second
    // makeDir below makes "a/b/c".
    const int r = ops_.makeDir(dir);
    if (r == 0 || r == -EEXIST) return 0;
    // Finds the slash before the last component, skipping trailing ones: "a/b//" gives index 1, so
    // the parent is "a".
    const std::size_t slash = dir.find_last_not_of('/') == std::string::npos
                                  ? std::string::npos
                                  : dir.rfind('/', dir.find_last_not_of('/'));
    // Other errors are not about a missing parent, and a slash at 0 means that the parent is the
    // root, which cannot be made.
    if (r != -ENOENT || slash == std::string::npos || slash == 0) return r;
    if (const int up = makeDirs(dir.substr(0, slash)); up < 0) return up;
    const int again = ops_.makeDir(dir);
    return again == -EEXIST ? 0 : again;
}

void FileStore::readAgain() {
    const std::map<std::string, std::int32_t> set = setWhileUnread_;
    load();
    // Still unread: setWhileUnread_ stays filled for the next try.
    if (unread_) return;
    // Values set in the meantime win over the file's: with a=3 and b=1 in the file and a set to 5
    // while unread, the result is a=5 and b=1.
    for (const auto& [key, value] : set) values_[key] = value;
    setWhileUnread_.clear();
}

void FileStore::load() {
    unread_ = false;
    std::string bytes;
    std::string why;
    long error = 0;
    const auto leaveUnread = [&](const std::string& path) {
        // Reported only on entering the unread state; each getInteger tries again while it lasts
        // and would otherwise repeat the line.
        if (source_ != StoreSource::StoreSource_Unread)
            report("store: " + path + " cannot be read for now (" + fileErrorText(error) +
                   "); it is left as it is and read again before anything is saved");
        unread_ = true;
        source_ = StoreSource::StoreSource_Unread;
    };
    const std::string mainPath = pathOf(kStoreFileName);
    const ReadStatus mainStatus = readFile(mainPath, bytes, error);
    if (mainStatus == ReadStatus::ReadStatus_Ok) {
        // Decoding goes into a separate map, so a damaged file cannot leave part of its entries in
        // values_.
        std::map<std::string, std::int32_t> read;
        if (decodeStoreFile(bytes, read, why)) {
            values_ = std::move(read);
            source_ = StoreSource::StoreSource_Main;
            return;
        }
        keepAside(kStoreFileName, "is damaged (" + why + ")");
    } else if (mainStatus == ReadStatus::ReadStatus_Unusable) {
        keepAside(kStoreFileName, unusableText(error));
    } else if (mainStatus == ReadStatus::ReadStatus_Failed) {
        // The backup is not used in place of a main file that may be readable later: its older
        // values would then be saved over the newer ones.
        leaveUnread(mainPath);
        return;
    }

    const std::string backup = pathOf(kStoreBackupName);
    const ReadStatus backupStatus = readFile(backup, bytes, error);
    if (backupStatus == ReadStatus::ReadStatus_Ok) {
        std::map<std::string, std::int32_t> read;
        if (decodeStoreFile(bytes, read, why)) {
            values_ = std::move(read);
            source_ = StoreSource::StoreSource_Backup;
            log().info("store: values read from the backup " + backup);
            return;
        }
        keepAside(kStoreBackupName, "is damaged (" + why + ")");
    } else if (backupStatus == ReadStatus::ReadStatus_Unusable) {
        keepAside(kStoreBackupName, unusableText(error));
    } else if (backupStatus == ReadStatus::ReadStatus_Failed) {
        leaveUnread(backup);
        return;
    } else if (mainStatus == ReadStatus::ReadStatus_Missing) {
        // Neither file exists, which is an ordinary first run and no error. A missing backup after
        // a bad main file goes on to the report below.
        source_ = StoreSource::StoreSource_Fresh;
        return;
    }
    source_ = StoreSource::StoreSource_Defaults;
    report("store: no usable store file in " + dir_ + "; every value starts at 0");
}

FileStore::ReadStatus FileStore::readFile(const std::string& path, std::string& bytes,
                                          long& error) {
    const ReadStatus status = readOnce(path, bytes, error);
    if (status != ReadStatus::ReadStatus_Failed) return status;
    // A read error may pass; a file is only called unreadable after a second try.
    if (source_ != StoreSource::StoreSource_Unread)
        report("store: reading " + path + " failed (" + fileErrorText(error) + "); trying again");
    return readOnce(path, bytes, error);
}

FileStore::ReadStatus FileStore::readOnce(const std::string& path, std::string& bytes,
                                          long& error) {
    bytes.clear();
    const int fd = ops_.openRead(path);
    // Missing is kept apart from failure, because a missing main file lets load go on to the
    // backup while a failed read stops it.
    if (fd == -ENOENT) return ReadStatus::ReadStatus_Missing;
    if (fd < 0) {
        error = fd;
        return fd == -ELOOP || fd == kNotRegularFile ? ReadStatus::ReadStatus_Unusable
                                                     : ReadStatus::ReadStatus_Failed;
    }
    char buffer[4096];
    for (;;) {
        const long n = ops_.read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        // Checked before appending, so bytes never grows past the limit: 1048576 bytes still pass
        // and one more gives -EFBIG. The sign is tested first, as a negative n would turn into a
        // huge size in the cast.
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxStoreFileBytes) {
            error = n < 0 ? n : -EFBIG;
            ops_.close(fd);
            return n < 0 ? ReadStatus::ReadStatus_Failed : ReadStatus::ReadStatus_Unusable;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Everything was read, so a failed close loses nothing; it is still a fault to report.
    if (const int r = ops_.close(fd); r < 0)
        report("store: closing " + path + " after reading it failed (" + fileErrorText(r) + ")");
    return ReadStatus::ReadStatus_Ok;
}

// Renames the file to the lowest free ".damaged-N" name. Once result is negative, the remaining
// steps are skipped and the file stays where it is.
bool FileStore::keepAside(const std::string& name, const std::string& why) {
    const std::string path = pathOf(name);
    const auto copy = [&](int n) { return pathOf(name + ".damaged-" + std::to_string(n)); };
    long result = 0;
    int free = 0;
    for (int n = 1; n <= kKeptDamagedCopies && free == 0 && result == 0; ++n) {
        const int taken = ops_.exists(copy(n));
        // exists answers in three ways: negative for an error, 0 for a free name, otherwise taken.
        if (taken < 0) result = taken;
        if (taken == 0) free = n;
    }
    // Every place taken: the oldest copy goes and the others move down one.
    for (int n = 2; free == 0 && result == 0 && n <= kKeptDamagedCopies; ++n) {
        // With three places, 2 moves onto 1 and 3 onto 2, which drops the oldest and frees 3. The
        // order must be ascending, or copies would overwrite each other. A gap (ENOENT) has
        // nothing to move.
        const int r = ops_.rename(copy(n), copy(n - 1));
        if (r < 0 && r != -ENOENT) result = r;
    }
    if (free == 0) free = kKeptDamagedCopies;
    const std::string aside = copy(free);
    if (result == 0) result = ops_.rename(path, aside);
    if (result < 0) {
        // flushOnce tries these names again before it writes, and saves nothing while one of them
        // cannot be moved.
        stillToKeepAside_.insert(name);
        report("store: " + path + " " + why + "; it could not be moved aside (" +
               fileErrorText(result) + ") and is left untouched");
        return false;
    }
    stillToKeepAside_.erase(name);
    report("store: " + path + " " + why + "; kept as " + aside);
    return true;
}

// Removes whatever is at path first, so callers pass temporary names and rename afterwards. True
// means that write, sync and close all succeeded.
bool FileStore::writeDurably(const std::string& path, std::string_view bytes) {
    // Whatever stands at the name (a leftover, or a link planted there) goes first: the
    // file is always created new and never written through a link.
    if (const int r = ops_.unlink(path); r < 0 && r != -ENOENT) {
        report("store: flush failed: cannot remove " + path + " (" + fileErrorText(r) +
               "); the previous file is kept and the values stay in memory");
        return false;
    }
    const int fd = ops_.openWrite(path);
    if (fd < 0) {
        report("store: flush failed: cannot create " + path + " (" + fileErrorText(fd) +
               "); the previous file is kept and the values stay in memory");
        return false;
    }
    long result = 0;
    std::string what = "write";
    std::size_t done = 0;
    while (done < bytes.size() && result >= 0) {
        // A write may take fewer bytes than offered: if 200 of 300 are taken, the next call offers
        // the last 100. Taking none counts as a full disk, since the loop would otherwise never
        // end.
        const long n = ops_.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) result = n;
        else if (n == 0) result = -ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
    if (result >= 0) {
        what = "sync";
        result = ops_.fsync(fd);
    }
    if (result >= 0) {
        what = "close";
        // Close can bring up a late write error, so its result counts here. After an earlier error
        // the file is closed only to free the descriptor, and the first error is the one reported.
        result = ops_.close(fd);
    } else {
        ops_.close(fd);
    }
    if (result < 0) {
        ops_.unlink(path);
        report("store: flush failed: cannot " + what + " " + path + " (" + fileErrorText(result) +
               "); the previous file is kept and the values stay in memory");
        return false;
    }
    return true;
}

// A copy, not a second name: store.dat and its backup must never be one file, or the
// next flush could not tell them apart.
bool FileStore::writeFirstBackup(std::string_view bytes) {
    const std::string backup = pathOf(kStoreBackupName);
    const auto failed = [&](const std::string& what, long r) {
        report("store: saved, but cannot " + what + " (" + fileErrorText(r) +
               "); the backup is made at the next flush");
        // False although the main file is saved: flush then keeps the save owed, and the next one
        // makes the backup from the current file.
        return false;
    };
    const int hasBackup = ops_.exists(backup);
    if (hasBackup < 0) return failed("look for the backup " + backup, hasBackup);
    // There may be a backup without a main file, for instance after a damaged main file was moved
    // aside; it is kept.
    if (hasBackup == 1) return true;
    const std::string temp = pathOf(kBackupTempName);
    // Written under a temporary name and renamed, so the backup name never shows a half-written
    // file.
    if (!writeDurably(temp, bytes)) return false;
    if (const int r = ops_.rename(temp, backup); r < 0) {
        ops_.unlink(temp);
        return failed("rename " + temp + " to the backup", r);
    }
    if (const int r = ops_.fsyncDir(dir_); r < 0) return failed("sync the directory " + dir_, r);
    return true;
}

// Sets noCurrentFile only to true, so the caller must start it at false.
bool FileStore::refreshBackup(bool* noCurrentFile) {
    const std::string main = pathOf(kStoreFileName);
    const std::string temp = pathOf(kBackupTempName);
    const auto failed = [&](const std::string& what, long r) {
        report("store: flush failed: cannot " + what + " (" + fileErrorText(r) +
               "); the previous file is kept and the values stay in memory");
        return false;
    };
    // A second name for the current file becomes the backup in one rename, so there is
    // always a good backup or none is needed.
    if (const int r = ops_.unlink(temp); r < 0 && r != -ENOENT) return failed("remove " + temp, r);
    // Linking copies no data. Both names mean the same file until flushOnce renames the new one
    // over the main name, which leaves the previous content to the backup.
    const int linked = ops_.link(main, temp);
    if (linked == -ENOENT) {  // no current file: the backup stays as it is
        if (noCurrentFile) *noCurrentFile = true;
        return true;
    }
    if (linksUnsupported(linked)) {
        std::string bytes;
        long error = 0;
        const ReadStatus status = readOnce(main, bytes, error);
        // A refused link does not show that the main file exists, so a missing one is recognised
        // here too.
        if (status == ReadStatus::ReadStatus_Missing) {
            if (noCurrentFile) *noCurrentFile = true;
            return true;
        }
        if (status != ReadStatus::ReadStatus_Ok) return failed("read " + main, error);
        if (!writeDurably(temp, bytes)) return false;
    } else if (linked < 0) {
        return failed("link " + main + " to " + temp, linked);
    }
    if (const int r = ops_.rename(temp, pathOf(kStoreBackupName)); r < 0) {
        ops_.unlink(temp);
        return failed("rename " + temp + " to the backup", r);
    }
    // Synced before the main file is replaced, so that a power loss cannot keep that change while
    // losing this one.
    if (const int r = ops_.fsyncDir(dir_); r < 0) return failed("sync the directory " + dir_, r);
    return true;
}

std::string FileStore::pathOf(const std::string& name) const {
    // back() needs a non-empty string; the constructor turns an empty directory into ".".
    return dir_.back() == '/' ? dir_ + name : dir_ + "/" + name;
}

void FileStore::report(const std::string& line) { log().error(line); }

}  // namespace engine
