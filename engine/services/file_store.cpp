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
constexpr int kMaxAsideNames = 1000;

bool linksUnsupported(int result) {
    return result == -EPERM || result == -EOPNOTSUPP || result == -EXDEV || result == -EMLINK ||
           result == -ENOSYS;
}

}  // namespace

FileStore::FileStore(std::string dataDir, FileOps& ops)
    : dir_(dataDir.empty() ? std::string(".") : std::move(dataDir)), ops_(ops) {
    dirReady_ = makeDataDir();
    load();
}

int FileStore::getInteger(const std::string& key) {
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
}

bool FileStore::flush() {
    if (!dirReady_) dirReady_ = makeDataDir();
    if (!dirReady_) return false;
    // An unusable file that is still in place is moved first, never overwritten.
    const std::vector<std::string> pending(stillToKeepAside_.begin(), stillToKeepAside_.end());
    for (const auto& name : pending) {
        if (!keepAside(name, "could not be used when the store was loaded")) {
            report("store: flush failed; the values stay in memory");
            return false;
        }
    }
    const std::string temp = pathOf(kTempName);
    if (!writeDurably(temp, encodeStoreFile(values_))) return false;
    if (!refreshBackup()) {
        ops_.unlink(temp);
        return false;
    }
    const std::string main = pathOf(kStoreFileName);
    if (const int r = ops_.rename(temp, main); r < 0) {
        report("store: flush failed: cannot rename " + temp + " to " + main + " (" + fileErrorText(r) +
               "); the previous file is kept and the values stay in memory");
        ops_.unlink(temp);
        return false;
    }
    if (const int r = ops_.fsyncDir(dir_); r < 0) {
        report("store: flush not confirmed: cannot sync the directory " + dir_ + " (" +
               fileErrorText(r) + "); the new file may not survive a power loss");
        return false;
    }
    return true;
}

bool FileStore::makeDataDir() {
    const int r = makeDirs(dir_);
    if (r < 0) {
        report("store: cannot create the data directory " + dir_ + " (" + fileErrorText(r) +
               "); progress cannot be saved");
        return false;
    }
    return true;
}

// Like mkdir -p: the directory, and its missing parents only when it needs them.
int FileStore::makeDirs(const std::string& dir) {
    const int r = ops_.makeDir(dir);
    if (r == 0 || r == -EEXIST) return 0;
    const std::size_t slash = dir.find_last_not_of('/') == std::string::npos
                                  ? std::string::npos
                                  : dir.rfind('/', dir.find_last_not_of('/'));
    if (r != -ENOENT || slash == std::string::npos || slash == 0) return r;
    if (const int up = makeDirs(dir.substr(0, slash)); up < 0) return up;
    const int again = ops_.makeDir(dir);
    return again == -EEXIST ? 0 : again;
}

void FileStore::load() {
    std::string bytes;
    std::string why;
    long error = 0;
    const ReadStatus mainStatus = readFile(pathOf(kStoreFileName), bytes, error);
    if (mainStatus == ReadStatus::ReadStatus_Ok) {
        std::map<std::string, std::int32_t> read;
        if (decodeStoreFile(bytes, read, why)) {
            values_ = std::move(read);
            source_ = StoreSource::StoreSource_Main;
            return;
        }
        keepAside(kStoreFileName, "is damaged (" + why + ")");
    } else if (mainStatus == ReadStatus::ReadStatus_Failed) {
        keepAside(kStoreFileName, "cannot be read (" + fileErrorText(error) + ")");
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
    } else if (backupStatus == ReadStatus::ReadStatus_Failed) {
        keepAside(kStoreBackupName, "cannot be read (" + fileErrorText(error) + ")");
    } else if (mainStatus == ReadStatus::ReadStatus_Missing) {
        source_ = StoreSource::StoreSource_Fresh;
        return;
    }
    source_ = StoreSource::StoreSource_Defaults;
    report("store: no usable store file in " + dir_ + "; every value starts at 0");
}

FileStore::ReadStatus FileStore::readFile(const std::string& path, std::string& bytes,
                                          long& error) {
    const ReadStatus status = readOnce(path, bytes, error);
    if (status != ReadStatus::ReadStatus_Failed || error == -EFBIG) return status;
    // A read error may pass; a file is only called unreadable after a second try.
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
        return ReadStatus::ReadStatus_Failed;
    }
    char buffer[4096];
    for (;;) {
        const long n = ops_.read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxStoreFileBytes) {
            error = n < 0 ? n : -EFBIG;
            ops_.close(fd);
            return ReadStatus::ReadStatus_Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Everything was read, so a failed close loses nothing; it is still a fault to report.
    if (const int r = ops_.close(fd); r < 0)
        report("store: closing " + path + " after reading it failed (" + fileErrorText(r) + ")");
    return ReadStatus::ReadStatus_Ok;
}

bool FileStore::keepAside(const std::string& name, const std::string& why) {
    const std::string path = pathOf(name);
    long result = 0;
    std::string aside;
    for (int n = 1; n <= kMaxAsideNames && result == 0; ++n) {
        aside = name + ".damaged-" + std::to_string(n);
        const int taken = ops_.exists(pathOf(aside));
        if (taken < 0) result = taken;
        if (taken == 0) break;
        if (n == kMaxAsideNames) result = -EEXIST;
    }
    if (result == 0) result = ops_.rename(path, pathOf(aside));
    if (result < 0) {
        stillToKeepAside_.insert(name);
        report("store: " + path + " " + why + "; it could not be moved aside (" +
               fileErrorText(result) + ") and is left untouched");
        return false;
    }
    stillToKeepAside_.erase(name);
    report("store: " + path + " " + why + "; kept as " + pathOf(aside));
    return true;
}

bool FileStore::writeDurably(const std::string& path, std::string_view bytes) {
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

bool FileStore::refreshBackup() {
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
    const int linked = ops_.link(main, temp);
    if (linked == -ENOENT) return true;  // no current file: the backup stays as it is
    if (linksUnsupported(linked)) {
        std::string bytes;
        long error = 0;
        const ReadStatus status = readOnce(main, bytes, error);
        if (status == ReadStatus::ReadStatus_Missing) return true;
        if (status == ReadStatus::ReadStatus_Failed) return failed("read " + main, error);
        if (!writeDurably(temp, bytes)) return false;
    } else if (linked < 0) {
        return failed("link " + main + " to " + temp, linked);
    }
    if (const int r = ops_.rename(temp, pathOf(kStoreBackupName)); r < 0) {
        ops_.unlink(temp);
        return failed("rename " + temp + " to the backup", r);
    }
    if (const int r = ops_.fsyncDir(dir_); r < 0) return failed("sync the directory " + dir_, r);
    return true;
}

std::string FileStore::pathOf(const std::string& name) const {
    return dir_.back() == '/' ? dir_ + name : dir_ + "/" + name;
}

void FileStore::report(const std::string& line) { log().error(line); }

}  // namespace engine
