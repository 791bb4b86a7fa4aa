#pragma once
// FileOps that pass every call to another FileOps and make a chosen one fail, for
// fault-injection tests: the Nth operation from now fails once, or fails together with
// every operation after it (a disk that went away). It can also cut every write short
// to show that callers finish partial writes, and it records every operation in order,
// so a test can assert the order a save takes.

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "engine/file_ops.h"

namespace test_support {

enum class FaultMode {
    FaultMode_None,
    FaultMode_Once,      // only the Nth operation fails
    FaultMode_FromThen,  // the Nth and every later operation fail
};

// One operation as the layer saw it: its name ("openWrite", "write", "fsync", "close",
// "rename", "fsyncDir", ...), the path it acted on (for a descriptor, the path it was
// opened with; for rename and link, the source), the second path of rename and link,
// and whether it succeeded.
struct FileCall {
    std::string op;
    std::string path;
    std::string to;
    bool ok = true;

    bool operator==(const FileCall&) const = default;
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
    // Every operation since construction or the last forgetCalls(), in order.
    const std::vector<FileCall>& calls() const { return calls_; }
    void forgetCalls() { calls_.clear(); }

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
    // Records an operation and passes its result through.
    template <class Result>
    Result record(const char* op, const std::string& path, Result result, const std::string& to = {}) {
        calls_.push_back({op, path, to, result >= 0});
        return result;
    }
    std::string pathOf(int fd) const;

    engine::FileOps& inner_;
    FaultMode mode_ = FaultMode::FaultMode_None;
    long failAt_ = 0;
    long count_ = 0;
    long failures_ = 0;
    int error_ = EIO;
    bool shortWrites_ = false;
    std::vector<FileCall> calls_;
    std::map<int, std::string> openPaths_;
};

}  // namespace test_support
