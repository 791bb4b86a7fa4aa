#pragma once
// The key-value store kept in a data directory, as the file "store.dat".
//
// The file is text: a header line, one "key value" line per key in key order, and a
// last line with the CRC-32 of everything before it, so any damage is detected:
//
//     ho-store 1
//     CompleteLevel 7
//     crc32 82cd4ecd
//
// Loading (at construction) reads store.dat; a damaged file, or anything at that name
// that is not a regular file (a link, a pipe), is renamed aside to "store.dat.damaged-N"
// (never overwritten or followed; only the newest few such copies are kept), reported,
// and the backup "store.dat.bak" is tried, else the defaults (every key reads 0).
// A file that cannot be read for a reason that may pass (no permission for now, an I/O
// error) is reported and left exactly as it is: the values stay unread and are read
// again at the next getInteger or flush; no flush writes anything until they are.
// flush() makes the data directory again if it has gone, writes a fresh
// "store.dat.tmp", syncs it, turns the current store.dat into the new backup (the first
// save makes the backup too), renames the new file over store.dat and syncs the
// directory. A flush that fails is reported and leaves the previous file in place;
// values stay in memory and the store flushes them again when it is destroyed.
// Every file operation goes through a FileOps, so tests can make any of them fail.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/file_ops.h"
#include "engine/key_value_store.h"

namespace engine {

inline constexpr const char* kStoreFileName = "store.dat";
inline constexpr const char* kStoreBackupName = "store.dat.bak";

// Where the values of a FileStore came from when it was made.
enum class StoreSource {
    StoreSource_Fresh,     // no file yet (first run): defaults, nothing reported
    StoreSource_Main,      // store.dat
    StoreSource_Backup,    // store.dat was damaged, unreadable or missing: the backup
    StoreSource_Defaults,  // neither file could be used (reported)
    StoreSource_Unread,    // a file could not be read for now: nothing read yet (reported)
};

// Damaged copies kept aside per file name; an older one goes when a newer one comes.
inline constexpr int kKeptDamagedCopies = 5;

class FileStore : public KeyValueStore {
public:
    // Loads dataDir/store.dat, creating dataDir if it is missing (a failure is
    // reported; flushes then fail). `ops` must outlive the store.
    explicit FileStore(std::string dataDir, FileOps& ops = posixFileOps());
    // Tries once more a flush that failed, so a passing fault loses nothing at exit.
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    int getInteger(const std::string& key) override;
    bool hasInteger(const std::string& key) override { return values_.count(key) > 0; }
    // A key that is not a valid store key (see isValidStoreKey) is reported and ignored.
    void setInteger(const std::string& key, int value) override;
    bool flush() override;

    StoreSource source() const { return source_; }
    const std::string& dataDir() const { return dir_; }
    const std::map<std::string, std::int32_t>& values() const { return values_; }

private:
    enum class ReadStatus {
        ReadStatus_Ok,
        ReadStatus_Missing,
        ReadStatus_Unusable,  // not a regular file, or far too large: damage
        ReadStatus_Failed,    // a read error that may pass
    };

    bool makeDataDir();
    int makeDirs(const std::string& dir);
    void load();
    // Reads the files again after a load that could not read them; the values set
    // meanwhile are kept over the ones read.
    void readAgain();
    // Reads a whole file (at most the largest store file); retries once after an error.
    ReadStatus readFile(const std::string& path, std::string& bytes, long& error);
    ReadStatus readOnce(const std::string& path, std::string& bytes, long& error);
    // Renames a file that could not be used to "<name>.damaged-N" (the newest has the
    // highest N up to kKeptDamagedCopies; the oldest goes when all are taken); false
    // when it could not be moved (it is then retried before the next flush overwrites
    // anything).
    bool keepAside(const std::string& name, const std::string& why);
    bool flushOnce();
    bool writeDurably(const std::string& path, std::string_view bytes);
    // Makes the current store.dat the backup; *noCurrentFile says there was none.
    bool refreshBackup(bool* noCurrentFile);
    // After the first save: the backup, when there is none, as a copy of `bytes`.
    bool writeFirstBackup(std::string_view bytes);
    std::string pathOf(const std::string& name) const;
    void report(const std::string& line);

    std::string dir_;
    FileOps& ops_;
    std::map<std::string, std::int32_t> values_;
    // Files found unusable that are still in place because moving them failed.
    std::set<std::string> stillToKeepAside_;
    // Values set while the files were unread, laid over them once they are read.
    std::map<std::string, std::int32_t> setWhileUnread_;
    StoreSource source_ = StoreSource::StoreSource_Fresh;
    // The error of the data directory last reported (0: it was there), so a directory
    // that cannot be made is one line, not one per flush.
    int dirError_ = 0;
    bool unread_ = false;
    // A flush failed and nothing has been written since.
    bool saveOwed_ = false;
};

// Keys are 1 to 200 printable ASCII characters with no whitespace.
bool isValidStoreKey(std::string_view key);
// The file's bytes for these values.
std::string encodeStoreFile(const std::map<std::string, std::int32_t>& values);
// Parses a store file's bytes. False (with the reason in `why`) for anything that is not
// exactly what encodeStoreFile writes: bad header, bad line, bad key, a value outside
// 32 bits, a repeated key, a wrong or missing checksum, bytes after it.
bool decodeStoreFile(std::string_view bytes, std::map<std::string, std::int32_t>& values,
                     std::string& why);

}  // namespace engine
