#pragma once
// The file operations the key-value store is built on, one virtual call per system
// call, so tests can make any one of them fail (see tests/support/faulty_file_ops.h). Every call
// returns a non-negative result on success and -errno on failure; none throws.

#include <cerrno>
#include <cstddef>
#include <string>

namespace engine {

class FileOps {
public:
    virtual ~FileOps() = default;
    // A descriptor open for reading a regular file. It never follows a symbolic link
    // (-ELOOP) and never waits for a pipe or a device: anything that is not a regular
    // file is closed again and fails with kNotRegularFile.
    virtual int openRead(const std::string& path) = 0;
    // A descriptor open for writing a file created by this call; fails with -EEXIST when
    // anything (a file, a link, a pipe) is already at path, so nothing planted there is
    // ever written through. Callers remove what stood there first.
    virtual int openWrite(const std::string& path) = 0;
    // Bytes read into buf (0 at the end of the file).
    virtual long read(int fd, void* buf, std::size_t size) = 0;
    // Bytes written; may be fewer than size (the caller writes the rest).
    virtual long write(int fd, const void* buf, std::size_t size) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    // Replaces `to` atomically if it exists.
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // A second name for the same file; fails with -EEXIST if `to` exists.
    virtual int link(const std::string& from, const std::string& to) = 0;
    virtual int unlink(const std::string& path) = 0;
    // Makes the directory's entries (renames, links) durable.
    virtual int fsyncDir(const std::string& dir) = 0;
    // One directory level; -EEXIST when it is already there.
    virtual int makeDir(const std::string& dir) = 0;
    // 1 when something exists at path, 0 when nothing does.
    virtual int exists(const std::string& path) = 0;
    // What is at path, never following a link (see FileType).
    virtual int fileType(const std::string& path) = 0;
    // Removes an empty directory.
    virtual int removeDir(const std::string& dir) = 0;
    // A descriptor holding an exclusive advisory lock on the regular file at path
    // (created when missing); -EWOULDBLOCK when another holder has it (never waits).
    // The kernel releases the lock when the descriptor is closed or the process ends.
    // Like openRead, it never follows a link (-ELOOP) and refuses anything that is not
    // a regular file (kNotRegularFile).
    virtual int lockFile(const std::string& path) = 0;
};

// fileType's results.
enum FileType : int {
    FileType_None = 0,
    FileType_Regular = 1,
    FileType_Directory = 2,
    FileType_Other = 3,  // a link, a pipe, a socket or a device
};

// openRead's result for a name that holds a pipe, a device, a directory or a socket.
inline constexpr int kNotRegularFile = -EINVAL;

// The real operations of this machine (POSIX). Lives for the whole process.
FileOps& posixFileOps();

// Text for an error result of a FileOps call ("No space left on device").
std::string fileErrorText(long result);

}  // namespace engine
