// The order a save takes on disk, as the file layer sees it: the new file is written
// in full, synced and closed under its temporary name, and only then renamed over
// store.dat, with the directory synced right after. A save that skipped any step could
// leave a child's progress to a power cut.

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file_ops.h"
#include "engine/file_store.h"
#include "engine/log.h"
#include "engine/services.h"
#include "tests/support/faulty_file_ops.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::FaultyFileOps;
using test_support::FileCall;

class WriteOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        engine::log().setSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::LogLevel_Error) errors.push_back(line);
        });
    }
    void TearDown() override { engine::log().setSink({}); }

    // The calls of one flush that touch the file at `path` or rename it, in order.
    static std::vector<FileCall> callsOn(const std::vector<FileCall>& calls, const std::string& path) {
        std::vector<FileCall> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const FileCall& c) { return c.path == path; });
        return out;
    }

    // Checks one flush's calls: the temporary file's life and the rename and sync after it.
    void expectDurableSave(const std::vector<FileCall>& calls) {
        const std::string temp = (dir / "store.dat.tmp").string();
        const std::string main = (dir / "store.dat").string();
        std::vector<FileCall> onTemp = callsOn(calls, temp);
        // Whatever stood at the temporary name is removed first.
        ASSERT_FALSE(onTemp.empty());
        if (onTemp.front().op == "unlink") onTemp.erase(onTemp.begin());
        ASSERT_GE(onTemp.size(), 5u);
        EXPECT_EQ(onTemp[0].op, "openWrite");
        std::size_t i = 1;
        while (i < onTemp.size() && onTemp[i].op == "write") ++i;
        EXPECT_GE(i, 2u) << "the new file is written";
        ASSERT_EQ(onTemp.size(), i + 3) << "written, synced, closed and renamed, nothing else";
        EXPECT_EQ(onTemp[i], (FileCall{"fsync", temp, "", true}));
        EXPECT_EQ(onTemp[i + 1], (FileCall{"close", temp, "", true}));
        EXPECT_EQ(onTemp[i + 2], (FileCall{"rename", temp, main, true}));

        const auto rename = std::find(calls.begin(), calls.end(), FileCall{"rename", temp, main, true});
        ASSERT_NE(rename, calls.end());
        ASSERT_NE(rename + 1, calls.end());
        EXPECT_EQ(*(rename + 1), (FileCall{"fsyncDir", dir.string(), "", true})) << "the rename is made durable at once";
    }

    test_support::TempDir temp;
    fs::path dir;
    std::vector<std::string> errors;
};

TEST_F(WriteOrderTest, EverySaveWritesSyncsClosesRenamesAndSyncsTheDirectory) {
    FaultyFileOps ops(engine::posixFileOps());
    engine::FileStore store(dir.string(), ops);
    for (int value = 1; value <= 3; ++value) {
        SCOPED_TRACE("save " + std::to_string(value));
        ops.forgetCalls();
        store.setInteger("CompleteLevel", value);
        ASSERT_TRUE(store.flush());
        expectDurableSave(ops.calls());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(WriteOrderTest, AFailedSyncOfTheNewFileStopsTheSaveBeforeTheRename) {
    FaultyFileOps ops(engine::posixFileOps());
    engine::FileStore store(dir.string(), ops);
    store.setInteger("CompleteLevel", 1);
    ASSERT_TRUE(store.flush());
    // A save like the one to fail, to find where its sync of the new file comes.
    store.setInteger("CompleteLevel", 2);
    ops.forgetCalls();
    ASSERT_TRUE(store.flush());
    const std::string temp = (dir / "store.dat.tmp").string();
    const std::vector<FileCall>& saved = ops.calls();
    const auto sync = std::find(saved.begin(), saved.end(), FileCall{"fsync", temp, "", true});
    ASSERT_NE(sync, saved.end());

    store.setInteger("CompleteLevel", 3);
    ops.failAt(static_cast<long>(sync - saved.begin()) + 1, test_support::FaultMode::FaultMode_Once);
    ops.forgetCalls();
    EXPECT_FALSE(store.flush());
    const std::vector<FileCall>& calls = ops.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), FileCall{"fsync", temp, "", false}), calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const FileCall& c) { return c.op == "rename"; }), 0)
        << "nothing is renamed over store.dat after a failed sync";
    EXPECT_EQ(calls.back(), (FileCall{"unlink", temp, "", true})) << "the unsynced file is removed";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot sync"), std::string::npos) << errors[0];
}

}  // namespace
