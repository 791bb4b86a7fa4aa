/*
 * Carries out file operations with POSIX calls and folds errno into the return value: zero or more
 * is success, below zero is a negated errno or kNotRegularFile. Calls that a signal may interrupt
 * go through retrying, the rest straight to resultOf. Descriptors from openRead, openWrite and
 * lockFile belong to the caller, who ends them with close; on a failure after opening, the method
 * closes the descriptor itself.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/file_ops.h"

namespace engine {

namespace {

// Must run directly after the system call, before another call changes errno. An open of a missing
// file returns -1 and becomes -ENOENT here.
long resultOf(long r) { return r < 0 ? -static_cast<long>(errno) : r; }

// Retries a call that a signal interrupted before it did anything.
template <class F>
long retrying(F call) {
    long r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return resultOf(r);
}

class PosixFileOps : public FileOps {
public:
    int openRead(const std::string& path) override {
        const int fd = static_cast<int>(retrying([&] {
            // O_NONBLOCK keeps the open of a pipe without a writer from hanging before the type
            // check below. O_NOFOLLOW makes a symbolic link as the last path component fail.
            return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        }));
        if (fd < 0) return fd;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return -error;
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return kNotRegularFile;
        }
        return fd;
    }
    int openWrite(const std::string& path) override {
        return static_cast<int>(retrying([&] {
            // O_EXCL makes this fail with -EEXIST when the path exists, so an existing file is
            // never overwritten.
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        }));
    }
    long read(int fd, void* buf, std::size_t size) override {
        return retrying([&] { return ::read(fd, buf, size); });
    }
    long write(int fd, const void* buf, std::size_t size) override {
        // May write fewer bytes than asked; the count is returned as it is, and the caller must
        // send the rest.
        return retrying([&] { return ::write(fd, buf, size); });
    }
    int fsync(int fd) override { return static_cast<int>(retrying([&] { return ::fsync(fd); })); }
    // Not retried: after an interrupted close the descriptor is gone on Linux.
    int close(int fd) override { return static_cast<int>(resultOf(::close(fd))); }
    int rename(const std::string& from, const std::string& to) override {
        return static_cast<int>(resultOf(::rename(from.c_str(), to.c_str())));
    }
    int link(const std::string& from, const std::string& to) override {
        return static_cast<int>(resultOf(::link(from.c_str(), to.c_str())));
    }
    int unlink(const std::string& path) override {
        return static_cast<int>(resultOf(::unlink(path.c_str())));
    }
    int fsyncDir(const std::string& dir) override {
        // Syncing the folder itself is what makes a rename, link or unlink inside it last through
        // a power loss.
        const long fd = retrying([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        if (fd < 0) return static_cast<int>(fd);
        const long r = retrying([&] { return ::fsync(static_cast<int>(fd)); });
        ::close(static_cast<int>(fd));
        return static_cast<int>(r);
    }
    int makeDir(const std::string& dir) override {
        return static_cast<int>(resultOf(::mkdir(dir.c_str(), 0755)));
    }
    int exists(const std::string& path) override {
        struct stat st {};
        // lstat looks at the link itself, so a dangling symbolic link counts as existing.
        if (::lstat(path.c_str(), &st) == 0) return 1;
        // ENOTDIR means a parent in the path is not a folder, so nothing can be there.
        return errno == ENOENT || errno == ENOTDIR ? 0 : -errno;
    }
    int fileType(const std::string& path) override {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? FileType_None : -errno;
        if (S_ISREG(st.st_mode)) return FileType_Regular;
        return S_ISDIR(st.st_mode) ? FileType_Directory : FileType_Other;
    }
    int removeDir(const std::string& dir) override { return static_cast<int>(resultOf(::rmdir(dir.c_str()))); }
    int lockFile(const std::string& path) override {
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        long fd = retrying([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644); });
        // A folder that cannot be written may still hold the lock file: a read-only
        // descriptor locks as well.
        if (fd == -EACCES || fd == -EROFS) {
            const long readOnly = retrying([&] { return ::open(path.c_str(), O_RDONLY | kFlags); });
            // When the file is missing as well, the first error stays: the caller learns that it
            // could not be created, not -ENOENT.
            if (readOnly != -ENOENT) fd = readOnly;
        }
        if (fd < 0) return static_cast<int>(fd);
        struct stat st {};
        if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(static_cast<int>(fd));
            return kNotRegularFile;
        }
        // The lock lives with the open descriptor, so the caller holds it by keeping the
        // descriptor open. LOCK_NB returns at once when another holder has it.
        const long r = retrying([&] { return ::flock(static_cast<int>(fd), LOCK_EX | LOCK_NB); });
        if (r < 0) {
            ::close(static_cast<int>(fd));
            return static_cast<int>(r == -EAGAIN ? -EWOULDBLOCK : r);
        }
        return static_cast<int>(fd);
    }
};

}  // namespace

FileOps& posixFileOps() {
    static PosixFileOps ops;
    return ops;
}

std::string fileErrorText(long result) {
    // Positive results, such as byte counts from read, are successes too.
    if (result >= 0) return "no error";
    return std::strerror(static_cast<int>(-result));
}

}  // namespace engine
