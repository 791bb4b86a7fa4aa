/*
 * Wraps another set of file operations so that chosen calls fail on demand and each call leaves a
 * record. An operation first asks failNow(), which counts it and decides its fate; the result,
 * either -error_ or what inner_ returned, then goes through record() into the call log and back to
 * the caller. Descriptors from successful opens and locks are kept in openPaths_, so later calls
 * on them can be logged by path.
 */
#include "tests/support/faulty_file_ops.h"

namespace test_support {

void FaultyFileOps::failAt(long n, FaultMode mode, int error) {
    mode_ = mode;
    // Counting starts at 1, so the call at index 4 of a recorded run is hit again with n = 5, if
    // the same sequence repeats.
    failAt_ = n;
    error_ = error;
    count_ = 0;
    failures_ = 0;
}

void FaultyFileOps::clearFault() { failAt(0, FaultMode::FaultMode_None); }

bool FaultyFileOps::failNow() {
    // Counted in every mode, so a run without faults also measures how many operations there are
    // to fail.
    ++count_;
    bool fail = false;
    switch (mode_) {
        case FaultMode::FaultMode_None: break;
        // Equality makes the fault pass by itself: with failAt_ at 3, count_ 4 succeeds again.
        case FaultMode::FaultMode_Once: fail = count_ == failAt_; break;
        case FaultMode::FaultMode_FromThen: fail = count_ >= failAt_; break;
    }
    if (fail) ++failures_;
    return fail;
}

std::string FaultyFileOps::pathOf(int fd) const {
    const auto it = openPaths_.find(fd);
    return it == openPaths_.end() ? std::string() : it->second;
}

// A failing call does nothing, except close: a descriptor is released even when its
// close reports an error, as on Linux.
int FaultyFileOps::openRead(const std::string& path) {
    const int fd = record("openRead", path, failNow() ? -error_ : inner_.openRead(path));
    if (fd >= 0) openPaths_[fd] = path;
    return fd;
}
int FaultyFileOps::openWrite(const std::string& path) {
    const int fd = record("openWrite", path, failNow() ? -error_ : inner_.openWrite(path));
    if (fd >= 0) openPaths_[fd] = path;
    return fd;
}
long FaultyFileOps::read(int fd, void* buf, std::size_t size) {
    return record("read", pathOf(fd), failNow() ? -error_ : inner_.read(fd, buf, size));
}
long FaultyFileOps::write(int fd, const void* buf, std::size_t size) {
    if (failNow()) return record("write", pathOf(fd), static_cast<long>(-error_));
    // A size of 5 becomes 2, while 1 stays 1 so that a caller looping over the remainder still
    // advances.
    if (shortWrites_ && size > 1) size /= 2;
    return record("write", pathOf(fd), inner_.write(fd, buf, size));
}
int FaultyFileOps::fsync(int fd) { return record("fsync", pathOf(fd), failNow() ? -error_ : inner_.fsync(fd)); }
int FaultyFileOps::close(int fd) {
    // Taken before the erase, after which pathOf() would give an empty string.
    const std::string path = pathOf(fd);
    openPaths_.erase(fd);
    if (failNow()) {
        inner_.close(fd);
        return record("close", path, -error_);
    }
    return record("close", path, inner_.close(fd));
}
int FaultyFileOps::rename(const std::string& from, const std::string& to) {
    return record("rename", from, failNow() ? -error_ : inner_.rename(from, to), to);
}
int FaultyFileOps::link(const std::string& from, const std::string& to) {
    return record("link", from, failNow() ? -error_ : inner_.link(from, to), to);
}
int FaultyFileOps::unlink(const std::string& path) {
    return record("unlink", path, failNow() ? -error_ : inner_.unlink(path));
}
int FaultyFileOps::fsyncDir(const std::string& dir) {
    return record("fsyncDir", dir, failNow() ? -error_ : inner_.fsyncDir(dir));
}
int FaultyFileOps::makeDir(const std::string& dir) {
    return record("makeDir", dir, failNow() ? -error_ : inner_.makeDir(dir));
}
int FaultyFileOps::exists(const std::string& path) {
    // An answer of 0 is logged as ok; only negative results count as failures.
    return record("exists", path, failNow() ? -error_ : inner_.exists(path));
}
int FaultyFileOps::fileType(const std::string& path) {
    return record("fileType", path, failNow() ? -error_ : inner_.fileType(path));
}
int FaultyFileOps::removeDir(const std::string& dir) {
    return record("removeDir", dir, failNow() ? -error_ : inner_.removeDir(dir));
}
int FaultyFileOps::lockFile(const std::string& path) {
    const int fd = record("lockFile", path, failNow() ? -error_ : inner_.lockFile(path));
    if (fd >= 0) openPaths_[fd] = path;
    return fd;
}

}  // namespace test_support
