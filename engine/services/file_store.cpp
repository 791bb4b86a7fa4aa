#include "engine/file_store.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/services.h"
#include "engine/shown_text.h"

namespace engine {

namespace {

constexpr const char* kTempName = "store.dat.tmp";
constexpr const char* kBackupTempName = "store.dat.bak.tmp";
// Far larger than any real store; a bigger file is damage, not data.
constexpr std::size_t kMaxStoreFileBytes = 1u << 20;
constexpr std::size_t kMaxReportChars = 1200;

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


// Keys whose value only grows: the highest level completed, and the album's bits.
bool isLevelKey(std::string_view key) { return key == "CompleteLevel"; }

bool isAlbumKey(std::string_view key) {
    if (!key.starts_with("Album") || key.size() < 6 || key.size() > 7) return false;
    int n = 0;
    for (const char c : key.substr(5)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return key[5] != '0' && n >= 1 && n <= 30;
}

// Locks that this kind of file system cannot take at all: the store saves without one.
bool locksUnsupported(int result) {
    return result == -ENOLCK || result == -EOPNOTSUPP || result == -ENOSYS || result == -EINVAL;
}

}  // namespace

std::int32_t mergeStoreValue(std::string_view key, std::int32_t local, std::int32_t base, std::int32_t disk) {
    if (isLevelKey(key)) return local < base ? local : std::max(local, disk);
    if (isAlbumKey(key)) {
        const auto bits = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
        if ((bits(local) & bits(base)) != bits(base)) return local;
        return static_cast<std::int32_t>(bits(local) | bits(disk));
    }
    return local;
}

FileStore::FileStore(std::string dataDir, FileOps& ops)
    : dir_(dataDir.empty() ? std::string(".") : std::move(dataDir)), ops_(ops) {
    if (makeDataDir()) {
        takeLock();
        load();
    } else {
        // Nothing to read until the directory is there; read when it is.
        unread_ = true;
        source_ = StoreSource::StoreSource_Unread;
    }
}

FileStore::~FileStore() {
    if (saveOwed_) flush();
    if (lockFd_ >= 0) ops_.close(lockFd_);
}

int FileStore::getInteger(const std::string& key) {
    if (unread_) readAgain();
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void FileStore::setInteger(const std::string& key, int value) {
    if (!isValidStoreKey(key)) {
        report("store: key \"" + shownText(key, 60) +
               "\" ignored: a key is 1 to 200 printable characters without spaces");
        return;
    }
    values_[key] = value;
    dirty_.insert(key);
}

bool FileStore::flush() {
    const bool flushed = flushOnce();
    saveOwed_ = !flushed;
    if (flushed) cannotWrite_ = false;
    return flushed;
}

StoreState FileStore::state() {
    if (lockedOut_) return StoreState::StoreState_OpenElsewhere;
    if (saveOwed_ || cannotWrite_ || dirError_ != 0) return StoreState::StoreState_NotSaving;
    return StoreState::StoreState_Saving;
}

bool FileStore::takeLock() {
    if (lockFd_ >= 0) return true;
    const std::string path = pathOf(kStoreLockName);
    int fd = ops_.lockFile(path);
    if (fd == kNotRegularFile || fd == -ELOOP) {
        if (!clearName(kStoreLockName, false)) return false;
        fd = ops_.lockFile(path);
    }
    const bool wasLockedOut = lockedOut_;
    lockedOut_ = fd == -EWOULDBLOCK;
    if (fd >= 0) {
        lockFd_ = fd;
        lockError_ = 0;
        if (wasLockedOut) info("store: the other copy of the game has closed; progress is saved again");
        return true;
    }
    if (lockedOut_) {
        if (!wasLockedOut)
            info("store: another copy of the game has " + dir_ +
                       " open; progress made here is not saved while it is");
        return false;
    }
    // Without a lock the merge on every flush still keeps what each process saved.
    if (locksUnsupported(fd)) {
        if (lockError_ != fd)
            info("store: " + path + " cannot be locked here (" + fileErrorText(fd) +
                       "); saving without the lock");
        lockError_ = fd;
        return true;
    }
    if (fd == -EACCES || fd == -EROFS || fd == -EPERM) cannotWrite_ = true;
    if (lockError_ != fd)
        report("store: cannot make the lock file " + path + " (" + fileErrorText(fd) + ")");
    lockError_ = fd;
    return false;
}

bool FileStore::flushOnce() {
    // Made again when it has gone since the last flush.
    if (!makeDataDir()) return false;
    if (!takeLock()) {
        if (lockedOut_) return false;
        // The lock file cannot be made for now; a folder that cannot take it cannot
        // take the store either, which the write below reports.
    }
    // An unusable file that is still in place is moved first, never overwritten.
    const std::vector<std::string> pending(stillToKeepAside_.begin(), stillToKeepAside_.end());
    for (const auto& name : pending) {
        if (!keepAside(name, "could not be used when the store was loaded")) {
            report("store: flush failed; the values stay in memory");
            return false;
        }
    }
    // What another process (or an older copy of the game, which takes no lock) saved
    // since this one last looked is merged in first.
    const bool wasUnread = unread_;
    const DiskRead disk = readDisk(false);
    if (disk.unread) {
        report(std::string("store: flush failed: the store files in ") + dir_ +
               (wasUnread ? " could not be read yet, so they are left as they are"
                          : " could not be read again before saving over them") +
               "; the values stay in memory");
        return false;
    }
    absorb(disk.values);
    unread_ = false;
    if (source_ == StoreSource::StoreSource_Unread) source_ = disk.source;
    bool replaceBackup = false;
    if (disk.mainUnreadable) {
        if (!keepAside(kStoreFileName, "could not be read")) return false;
        replaceBackup = true;
    }
    mainUnreadable_ = false;

    const std::string main = pathOf(kStoreFileName);
    const std::string temp = pathOf(kTempName);
    const std::string bytes = encodeStoreFile(values_);
    if (!writeDurably(kTempName, bytes)) return false;
    bool firstSave = false;
    if (!refreshBackup(&firstSave)) {
        ops_.unlink(temp);
        return false;
    }
    if (const int r = renameOver(kTempName, kStoreFileName); r < 0) {
        report("store: flush failed: cannot rename " + temp + " to " + main + " (" + fileErrorText(r) +
               "); the previous file is kept and the values stay in memory");
        ops_.unlink(temp);
        return false;
    }
    base_ = values_;
    dirty_.clear();
    if (const int r = ops_.fsyncDir(dir_); r < 0) {
        report("store: flush not confirmed: cannot sync the directory " + dir_ + " (" +
               fileErrorText(r) + "); the new file may not survive a power loss");
        return false;
    }
    // The first save has no earlier file to keep: the new one becomes the backup too,
    // so damage to store.dat later never takes the progress with it.
    return !(firstSave || replaceBackup) || writeBackupCopy(bytes, replaceBackup);
}

bool FileStore::makeDataDir() {
    const int r = makeDirs(dir_);
    if (r < 0 && r != dirError_) {
        report("store: cannot create the data directory " + shownText(dir_, 400) + " (" + fileErrorText(r) +
               "); the game goes on without saving progress");
    } else if (r == 0 && dirError_ != 0) {
        info("store: the data directory " + shownText(dir_, 400) + " is there now; progress is saved again");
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

void FileStore::absorb(const Values& disk) {
    Values merged = disk;
    for (const auto& [key, local] : values_) {
        const auto onDisk = disk.find(key);
        if (onDisk == disk.end()) {
            merged[key] = local;  // only here (new, or set while nothing could be read)
        } else if (dirty_.count(key)) {
            const auto base = base_.find(key);
            merged[key] = mergeStoreValue(key, local, base == base_.end() ? 0 : base->second, onDisk->second);
        }
        // A key not changed here takes what is on disk: that is the newer value.
    }
    values_ = std::move(merged);
    base_ = disk;
}

void FileStore::readAgain() {
    const DiskRead disk = readDisk(true);
    if (disk.unread) return;
    absorb(disk.values);
    unread_ = false;
    mainUnreadable_ = disk.mainUnreadable;
    source_ = disk.source;
}

void FileStore::load() {
    const DiskRead disk = readDisk(true);
    if (disk.unread) {
        unread_ = true;
        source_ = StoreSource::StoreSource_Unread;
        return;
    }
    absorb(disk.values);
    unread_ = false;
    mainUnreadable_ = disk.mainUnreadable;
    source_ = disk.source;
}

FileStore::FileRead FileStore::readStoreFile(const std::string& name, bool retry) {
    FileRead read;
    const std::string path = pathOf(name);
    std::string bytes;
    read.status = retry ? readFile(path, bytes, read.error) : readOnce(path, bytes, read.error);
    // Before a save nothing short of a clean read counts: the flush fails and is tried again.
    if (!retry && read.status == ReadStatus::ReadStatus_Ok && read.error < 0) read.status = ReadStatus::ReadStatus_Failed;
    if (read.status == ReadStatus::ReadStatus_Unusable) {
        read.damaged = true;
        keepAside(name, unusableText(read.error));
    } else if (read.status == ReadStatus::ReadStatus_Ok) {
        StoreDecode decoded = decodeStoreFile(bytes);
        if (!decoded.intact) {
            read.damaged = true;
            const std::size_t kept = decoded.values.size();
            keepAside(name, "is damaged (" + decoded.why + ")" +
                                (kept > 0 ? "; its " + std::to_string(kept) + " whole entries are used" : ""));
        }
        read.values = std::move(decoded.values);
    } else if (read.status == ReadStatus::ReadStatus_Failed && !retry) {
        report("store: reading " + path + " failed (" + fileErrorText(read.error) + ")");
    }
    return read;
}

FileStore::DiskRead FileStore::readDisk(bool retry) {
    DiskRead disk;
    const auto cannotRead = [&](const std::string& name, long error) {
        if (!unread_)
            report("store: " + pathOf(name) + " cannot be read for now (" + fileErrorText(error) +
                   "); it is left as it is and read again before anything is saved");
        disk.unread = true;
        return disk;
    };
    FileRead main = readStoreFile(kStoreFileName, retry);
    if (main.status == ReadStatus::ReadStatus_Ok && !main.damaged) {
        disk.values = std::move(main.values);
        disk.source = StoreSource::StoreSource_Main;
        return disk;
    }
    // A flush never goes on from a read of store.dat that failed just now, unless it
    // already could not be read before (then the backup is what the values came from).
    const bool mainFailed = main.status == ReadStatus::ReadStatus_Failed;
    if (mainFailed && !retry && !mainUnreadable_) return cannotRead(kStoreFileName, main.error);

    FileRead backup = readStoreFile(kStoreBackupName, retry);
    if (backup.status == ReadStatus::ReadStatus_Failed) {
        if (mainFailed || main.values.empty() || !retry) return cannotRead(kStoreBackupName, backup.error);
        // store.dat was damaged: its whole entries are all there is for now.
        disk.values = std::move(main.values);
        disk.source = StoreSource::StoreSource_Repaired;
        return disk;
    }
    if (mainFailed) {
        if (backup.status == ReadStatus::ReadStatus_Missing || backup.values.empty())
            return cannotRead(kStoreFileName, main.error);
        if (!mainUnreadable_ || retry)
            report("store: " + pathOf(kStoreFileName) + " cannot be read (" + fileErrorText(main.error) +
                   "); playing with the backup " + pathOf(kStoreBackupName) +
                   ", and the next save writes both files");
        disk.values = std::move(backup.values);
        disk.source = StoreSource::StoreSource_Backup;
        disk.mainUnreadable = true;
        return disk;
    }
    // store.dat is missing or damaged: what it still holds wins, the backup gives the rest.
    const bool salvagedMain = main.damaged && !main.values.empty();
    disk.values = std::move(main.values);
    for (auto& [key, value] : backup.values) disk.values.emplace(key, value);
    if (salvagedMain) {
        disk.source = StoreSource::StoreSource_Repaired;
    } else if (backup.status == ReadStatus::ReadStatus_Ok && !backup.values.empty()) {
        disk.source = StoreSource::StoreSource_Backup;
        info("store: values read from the backup " + pathOf(kStoreBackupName));
    } else if (backup.status == ReadStatus::ReadStatus_Ok && !backup.damaged) {
        disk.source = StoreSource::StoreSource_Backup;  // an empty backup
    } else if (main.status == ReadStatus::ReadStatus_Missing && backup.status == ReadStatus::ReadStatus_Missing) {
        disk.source = StoreSource::StoreSource_Fresh;
    } else if (!disk.values.empty()) {
        disk.source = StoreSource::StoreSource_Repaired;
    } else {
        disk.source = StoreSource::StoreSource_Defaults;
        report("store: no usable store file in " + shownText(dir_, 400) + "; every value starts at 0");
    }
    return disk;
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
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxStoreFileBytes) {
            error = n < 0 ? n : -EFBIG;
            ops_.close(fd);
            return n < 0 ? ReadStatus::ReadStatus_Failed : ReadStatus::ReadStatus_Unusable;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Everything was read, so a failed close loses nothing; it is still a fault to report.
    if (const int r = ops_.close(fd); r < 0) {
        error = r;
        report("store: closing " + path + " after reading it failed (" + fileErrorText(r) + ")");
    }
    return ReadStatus::ReadStatus_Ok;
}

bool FileStore::keepAside(const std::string& name, const std::string& why) {
    const std::string path = pathOf(name);
    const auto copyName = [&](int n) { return name + ".damaged-" + std::to_string(n); };
    const auto copy = [&](int n) { return pathOf(copyName(n)); };
    long result = 0;
    int free = 0;
    const auto findFree = [&] {
        for (int n = 1; n <= kKeptDamagedCopies && free == 0 && result == 0; ++n) {
            const int taken = ops_.exists(copy(n));
            if (taken < 0) result = taken;
            if (taken == 0) free = n;
        }
    };
    findFree();
    // Every place taken: anything there that is not a file (a planted directory) goes
    // first, so the copies can move.
    for (int n = 1; free == 0 && result == 0 && n <= kKeptDamagedCopies; ++n) {
        const int type = ops_.fileType(copy(n));
        if (type < 0) result = type;
        else if (type != FileType_Regular && !clearName(copyName(n), false)) result = -EEXIST;
    }
    if (free == 0 && result == 0) findFree();
    // Still every place taken: the oldest copy goes and the others move down one.
    for (int n = 2; free == 0 && result == 0 && n <= kKeptDamagedCopies; ++n) {
        const int r = ops_.rename(copy(n), copy(n - 1));
        if (r < 0 && r != -ENOENT) result = r;
    }
    if (free == 0) free = kKeptDamagedCopies;
    const std::string aside = copy(free);
    if (result == 0) result = ops_.rename(path, aside);
    if (result < 0) {
        stillToKeepAside_.insert(name);
        report("store: " + path + " " + why + "; it could not be moved aside (" +
               fileErrorText(result) + ") and is left untouched");
        return false;
    }
    stillToKeepAside_.erase(name);
    report("store: " + path + " " + why + "; kept as " + aside);
    return true;
}

bool FileStore::clearName(const std::string& name, bool regularToo) {
    const std::string path = pathOf(name);
    const int type = ops_.fileType(path);
    if (type == FileType_None || (type == FileType_Regular && !regularToo)) return true;
    int r = type < 0 ? type : 0;
    if (r == 0 && type != FileType_Directory) r = ops_.unlink(path);
    if (r == 0 && type == FileType_Directory) r = ops_.removeDir(path);
    if (r == -ENOENT) return true;
    if (r == 0) {
        if (type != FileType_Regular)
            report("store: " + path + " was " + (type == FileType_Directory ? "an empty directory" : "not a regular file") +
                   "; removed, since the store writes a file there");
        return true;
    }
    if (type == FileType_Directory && (r == -ENOTEMPTY || r == -EEXIST)) {
        // Something is in it: it is kept, under another name.
        for (int n = 1; n <= kKeptDamagedCopies; ++n) {
            const std::string aside = path + ".moved-" + std::to_string(n);
            const int taken = ops_.exists(aside);
            if (taken < 0) {
                r = taken;
                break;
            }
            if (taken == 1) continue;
            r = ops_.rename(path, aside);
            if (r == 0) {
                report("store: " + path + " was a directory; moved to " + aside + ", since the store writes a file there");
                return true;
            }
            break;
        }
    }
    report("store: flush failed: cannot clear " + path + " for the store's file (" + fileErrorText(r == 0 ? -EEXIST : r) +
           "); the previous file is kept and the values stay in memory");
    return false;
}

// A rename onto a name where a directory was planted clears it and tries once more.
int FileStore::renameOver(const std::string& fromName, const std::string& toName) {
    const int r = ops_.rename(pathOf(fromName), pathOf(toName));
    if (r != -EISDIR && r != -ENOTEMPTY && r != -EEXIST && r != -ENOTDIR) return r;
    if (!clearName(toName, false)) return r;
    return ops_.rename(pathOf(fromName), pathOf(toName));
}

bool FileStore::writeDurably(const std::string& name, std::string_view bytes) {
    const std::string path = pathOf(name);
    // Whatever stands at the name (a leftover, or a link or directory planted there)
    // goes first: the file is always created new and never written through a link.
    if (const int r = ops_.unlink(path); r < 0 && r != -ENOENT) {
        if ((r != -EISDIR && r != -EPERM) || !clearName(name, true)) {
            if (r != -EISDIR && r != -EPERM)
                report("store: flush failed: cannot remove " + path + " (" + fileErrorText(r) +
                       "); the previous file is kept and the values stay in memory");
            return false;
        }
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
bool FileStore::writeBackupCopy(std::string_view bytes, bool replace) {
    const std::string backup = pathOf(kStoreBackupName);
    const auto failed = [&](const std::string& what, long r) {
        report("store: saved, but cannot " + what + " (" + fileErrorText(r) +
               "); the backup is made at the next flush");
        return false;
    };
    if (!replace) {
        const int hasBackup = ops_.fileType(backup);
        if (hasBackup < 0) return failed("look for the backup " + backup, hasBackup);
        if (hasBackup == FileType_Regular) return true;
    }
    const std::string temp = pathOf(kBackupTempName);
    if (!writeDurably(kBackupTempName, bytes)) return false;
    if (const int r = renameOver(kBackupTempName, kStoreBackupName); r < 0) {
        ops_.unlink(temp);
        return failed("rename " + temp + " to the backup", r);
    }
    if (const int r = ops_.fsyncDir(dir_); r < 0) return failed("sync the directory " + dir_, r);
    return true;
}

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
    if (const int r = ops_.unlink(temp); r < 0 && r != -ENOENT) {
        if ((r != -EISDIR && r != -EPERM) || !clearName(kBackupTempName, true)) return failed("remove " + temp, r);
    }
    const int linked = ops_.link(main, temp);
    if (linked == -ENOENT) {  // no current file: the backup stays as it is
        if (noCurrentFile) *noCurrentFile = true;
        return true;
    }
    if (linksUnsupported(linked)) {
        std::string bytes;
        long error = 0;
        const ReadStatus status = readOnce(main, bytes, error);
        if (status == ReadStatus::ReadStatus_Missing) {
            if (noCurrentFile) *noCurrentFile = true;
            return true;
        }
        if (status != ReadStatus::ReadStatus_Ok) return failed("read " + main, error);
        if (!writeDurably(kBackupTempName, bytes)) return false;
    } else if (linked < 0) {
        return failed("link " + main + " to " + temp, linked);
    }
    if (const int r = renameOver(kBackupTempName, kStoreBackupName); r < 0) {
        ops_.unlink(temp);
        return failed("rename " + temp + " to the backup", r);
    }
    if (const int r = ops_.fsyncDir(dir_); r < 0) return failed("sync the directory " + dir_, r);
    return true;
}

void FileStore::info(const std::string& line) { log().info(shownText(line, kMaxReportChars)); }

std::string FileStore::pathOf(const std::string& name) const {
    // back() needs a non-empty string; the constructor turns an empty directory into ".".
    return dir_.back() == '/' ? dir_ + name : dir_ + "/" + name;
}

// The lines carry outside values (the data directory's path): control bytes escaped,
// and never longer than a screenful.
void FileStore::report(const std::string& line) { log().error(shownText(line, kMaxReportChars)); }

}  // namespace engine
