#pragma once
// FileOps that pass every call to another FileOps and make a chosen one fail, for
// fault-injection tests: the Nth operation from now fails once, or fails together with
// every operation after it (a disk that went away). It can also cut every write short
// to show that callers finish partial writes.

#include <cerrno>

#include "engine/file_ops.h"

namespace test_support {

enum class FaultMode {
    FaultMode_None,
    FaultMode_Once,      // only the Nth operation fails
    FaultMode_FromThen,  // the Nth and every later operation fail
};

class FaultyFileOps : public engine::FileOps {
public:
    explicit FaultyFileOps(engine::FileOps& inner) : inner_(inner) {}

    // Operation `n` (1 = the next one) fails with -error. Restarts the count.
    void failAt(long n, FaultMode mode, int error = EIO);
    // No more failures; the count restarts.
    void clearFault();
    // Writes pass at most half of what they are given (at least one byte).
    void setShortWrites(bool on) { shortWrites_ = on; }
    // Operations seen since the last failAt / clearFault / construction.
    long operationCount() const { return count_; }
    // Failures handed out since then.
    long failuresInjected() const { return failures_; }

    int openRead(const std::string& path) override;
    int openWrite(const std::string& path) override;
    long read(int fd, void* buf, std::size_t size) override;
    long write(int fd, const void* buf, std::size_t size) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int link(const std::string& from, const std::string& to) override;
    int unlink(const std::string& path) override;
    int fsyncDir(const std::string& dir) override;
    int makeDir(const std::string& dir) override;
    int exists(const std::string& path) override;
    int fileType(const std::string& path) override;
    int removeDir(const std::string& dir) override;
    int lockFile(const std::string& path) override;

private:
    // Counts one operation; true when it must fail.
    bool failNow();

    engine::FileOps& inner_;
    FaultMode mode_ = FaultMode::FaultMode_None;
    long failAt_ = 0;
    long count_ = 0;
    long failures_ = 0;
    int error_ = EIO;
    bool shortWrites_ = false;
};

}  // namespace test_support
