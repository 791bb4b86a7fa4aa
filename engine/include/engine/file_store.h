#pragma once
// The key-value store kept in a data directory, as the file "store.dat".
//
// The file is text: a header line, one "key value checksum" line per key in key order
// (the CRC-32 of "key value"), and a last line with the CRC-32 of everything before it:
//
//     ho-store 2
//     CompleteLevel 7 5c1e0f2a
//     crc32 82cd4ecd
//
// A damaged byte costs at most the entry it hit: the entries whose own checksum holds
// are read, and the backup gives the rest. Files of every earlier version are read too
// (version 1 had one checksum for the whole file and no entry checksums).
//
// One game per data directory: the store holds an advisory lock on "store.lock" there.
// A store that finds the lock taken by another process reads the values but saves
// nothing (openElsewhere()); it takes the lock at a later flush once it is free.
//
// Loading (at construction) reads store.dat; a damaged file, or anything at that name
// that is not a regular file (a link, a pipe, a directory), is renamed aside to
// "store.dat.damaged-N" (never overwritten or followed; only the newest few such copies
// are kept), reported, and the backup "store.dat.bak" fills in what it lost, else the
// defaults (every key reads 0). When store.dat cannot be read for a reason that may pass
// (no permission, an I/O error), the backup is read instead and named in the log; the
// first flush that can write keeps the unreadable file aside and writes both files. When
// neither can be read the values stay unread and are read again at the next getInteger
// or flush; no flush writes anything until they are.
//
// flush() makes the data directory again if it has gone, reads what is on disk and
// merges it with the values here (see mergeStoreValue), so progress only grows even when
// another process wrote meanwhile; then it writes a fresh "store.dat.tmp", syncs it,
// turns the current store.dat into the new backup (the first save makes the backup
// too), renames the new file over store.dat and syncs the directory. Whatever stands at
// a name the store writes and is not a regular file is removed, or moved aside when it
// is a directory with something in it, before the write. A flush that fails is reported
// and leaves the previous file in place; values stay in memory and the store flushes
// them again when it is destroyed. Every file operation goes through a FileOps, so tests
// can make any of them fail.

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
inline constexpr const char* kStoreLockName = "store.lock";
// The version encodeStoreFile writes.
inline constexpr int kStoreFileVersion = 2;

// Where the values of a FileStore came from when it was made.
enum class StoreSource {
    StoreSource_Fresh,     // no file yet (first run): defaults, nothing reported
    StoreSource_Main,      // store.dat
    StoreSource_Backup,    // store.dat was damaged, unreadable or missing: the backup
    StoreSource_Repaired,  // store.dat was damaged: its whole entries, the backup's for the rest
    StoreSource_Defaults,  // neither file could be used (reported)
    StoreSource_Unread,    // a file could not be read for now: nothing read yet (reported)
};

// Damaged copies kept aside per file name; an older one goes when a newer one comes.
inline constexpr int kKeptDamagedCopies = 5;

class FileStore : public KeyValueStore {
public:
    using Values = std::map<std::string, std::int32_t>;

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
    StoreState state() override;

    StoreSource source() const { return source_; }
    const std::string& dataDir() const { return dir_; }
    const Values& values() const { return values_; }
    // Another process holds this data directory's lock: nothing is saved from here.
    bool openElsewhere() const { return lockedOut_; }

private:
    enum class ReadStatus {
        ReadStatus_Ok,
        ReadStatus_Missing,
        ReadStatus_Unusable,  // not a regular file, or far too large: damage
        ReadStatus_Failed,    // a read error that may pass
    };
    // One of the two files, read and decoded.
    struct FileRead {
        ReadStatus status = ReadStatus::ReadStatus_Missing;
        bool damaged = false;  // read, but not intact: kept aside; `values` what was whole
        Values values;
        long error = 0;
    };
    // What the files on disk hold now.
    struct DiskRead {
        Values values;
        StoreSource source = StoreSource::StoreSource_Fresh;
        bool unread = false;          // nothing could be read for now
        bool mainUnreadable = false;  // store.dat could not be read; the backup was
    };

    bool makeDataDir();
    int makeDirs(const std::string& dir);
    void load();
    // Reads the files again after a load that could not read them, merging them with
    // the values set meanwhile.
    void readAgain();
    // `retry`: a failed read is tried once more (at load; a flush fails instead).
    DiskRead readDisk(bool retry);
    FileRead readStoreFile(const std::string& name, bool retry);
    // Merges what is on disk into the values here and takes it as the new base.
    void absorb(const Values& disk);
    // Reads a whole file (at most the largest store file); retries once after an error.
    ReadStatus readFile(const std::string& path, std::string& bytes, long& error);
    ReadStatus readOnce(const std::string& path, std::string& bytes, long& error);
    // Renames a file that could not be used to "<name>.damaged-N" (the newest has the
    // highest N up to kKeptDamagedCopies; the oldest goes when all are taken); false
    // when it could not be moved (it is then retried before the next flush overwrites
    // anything).
    bool keepAside(const std::string& name, const std::string& why);
    // Makes sure nothing but a regular file (or nothing) is at `name`: a link, pipe,
    // socket, device or empty directory is removed, a directory with something in it is
    // renamed to "<name>.moved-N". `regularToo` removes a regular file as well.
    bool clearName(const std::string& name, bool regularToo);
    int renameOver(const std::string& fromName, const std::string& toName);
    // Takes the lock when this store does not hold it yet; false when another process
    // does (or taking it failed in a way that may pass).
    bool takeLock();
    bool flushOnce();
    bool writeDurably(const std::string& name, std::string_view bytes);
    // Makes the current store.dat the backup; *noCurrentFile says there was none.
    bool refreshBackup(bool* noCurrentFile);
    // After the first save: the backup as a copy of `bytes` (when there is none, or
    // always with `replace`).
    bool writeBackupCopy(std::string_view bytes, bool replace);
    std::string pathOf(const std::string& name) const;
    void report(const std::string& line);
    void info(const std::string& line);

    std::string dir_;
    FileOps& ops_;
    Values values_;
    // What the files held when last read or written; a value here differs from it only
    // for keys set since (dirty_).
    Values base_;
    std::set<std::string> dirty_;
    // Files found unusable that are still in place because moving them failed.
    std::set<std::string> stillToKeepAside_;
    StoreSource source_ = StoreSource::StoreSource_Fresh;
    // The error of the data directory last reported (0: it was there), so a directory
    // that cannot be made is one line, not one per flush.
    int dirError_ = 0;
    int lockFd_ = -1;
    int lockError_ = 0;  // the last error taking the lock, reported once
    bool lockedOut_ = false;
    bool unread_ = false;
    // store.dat could not be read when last tried; the values came from the backup.
    bool mainUnreadable_ = false;
    // A flush failed and nothing has been written since.
    bool saveOwed_ = false;
    // The data directory does not take new files (the lock file could not be made).
    bool cannotWrite_ = false;
};

// The value a flush keeps for `key` when both this process (`local`, changed since it
// last saw `base`) and the file (`disk`) have one: CompleteLevel keeps the larger, an
// album key ("Album1".."Album30", one bit per thing found) keeps every bit of both; a
// deliberate reset (a level or a bit lower than before) and any other key keep `local`.
std::int32_t mergeStoreValue(std::string_view key, std::int32_t local, std::int32_t base, std::int32_t disk);

// What a store file's bytes hold.
struct StoreDecode {
    std::map<std::string, std::int32_t> values;  // every entry that could be read
    bool intact = false;  // exactly what the writer writes; else `why` says what is wrong
    int version = 0;      // the format version read (0: none)
    std::string why;
};

// Keys are 1 to 200 printable ASCII characters with no whitespace.
bool isValidStoreKey(std::string_view key);
// The file's bytes for these values.
std::string encodeStoreFile(const std::map<std::string, std::int32_t>& values);
// Reads a store file of any version. Intact only for exactly what the writer of that
// version writes; otherwise `why` names the first fault (bad header, bad line, bad key, a
// value outside 32 bits, a repeated key, a wrong or missing checksum, bytes after it)
// and `values` holds the entries of a version-2 file whose own checksum still holds.
StoreDecode decodeStoreFile(std::string_view bytes);
// The same, all or nothing: false (values empty, the reason in `why`) unless intact.
bool decodeStoreFile(std::string_view bytes, std::map<std::string, std::int32_t>& values,
                     std::string& why);

}  // namespace engine
