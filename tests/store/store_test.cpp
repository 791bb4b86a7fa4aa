// The file-backed key-value store: values across processes, damaged files, read-only
// directories, a failure of every single file operation, and SIGKILL during flushes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/faulty_file_ops.h"
#include "engine/file_ops.h"
#include "engine/file_store.h"
#include "engine/log.h"
#include "engine/memory_store.h"
#include "engine/services.h"

namespace fs = std::filesystem;
using test_support::FaultMode;
using test_support::FaultyFileOps;
using engine::FileStore;
using engine::StoreSource;

namespace {

constexpr const char* kKey = "CompleteLevel";
// The killed flushes carry a sticker album value beside the progress: both survive or
// neither does.
constexpr const char* kAlbumKey = "Album12";
// Random SIGKILLs during flushes in one run; raise it (or set HO_STORE_KILLS) for long
// reliability runs.
constexpr int kRandomKills = 300;

// A file that is missing reads as an empty string, so tests that must tell the two apart ask
// fs::exists as well.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// CRC-32 written out bit by bit, apart from the store's own table-driven one.
std::uint32_t referenceCrc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        c ^= byte;
        // One bit of the reflected CRC. 0 - (c & 1) is all ones when the low bit is set and 0
        // otherwise, so the polynomial is mixed in only for a set bit: c = 2 becomes 1, c = 1
        // becomes 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A body with a correct checksum line, so only its content can be wrong.
std::string withChecksum(const std::string& body) {
    char line[32];
    // The checksum covers the body with its last newline but not its own line. That line takes 15
    // characters and the closing zero, well within the buffer.
    std::snprintf(line, sizeof line, "crc32 %08x\n", static_cast<unsigned>(referenceCrc32(body)));
    return body + line;
}

// A version-2 entry line: "key value" and its own checksum.
std::string entry(const std::string& pair) {
    char crc[16];
    std::snprintf(crc, sizeof crc, " %08x\n", static_cast<unsigned>(referenceCrc32(pair)));
    return pair + crc;
}

std::string fileWith(int value) { return engine::encodeStoreFile({{kKey, value}}); }
// The same in the first format, as earlier versions of the game wrote it.
std::string version1FileWith(int value) {
    return withChecksum("ho-store 1\n" + std::string(kKey) + " " + std::to_string(value) + "\n");
}

// Flushes each value in turn in dir, as play does.
void flushInTurn(const fs::path& dir, std::initializer_list<int> values) {
    // One store does all the flushes, so {1, 2} leaves 2 in store.dat and 1 in the backup. A
    // single value ends up in both files, since a first save writes the backup too.
    FileStore store(dir.string());
    for (const int v : values) {
        store.setInteger(kKey, v);
        ASSERT_TRUE(store.flush());
    }
}

// A fresh data directory and a log sink that keeps every error line.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the string must be writable and
        // holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The sink points at this fixture, so TearDown has to remove it before the fixture goes
        // away.
        engine::log().setSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::LogLevel_Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::log().setSink({});
        // A test that made the directory read-only may have stopped early; without write
        // permission its files could not be removed.
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }

    fs::path file(const std::string& name) const { return dir / name; }
    // Values flushed 1 then 2: store.dat holds 2 and its backup 1, as after play.
    void flushOneThenTwo() {
        // Works on a directory that is already in use as well: the second flush turns the file
        // holding 1 into the backup whatever was there before, so loops call this to get back to
        // the same start.
        FileStore store(dir.string());
        store.setInteger(kKey, 1);
        ASSERT_TRUE(store.flush());
        store.setInteger(kKey, 2);
        ASSERT_TRUE(store.flush());
        // Cleared so that a test counts only the errors it causes itself.
        errors.clear();
    }
    std::string errorText() const {
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        return all;
    }

    fs::path dir;
    std::vector<std::string> errors;
};

// --- values across processes ---------------------------------------------------------

TEST_F(StoreTest, FreshDirectoryReadsZeroWithoutComplaint) {
    // Two levels are missing, so the store has to create the parent as well.
    const fs::path nested = dir / "a" / "b";
    FileStore store(nested.string());
    EXPECT_EQ(store.getInteger(kKey), 0);
    EXPECT_EQ(store.source(), StoreSource::StoreSource_Fresh);
    EXPECT_TRUE(fs::is_directory(nested)) << "the data directory is created";
    EXPECT_TRUE(errors.empty()) << errorText();
}

TEST_F(StoreTest, FlushedValuesAreReadByTheNextProcess) {
    {
        // The inner scope closes this store before the next one opens, as when a process ends and
        // another starts.
        FileStore store(dir.string());
        store.setInteger(kKey, 7);
        // The two ends of the range a value may have. One step past either is among the damages
        // further down.
        store.setInteger("lowest", INT_MIN);
        store.setInteger("highest", INT_MAX);
        store.setInteger("zero", 0);
        ASSERT_TRUE(store.flush());
    }
    FileStore next(dir.string());
    EXPECT_EQ(next.source(), StoreSource::StoreSource_Main);
    EXPECT_EQ(next.getInteger(kKey), 7);
    EXPECT_EQ(next.getInteger("lowest"), INT_MIN);
    EXPECT_EQ(next.getInteger("highest"), INT_MAX);
    EXPECT_EQ(next.getInteger("zero"), 0);
    EXPECT_EQ(next.getInteger("never-set"), 0);
    EXPECT_TRUE(errors.empty()) << errorText();
    EXPECT_FALSE(fs::exists(file("store.dat.tmp")));
}

TEST_F(StoreTest, UnflushedValuesDoNotReachTheNextProcess) {
    {
        FileStore store(dir.string());
        store.setInteger(kKey, 3);
        ASSERT_TRUE(store.flush());
        // Set but not flushed. Closing the store retries a flush that failed, but it does not save
        // a value that no flush was asked for, so 4 is lost here.
        store.setInteger(kKey, 4);
    }
    EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 3);
}

TEST_F(StoreTest, EachFlushKeepsThePreviousFileAsTheBackup) {
    flushOneThenTwo();
    EXPECT_EQ(readBytes(file("store.dat")), fileWith(2));
    // The backup is the earlier file itself, byte for byte, so it can be loaded in place of
    // store.dat without any conversion.
    EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(1));
    EXPECT_FALSE(fs::exists(file("store.dat.bak.tmp")));
}

TEST_F(StoreTest, FileIsTheDocumentedTextWithAStandardCrc32) {
    ASSERT_EQ(referenceCrc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(engine::encodeStoreFile({{"b", -5}, {kKey, 7}}),
              withChecksum("ho-store 2\n" + entry("CompleteLevel 7") + entry("b -5")));
    EXPECT_EQ(engine::encodeStoreFile({}), withChecksum("ho-store 2\n"));
}

TEST_F(StoreTest, BadKeysAreReportedAndIgnored) {
    // A key has 1 to 200 characters from "!" to "~". These are too short, too long by one, or hold
    // a space, a control character, DEL or a byte above ASCII. A space or newline would break the
    // file's lines of key and value.
    const std::string cases[] = {"", "two words", "tab\there", "line\nbreak", std::string(201, 'k'),
                                 "del\x7f", "caf\xc3\xa9"};
    for (const std::string& key : cases) {
        SCOPED_TRACE(key);
        FileStore store(dir.string());
        errors.clear();
        store.setInteger(key, 5);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_TRUE(store.values().empty());
        engine::MemoryStore memory;
        memory.setInteger(key, 5);
        // The count goes from 1 to 2 because the memory store must refuse the same keys with a
        // line of its own.
        EXPECT_EQ(errors.size(), 2u);
        EXPECT_TRUE(memory.values().empty());
    }
    FileStore store(dir.string());
    store.setInteger(std::string(200, 'k'), 1);
    // "!" (0x21) and "~" (0x7e) are the first and last characters allowed.
    store.setInteger("!~", 2);
    EXPECT_EQ(store.values().size(), 2u) << "the longest key and the edge characters are fine";
}

// --- damaged files ---------------------------------------------------------------------

struct Damage {
    const char* name;
    std::string bytes;
    int read;  // what the store reads with a backup holding 5
};

constexpr int kBackupValue = 5;

std::vector<Damage> damages() {
    const std::string good1 = version1FileWith(9);
    std::string flipped1 = good1;
    flipped1[flipped1.find('9')] = '8';
    const std::string good2 = fileWith(9);
    std::string flipped2 = good2;
    flipped2[flipped2.find('9')] = '8';
    std::string header2 = good2;
    header2[3] = 'x';
    std::string fileChecksum2 = good2;
    fileChecksum2[fileChecksum2.size() - 3] ^= 1;
    std::string garbage;
    std::mt19937 rng(1234);
    for (int i = 0; i < 300; ++i) garbage += static_cast<char>(rng());
    const int b = kBackupValue;
    return {
        {"empty", "", b},
        {"garbage", garbage, b},
        {"unknown version", withChecksum("ho-store 3\nCompleteLevel 9\n"), b},
        // Version 1: one checksum for the whole file, so any damage loses the file.
        {"v1 truncated in the middle", good1.substr(0, good1.size() / 2), b},
        {"v1 last newline missing", good1.substr(0, good1.size() - 1), b},
        {"v1 checksum line missing", "ho-store 1\nCompleteLevel 9\n", b},
        {"v1 value changed, checksum not", flipped1, b},
        {"v1 value above 32 bits", withChecksum("ho-store 1\nCompleteLevel 2147483648\n"), b},
        {"v1 value below 32 bits", withChecksum("ho-store 1\nCompleteLevel -2147483649\n"), b},
        {"v1 not a number", withChecksum("ho-store 1\nCompleteLevel nine\n"), b},
        {"v1 line without a value", withChecksum("ho-store 1\nCompleteLevel\n"), b},
        {"v1 key given twice", withChecksum("ho-store 1\nCompleteLevel 9\nCompleteLevel 1\n"), b},
        {"v1 bytes after the checksum", good1 + "x", b},
        {"v1 carriage returns", withChecksum("ho-store 1\r\nCompleteLevel 9\r\n"), b},
        // Version 2: each entry has its own checksum; damage costs only what it hit.
        {"v2 value changed, its checksum not", flipped2, b},
        {"v2 truncated inside the entry", good2.substr(0, 20), b},
        {"v2 entry without its checksum", withChecksum("ho-store 2\nCompleteLevel 9\n"), b},
        {"v2 entry checksum right, value above 32 bits",
         withChecksum("ho-store 2\n" + entry("CompleteLevel 2147483648")), b},
        {"v2 last newline missing", good2.substr(0, good2.size() - 1), 9},
        {"v2 bytes after the checksum", good2 + "x", 9},
        {"v2 file checksum damaged", fileChecksum2, 9},
        {"v2 file checksum line missing", "ho-store 2\n" + entry("CompleteLevel 9"), 9},
        {"v2 header damaged", header2, 9},
        {"v2 key given twice", withChecksum("ho-store 2\n" + entry("CompleteLevel 9") + entry("CompleteLevel 1")), 9},
    };
}

TEST_F(StoreTest, DamagedFileIsKeptAsideAndTheBackupFillsInWhatItLost) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeBytes(file("store.dat"), damage.bytes);
        writeBytes(file("store.dat.bak"), fileWith(kBackupValue));
        errors.clear();

        FileStore store(dir.string());
        EXPECT_EQ(store.source(), damage.read == kBackupValue ? StoreSource::StoreSource_Backup
                                                              : StoreSource::StoreSource_Repaired);
        EXPECT_EQ(store.getInteger(kKey), damage.read);
        ASSERT_EQ(errors.size(), 1u) << errorText();
        EXPECT_NE(errors[0].find("store.dat"), std::string::npos) << errors[0];
        EXPECT_FALSE(fs::exists(file("store.dat")));
        ASSERT_TRUE(fs::exists(file("store.dat.damaged-1")));
        EXPECT_EQ(readBytes(file("store.dat.damaged-1")), damage.bytes) << "kept byte for byte";

        // The next flush writes a good file and keeps the backup it came from.
        store.setInteger(kKey, 16);
        ASSERT_TRUE(store.flush()) << errorText();
        EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 16);
        EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(kBackupValue));
        EXPECT_EQ(readBytes(file("store.dat.damaged-1")), damage.bytes);
    }
}

TEST_F(StoreTest, DecoderGivesAReasonForEveryDamage) {
    for (const Damage& damage : damages()) {
        std::map<std::string, std::int32_t> values{{"left", 1}};
        std::string why;
        EXPECT_FALSE(engine::decodeStoreFile(damage.bytes, values, why)) << damage.name;
        EXPECT_FALSE(why.empty()) << damage.name;
        EXPECT_TRUE(values.empty()) << damage.name;
        const engine::StoreDecode decoded = engine::decodeStoreFile(damage.bytes);
        EXPECT_FALSE(decoded.intact) << damage.name;
        EXPECT_EQ(decoded.values.count(kKey), damage.read == kBackupValue ? 0u : 1u) << damage.name;
    }
}

// Every bit of a saved file flipped in turn, with an older backup beside it: each key
// keeps its newest value unless the flipped bit lies in its own line, and then it has
// the backup's.
TEST_F(StoreTest, ADamagedBitCostsAtMostTheValueOfTheLineItHit) {
    const std::map<std::string, std::int32_t> older{{kKey, 3}, {"Album2", 1}, {"Music", 0}, {"TimeLimit", 1}};
    const std::map<std::string, std::int32_t> newer{{kKey, 14}, {"Album2", 7}, {"Music", 1}, {"TimeLimit", 0}};
    const std::string bytes = engine::encodeStoreFile(newer);
    const std::string backup = engine::encodeStoreFile(older);
    int flips = 0;
    int valuesLost = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The key of the line holding byte `at` (its newline included); none for the
        // header and the checksum line.
        const std::size_t lineStart = at == 0 ? 0 : bytes.rfind('\n', at - 1) + 1;
        const std::string line = bytes.substr(lineStart, bytes.find('\n', lineStart) - lineStart);
        const std::string hitKey = newer.count(line.substr(0, line.find(' '))) ? line.substr(0, line.find(' ')) : "";
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            fs::remove_all(dir);
            fs::create_directory(dir);
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            writeBytes(file("store.dat"), damaged);
            writeBytes(file("store.dat.bak"), backup);
            FileStore store(dir.string());
            ++flips;
            for (const auto& [key, value] : newer) {
                const int read = store.getInteger(key);
                if (key == hitKey) {
                    EXPECT_TRUE(read == value || read == older.at(key)) << key << " read " << read;
                    valuesLost += read != value;
                } else {
                    EXPECT_EQ(read, value) << key << ", a line the flip did not touch";
                }
            }
        }
    }
    std::printf("[ figures  ] %d single-bit flips in a %zu-byte file: %d values fell back to the backup, "
                "none lost beyond the line hit\n",
                flips, bytes.size(), valuesLost);
}

TEST_F(StoreTest, AVersion1FileIsReadAndTheNextSaveKeepsItAsTheBackup) {
    writeBytes(file("store.dat"), withChecksum("ho-store 1\nCompleteLevel 12\nMusic 0\n"));
    {
        FileStore store(dir.string());
        EXPECT_EQ(store.source(), StoreSource::StoreSource_Main);
        EXPECT_EQ(store.getInteger(kKey), 12);
        EXPECT_EQ(store.getInteger("Music"), 0);
        EXPECT_TRUE(store.hasInteger("Music"));
        EXPECT_TRUE(errors.empty()) << errorText();
        store.setInteger(kKey, 13);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_EQ(readBytes(file("store.dat")), engine::encodeStoreFile({{kKey, 13}, {"Music", 0}}));
    EXPECT_TRUE(readBytes(file("store.dat")).starts_with("ho-store 2\n"));
    EXPECT_EQ(readBytes(file("store.dat.bak")), withChecksum("ho-store 1\nCompleteLevel 12\nMusic 0\n"));
}

TEST_F(StoreTest, DamagedFileWithoutBackupGivesDefaultsAndIsReported) {
    writeBytes(file("store.dat"), "nonsense");
    FileStore store(dir.string());
    // Defaults differs from Fresh: files were there but none could be used, whereas Fresh means
    // there was nothing to read.
    EXPECT_EQ(store.source(), StoreSource::StoreSource_Defaults);
    EXPECT_EQ(store.getInteger(kKey), 0);
    EXPECT_GE(errors.size(), 1u);
    EXPECT_EQ(readBytes(file("store.dat.damaged-1")), "nonsense");
}

TEST_F(StoreTest, DamagedBackupIsKeptAsideToo) {
    writeBytes(file("store.dat"), "bad main");
    writeBytes(file("store.dat.bak"), "bad backup");
    FileStore store(dir.string());
    EXPECT_EQ(store.source(), StoreSource::StoreSource_Defaults);
    EXPECT_EQ(readBytes(file("store.dat.damaged-1")), "bad main");
    // The backup's copies are numbered under its own name, apart from those of store.dat, so both
    // can have a number 1.
    EXPECT_EQ(readBytes(file("store.dat.bak.damaged-1")), "bad backup");
    store.setInteger(kKey, 1);
    ASSERT_TRUE(store.flush());
    // The save after the damage writes new files but must not touch what was set aside.
    EXPECT_EQ(readBytes(file("store.dat.bak.damaged-1")), "bad backup");
}

TEST_F(StoreTest, EarlierDamagedFilesAreNeverOverwritten) {
    writeBytes(file("store.dat.damaged-1"), "first");
    writeBytes(file("store.dat.damaged-2"), "second");
    writeBytes(file("store.dat"), "third");
    FileStore store(dir.string());
    EXPECT_EQ(readBytes(file("store.dat.damaged-1")), "first");
    EXPECT_EQ(readBytes(file("store.dat.damaged-2")), "second");
    // Numbers 1 and 2 are taken, so the new copy gets the next free one.
    EXPECT_EQ(readBytes(file("store.dat.damaged-3")), "third");
}

TEST_F(StoreTest, MissingMainFileFallsBackToTheBackupQuietly) {
    writeBytes(file("store.dat.bak"), fileWith(4));
    FileStore store(dir.string());
    EXPECT_EQ(store.source(), StoreSource::StoreSource_Backup);
    EXPECT_EQ(store.getInteger(kKey), 4);
    // A missing store.dat with a good backup is not damage, so nothing is reported.
    EXPECT_TRUE(errors.empty()) << errorText();
}

TEST_F(StoreTest, FirstSaveWritesTheBackupToo) {
    {
        FileStore store(dir.string());
        store.setInteger(kKey, 7);
        ASSERT_TRUE(store.flush());
    }
    // Without this a store saved just once would have nothing to fall back on until its second
    // flush.
    EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(7));
    writeBytes(file("store.dat"), "damaged after the first save");
    FileStore next(dir.string());
    EXPECT_EQ(next.source(), StoreSource::StoreSource_Backup);
    EXPECT_EQ(next.getInteger(kKey), 7);
}

TEST_F(StoreTest, OnlyTheNewestDamagedCopiesAreKept) {
    // Copies left by many earlier damages never stop a save.
    for (int n = 1; n <= 1000; ++n) writeBytes(file("store.dat.damaged-" + std::to_string(n)), "old");
    // Each round damages the file, loads and saves again, so each adds one copy that is set aside
    // and has to be numbered among the old ones.
    for (int round = 1; round <= 8; ++round) {
        writeBytes(file("store.dat"), "damage " + std::to_string(round));
        FileStore store(dir.string());
        EXPECT_NE(store.source(), StoreSource::StoreSource_Main);
        store.setInteger(kKey, round);
        ASSERT_TRUE(store.flush()) << "round " << round << ": " << errorText();
        EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), round);
    }
    // Copies are renumbered with the oldest at 1. Were three kept, copies 1 to 3 would hold
    // damages 6, 7 and 8 of the eight rounds. The sum works as long as no more copies are kept
    // than there are rounds.
    for (int n = 1; n <= engine::kKeptDamagedCopies; ++n) {
        EXPECT_EQ(readBytes(file("store.dat.damaged-" + std::to_string(n))),
                  "damage " + std::to_string(8 - engine::kKeptDamagedCopies + n))
            << "the newest, oldest first";
    }
}

// Things planted at the store's names: nothing outside the data directory is ever
// written or read through a link, and no pipe makes the game wait.
TEST_F(StoreTest, NothingPlantedAtTheStoreNamesIsFollowedOrWaitedFor) {
    struct Plant {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& outside)> make;
        int loaded;  // what the store then reads (store.dat holds 2, its backup 1)
        bool flushes;
    };
    const auto link = [](const char* name) {
        return [name](const fs::path& d, const fs::path& outside) {
            fs::remove(d / name);
            fs::create_symlink(outside, d / name);
        };
    };
    const auto pipe = [](const char* name) {
        return [name](const fs::path& d, const fs::path&) {
            fs::remove(d / name);
            ASSERT_EQ(mkfifo((d / name).c_str(), 0644), 0);
        };
    };
    const Plant plants[] = {
        {"link at store.dat.tmp", link("store.dat.tmp"), 2, true},
        {"link at store.dat.bak.tmp", link("store.dat.bak.tmp"), 2, true},
        {"link at store.dat", link("store.dat"), 1, true},
        {"link at store.dat.bak", link("store.dat.bak"), 2, true},
        {"pipe at store.dat", pipe("store.dat"), 1, true},
        {"pipe at store.dat.tmp", pipe("store.dat.tmp"), 2, true},
        {"pipe at store.dat.bak", pipe("store.dat.bak"), 2, true},
        {"directory at store.dat.tmp",
         [](const fs::path& d, const fs::path&) { fs::create_directories(d / "store.dat.tmp" / "x"); }, 2,
         true},
    };
    const fs::path outside = dir / "outside";
    const fs::path data = dir / "data";
    // A store file outside, so a store that followed the link would read 9 from it.
    const std::string precious = fileWith(9);
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.name);
        fs::remove_all(data);
        flushInTurn(data, {1, 2});
        writeBytes(outside, precious);
        plant.make(data, outside);
        errors.clear();
        {
            FileStore store(data.string());
            EXPECT_EQ(store.getInteger(kKey), plant.loaded);
            store.setInteger(kKey, 3);
            EXPECT_EQ(store.flush(), plant.flushes) << errorText();
        }
        EXPECT_EQ(readBytes(outside), precious) << "the file outside is untouched";
        EXPECT_FALSE(fs::is_symlink(data / "store.dat"));
        EXPECT_EQ(FileStore(data.string()).getInteger(kKey), plant.flushes ? 3 : 2);
        if (!plant.flushes) {
            EXPECT_NE(errorText().find("store.dat.tmp"), std::string::npos) << errorText();
        }
    }
}

// Every kind of thing that is not a regular file, planted at every name the store
// writes: each is removed or moved aside before the write, and every save goes through.
TEST_F(StoreTest, AnythingButAFileAtAStoreNameIsClearedBeforeTheWrite) {
    const fs::path outside = dir / "outside";
    const fs::path data = dir / "data";
    using Make = std::function<void(const fs::path&)>;
    const std::pair<const char*, Make> kinds[] = {
        {"link to a file", [&](const fs::path& at) { fs::create_symlink(outside, at); }},
        {"dangling link", [&](const fs::path& at) { fs::create_symlink(dir / "nowhere", at); }},
        {"link to a directory", [&](const fs::path& at) { fs::create_directory_symlink(dir, at); }},
        {"pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
        {"socket", [](const fs::path& at) { ASSERT_EQ(mknod(at.c_str(), S_IFSOCK | 0644, 0), 0); }},
        {"empty directory", [](const fs::path& at) { fs::create_directory(at); }},
        {"directory with files", [](const fs::path& at) {
             fs::create_directories(at / "inner");
             writeBytes(at / "inner" / "keep", "kept");
         }},
        {"device", [](const fs::path& at) {
             if (mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) fs::create_directory(at);
         }},
    };
    // Names, and whether the store.dat in place is damaged (so its copies are written).
    const std::pair<std::string, bool> names[] = {
        {"store.dat.tmp", false},  {"store.dat.bak.tmp", false}, {"store.dat.bak", false},
        {"store.lock", false},     {"store.dat", false},         {"store.dat.damaged-*", true},
        {"store.dat.bak.damaged-*", true},
    };
    writeBytes(outside, fileWith(9));
    int planted = 0;
    for (const auto& [name, damagedMain] : names) {
        for (const auto& [kind, make] : kinds) {
            SCOPED_TRACE(std::string(kind) + " at " + name);
            fs::remove_all(data);
            flushInTurn(data, {1, 2});
            if (damagedMain) {
                writeBytes(data / "store.dat", "damaged");
                if (name.starts_with("store.dat.bak")) writeBytes(data / "store.dat.bak", "damaged too");
            }
            if (name.ends_with("*")) {
                const std::string stem = name.substr(0, name.size() - 1);
                for (int n = 1; n <= engine::kKeptDamagedCopies; ++n) make(data / (stem + std::to_string(n)));
            } else {
                fs::remove(data / name);
                make(data / name);
            }
            ++planted;
            errors.clear();
            {
                FileStore store(data.string());
                store.setInteger(kKey, 3);
                EXPECT_TRUE(store.flush()) << errorText();
                EXPECT_EQ(store.state(), engine::StoreState::StoreState_Saving);
            }
            EXPECT_EQ(readBytes(outside), fileWith(9)) << "nothing outside is written";
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "store.dat")));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "store.dat.bak")));
            EXPECT_EQ(FileStore(data.string()).getInteger(kKey), 3);
            if (std::string(kind) == "directory with files") {
                bool kept = false;
                for (const auto& e : fs::recursive_directory_iterator(data))
                    kept = kept || (e.path().filename() == "keep" && readBytes(e.path()) == "kept");
                EXPECT_TRUE(kept) << "a directory with something in it is moved, not emptied";
            }
        }
    }
    std::printf("[ figures  ] %d things planted at the store's names, every save went through\n", planted);
}

// --- two copies of the game on one folder ----------------------------------------------

TEST_F(StoreTest, ASecondStoreOnTheFolderSavesNothingUntilTheFirstCloses) {
    flushInTurn(dir, {4});
    auto first = std::make_unique<FileStore>(dir.string());
    FileStore second(dir.string());
    EXPECT_EQ(first->state(), engine::StoreState::StoreState_Saving);
    EXPECT_TRUE(second.openElsewhere());
    EXPECT_EQ(second.state(), engine::StoreState::StoreState_OpenElsewhere);
    EXPECT_EQ(second.getInteger(kKey), 4) << "it still reads";
    EXPECT_TRUE(errors.empty()) << "a second window is no fault: " << errorText();

    second.setInteger(kKey, 9);
    second.setInteger("Music", 0);
    EXPECT_FALSE(second.flush());
    EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 4);
    first->setInteger(kKey, 6);
    ASSERT_TRUE(first->flush());

    first.reset();  // the first window closes
    EXPECT_TRUE(second.flush()) << errorText();
    EXPECT_EQ(second.state(), engine::StoreState::StoreState_Saving);
    FileStore next(dir.string());
    EXPECT_EQ(next.getInteger(kKey), 9);
    EXPECT_EQ(next.getInteger("Music"), 0);
}

TEST_F(StoreTest, MergeRulesKeepProgressAndTheNewerSetting) {
    struct Case {
        const char* key;
        int base, local, disk, kept;
    };
    const Case cases[] = {
        {"CompleteLevel", 13, 1, 14, 1},      // a reset here wins
        {"CompleteLevel", 0, 1, 14, 14},      // the other finished more
        {"CompleteLevel", 3, 5, 4, 5},        // this one finished more
        {"Album4", 0b0001, 0b0011, 0b0101, 0b0111},  // every sticker of both
        {"Album30", 0b0110, 0, 0b0111, 0},    // a reset of the album wins
        {"Album31", 0, 1, 2, 1},              // not an album key
        {"Album04", 0, 1, 2, 1},
        {"TimeLimit", 1, 0, 2, 0},            // a setting: the one set last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::mergeStoreValue(c.key, c.local, c.base, c.disk), c.kept)
            << c.key << " base " << c.base << " local " << c.local << " disk " << c.disk;
    }
}

// An older copy of the game takes no lock and writes everything it loaded: the next
// flush here reads that file and keeps the larger progress of both.
TEST_F(StoreTest, AFlushMergesWhatAnotherWriterSavedMeanwhile) {
    flushInTurn(dir, {0});
    FileStore store(dir.string());
    store.setInteger("Music", 1);
    ASSERT_TRUE(store.flush());
    // Meanwhile the other writer finished level 14, found stickers and turned the music off.
    writeBytes(file("store.dat"),
               withChecksum("ho-store 1\nAlbum1 5\nCompleteLevel 14\nMusic 0\nTimeLimit 2\n"));
    store.setInteger(kKey, 1);      // this one finished level 1
    store.setInteger("Album1", 2);  // and found another sticker
    store.setInteger("TimeLimit", 1);
    ASSERT_TRUE(store.flush()) << errorText();
    FileStore next(dir.string());
    EXPECT_EQ(next.getInteger(kKey), 14);
    EXPECT_EQ(next.getInteger("Album1"), 7);
    EXPECT_EQ(next.getInteger("Music"), 0) << "not changed here: the other's newer value";
    EXPECT_EQ(next.getInteger("TimeLimit"), 1) << "changed here last";
    EXPECT_EQ(store.getInteger(kKey), 14) << "this copy sees the other's progress too";
}

// store.dat unreadable (no permission, or an I/O error), its backup fine: the game plays
// with the backup, and the first flush keeps the unreadable file aside and writes both.
class MainReadFails : public FaultyFileOps {
public:
    MainReadFails() : FaultyFileOps(engine::posixFileOps()) {}
    int openRead(const std::string& path) override {
        return error != 0 && path.ends_with("/store.dat") ? -error : FaultyFileOps::openRead(path);
    }
    int error = 0;
};

TEST_F(StoreTest, UnreadableStoreFilePlaysFromTheBackupAndTheNextSaveWritesBoth) {
    for (const int error : {EACCES, EIO, EBADMSG}) {
        SCOPED_TRACE(std::strerror(error));
        fs::remove_all(dir);
        fs::create_directory(dir);
        flushOneThenTwo();
        MainReadFails ops;
        ops.error = error;
        {
            FileStore store(dir.string(), ops);
            EXPECT_EQ(store.source(), StoreSource::StoreSource_Backup);
            EXPECT_EQ(store.getInteger(kKey), 1);
            EXPECT_NE(errorText().find("store.dat.bak"), std::string::npos) << "the log names the backup";
            store.setInteger(kKey, 5);
            EXPECT_TRUE(store.flush()) << errorText();
        }
        EXPECT_EQ(readBytes(file("store.dat")), fileWith(5));
        EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(5)) << "both files written";
        EXPECT_EQ(readBytes(file("store.dat.damaged-1")), fileWith(2)) << "the unreadable file is kept";
    }
}

// --- a directory that cannot be written ----------------------------------------------

struct ChildReport {
    // The fields at -1 mean that the child never got that far. All are plain numbers, so the
    // report can go through a pipe as raw bytes.
    int loaded = -1;
    int flushed = -1;
    int errors = 0;
    int afterFailedFlush = -1;
    int nestedFlushed = -1;
    int nestedErrors = 0;
};

// Runs fn in a child process without root's right to write anywhere, so a directory
// without write permission is really read-only for it.
ChildReport runUnprivileged(const std::function<ChildReport()>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The group is given up first, because once the user has changed the process no longer has
        // the right to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const ChildReport report = fn();
        const bool sent = write(fds[1], &report, sizeof report) == sizeof report;
        // _exit leaves without running the destructors and exit handlers the child inherited; a
        // normal end could clean up or report a second time for the test still running in the
        // parent.
        _exit(sent ? 0 : 3);
    }
    // With the parent's writing end closed, the read below meets the end of the pipe if the child
    // dies without a report, and does not wait for ever.
    close(fds[1]);
    ChildReport report;
    // One read is enough: a report this small goes into the pipe in one piece.
    const bool got = read(fds[0], &report, sizeof report) == sizeof report;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return report;
}

// The same with real permissions, as a user who may not read the file.
TEST_F(StoreTest, StoreFileWithoutReadPermissionPlaysFromTheBackup) {
    flushOneThenTwo();
    ASSERT_EQ(chmod(file("store.dat").c_str(), 0), 0);
    // As root the child runs as nobody, who must own the folder and the backup; any
    // other user already owns them and, with mode 0, may not read the file either.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(file("store.dat.bak").c_str(), 65534, 65534), 0);
    }
    const std::string path = dir.string();
    const ChildReport child = runUnprivileged([&] {
        ChildReport r;
        FileStore store(path);
        r.loaded = store.getInteger(kKey);
        store.setInteger(kKey, 7);
        r.flushed = store.flush() ? 1 : 0;
        return r;
    });
    EXPECT_EQ(child.loaded, 1);
    EXPECT_EQ(child.flushed, 1);
    EXPECT_EQ(FileStore(path).getInteger(kKey), 7);
    EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(7));
}

// The game shows a line while progress is not being kept: the store says so from the
// start in a folder that takes no files, after any flush that failed, and no longer
// once one works.
TEST_F(StoreTest, TheStoreSaysWhenProgressIsNotBeingKept) {
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const std::string path = dir.string();
    const ChildReport child = runUnprivileged([&] {
        ChildReport r;
        FileStore store(path);
        r.loaded = static_cast<int>(store.state());
        store.setInteger(kKey, 3);
        r.flushed = store.flush() ? 1 : 0;
        r.afterFailedFlush = static_cast<int>(store.state());
        return r;
    });
    EXPECT_EQ(child.loaded, static_cast<int>(engine::StoreState::StoreState_NotSaving)) << "known at launch";
    EXPECT_EQ(child.flushed, 0);
    EXPECT_EQ(child.afterFailedFlush, static_cast<int>(engine::StoreState::StoreState_NotSaving));
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);

    FaultyFileOps faulty(engine::posixFileOps());
    FileStore store(dir.string(), faulty);
    EXPECT_EQ(store.state(), engine::StoreState::StoreState_Saving);
    store.setInteger(kKey, 4);
    faulty.failAt(1, FaultMode::FaultMode_FromThen, ENOSPC);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.state(), engine::StoreState::StoreState_NotSaving);
    faulty.clearFault();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.state(), engine::StoreState::StoreState_Saving);
}

TEST_F(StoreTest, FlushIntoReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    flushOneThenTwo();
    const std::string before = readBytes(file("store.dat"));
    // Reading and searching stay allowed, so the load works and the flush is what fails.
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);

    const std::string path = dir.string();
    const ChildReport child = runUnprivileged([&] {
        ChildReport r;
        int count = 0;
        // The child has its own copy of the fixture's error list, which the parent never sees, so
        // it counts the lines and sends the number back.
        engine::log().setSink([&](engine::LogLevel level, const std::string&) {
            if (level == engine::LogLevel::LogLevel_Error) ++count;
        });
        FileStore store(path);
        r.loaded = store.getInteger(kKey);
        store.setInteger(kKey, 3);
        r.flushed = store.flush() ? 1 : 0;
        r.errors = count;
        r.afterFailedFlush = store.getInteger(kKey);
        count = 0;
        FileStore nested(path + "/sub");
        nested.setInteger(kKey, 1);
        // The second flush runs because the first one fails, so the single error line expected
        // below covers two failed flushes.
        r.nestedFlushed = nested.flush() || nested.flush() ? 1 : 0;
        r.nestedErrors = count;
        return r;
    });
    EXPECT_EQ(child.loaded, 2);
    EXPECT_EQ(child.flushed, 0);
    EXPECT_GE(child.errors, 1);
    EXPECT_EQ(child.afterFailedFlush, 3) << "the value stays in memory";
    EXPECT_EQ(child.nestedFlushed, 0) << "a data directory that cannot be created";
    EXPECT_EQ(child.nestedErrors, 1) << "one line, however many flushes fail for it";

    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    EXPECT_EQ(readBytes(file("store.dat")), before);
    EXPECT_FALSE(fs::exists(file("store.dat.tmp")));
    FileStore next(dir.string());
    EXPECT_EQ(next.getInteger(kKey), 2);
    EXPECT_EQ(next.source(), StoreSource::StoreSource_Main);
}

// A small tmpfs of its own, unmounted when the test ends; needs the right to mount.
class SmallDisk {
public:
    // A mount that is refused is remembered, not treated as an error, so the test can skip itself
    // where it lacks the right.
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at_);
        mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        // Unmounts only what was mounted here. It runs at the end of the test body, before
        // TearDown removes the directory, which could not be done with a disk still mounted in it.
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Writes a filler file until the disk is full.
    void fill() {
        const int fd = open((at_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::vector<char> block(4096, 'x');
        // A short write still counts as progress; the loop ends at the first one that takes
        // nothing.
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) close(fd);
    }
    void makeRoom() { fs::remove(at_ / "filler"); }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_F(StoreTest, FlushOnAFullDiskFailsAndKeepsTheOldFile) {
    SmallDisk disk(dir / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    const fs::path data = dir / "disk";
    // Saved before the disk fills up, so there is an old file that the failed flush could harm.
    flushInTurn(data, {1, 2});
    const std::string before = readBytes(data / "store.dat");
    disk.fill();
    errors.clear();

    FileStore store(data.string());
    store.setInteger(kKey, 3);
    EXPECT_FALSE(store.flush());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errorText().find("No space left on device"), std::string::npos) << errorText();
    EXPECT_EQ(store.getInteger(kKey), 3) << "kept in memory";

    errors.clear();
    EXPECT_EQ(readBytes(data / "store.dat"), before);
    EXPECT_EQ(FileStore(data.string()).getInteger(kKey), 2) << "the next process reads the previous value";
    EXPECT_TRUE(errors.empty()) << errorText();

    disk.makeRoom();
    // Nothing is set again in between: the store still knows that its 3 was not saved.
    EXPECT_TRUE(store.flush()) << "once there is room again the kept value is written";
    EXPECT_EQ(FileStore(data.string()).getInteger(kKey), 3);
}

// --- one failing file operation --------------------------------------------------------

class StoreFaultTest : public StoreTest {
protected:
    // Names the struct before its definition further down, which is also why the body stands
    // there.
    void resetDir(const struct StartingState& state);
    // Operations one flush performs on a directory holding store.dat and its backup.
    long operationsPerFlush() {
        flushOneThenTwo();
        // Declared before the store and so destroyed after it, as the store may still use its file
        // operations while it closes. The same order holds in the tests below.
        FaultyFileOps counter(engine::posixFileOps());
        FileStore store(dir.string(), counter);
        store.setInteger(kKey, 3);
        // Called between the load and the flush to start the count afresh, so the load's
        // operations are left out.
        counter.clearFault();
        EXPECT_TRUE(store.flush());
        return counter.operationCount();
    }
    long operationsPerLoad() {
        flushOneThenTwo();
        FaultyFileOps counter(engine::posixFileOps());
        // The store loads when it is made, so the count is complete as soon as the constructor
        // returns.
        FileStore store(dir.string(), counter);
        return counter.operationCount();
    }
};

// One way of failing: whether just the Nth operation fails or also those after it, and the errno
// it fails with.
struct Fault {
    FaultMode mode;
    int error;
};

const Fault kFaults[] = {
    {FaultMode::FaultMode_Once, EIO},
    {FaultMode::FaultMode_FromThen, EIO},
    {FaultMode::FaultMode_Once, ENOSPC},
    {FaultMode::FaultMode_FromThen, EROFS},
};

TEST_F(StoreFaultTest, EveryFailingFlushOperationIsReportedAndLosesNothing) {
    const long total = operationsPerFlush();
    // Guards the loops below: if hardly any operations were counted, they would pass without
    // having tried much.
    ASSERT_GE(total, 8);
    for (const Fault& fault : kFaults) {
        for (long n = 1; n <= total; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(total) +
                         (fault.mode == FaultMode::FaultMode_Once ? ", once" : ", from then on") +
                         ", error " + std::to_string(fault.error));
            // Brings back 2 in store.dat and 1 in the backup, as the round before ended with a 3
            // saved.
            flushOneThenTwo();
            FaultyFileOps faulty(engine::posixFileOps());
            FileStore store(dir.string(), faulty);
            store.setInteger(kKey, 3);
            // Set after the load, so n counts from the first operation of the flush.
            faulty.failAt(n, fault.mode, fault.error);

            // Even an operation that fails once makes the flush fail: it may be retried later, but
            // it is never reported as done.
            EXPECT_FALSE(store.flush());
            EXPECT_GE(faulty.failuresInjected(), 1);
            EXPECT_FALSE(errors.empty());
            EXPECT_EQ(store.getInteger(kKey), 3) << "kept in memory";

            errors.clear();
            // Uses the real file operations while the faulty store is still open, so it sees what
            // the failed flush left and not what closing may save.
            FileStore next(dir.string());
            EXPECT_EQ(next.source(), StoreSource::StoreSource_Main);
            EXPECT_TRUE(errors.empty()) << errorText();
            // Only the last step, syncing the directory, comes after the new file is in
            // place: the flush is then reported as failed although the new value is there.
            EXPECT_EQ(next.getInteger(kKey), n == total ? 3 : 2);

            faulty.clearFault();
            EXPECT_TRUE(store.flush()) << "a later flush writes what was kept in memory";
            EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 3);
        }
    }
}

TEST_F(StoreFaultTest, EveryFailingLoadOperationIsReportedAndLosesNothing) {
    const long total = operationsPerLoad();
    ASSERT_GE(total, 4);
    for (const Fault& fault : kFaults) {
        for (long n = 1; n <= total; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(total) +
                         (fault.mode == FaultMode::FaultMode_Once ? ", once" : ", from then on"));
            flushOneThenTwo();
            FaultyFileOps faulty(engine::posixFileOps());
            // Set before the store is made, because the load happens in its constructor.
            faulty.failAt(n, fault.mode, fault.error);
            FileStore store(dir.string(), faulty);
            EXPECT_GE(faulty.failuresInjected(), 1);
            EXPECT_FALSE(errors.empty());
            const int value = store.getInteger(kKey);
            if (fault.mode == FaultMode::FaultMode_Once) {
                EXPECT_EQ(value, 2) << "a single failure is tried again";
            } else {
                // With lasting failures the load may have got the value or may get nothing, so 2
                // and 0 are both right. A 1 would mean that the older backup was taken although
                // store.dat is sound.
                EXPECT_TRUE(value == 2 || value == 0) << value;
            }

            errors.clear();
            FileStore next(dir.string());
            EXPECT_EQ(next.getInteger(kKey), 2);
            EXPECT_EQ(next.source(), StoreSource::StoreSource_Main);
            // The load must not have touched the backup either.
            EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(1));
            EXPECT_TRUE(errors.empty()) << errorText();
        }
    }
}

// Every open for reading fails with `error` while it is set, as when the file is not
// readable for a while.
class DeniedReads : public FaultyFileOps {
public:
    DeniedReads() : FaultyFileOps(engine::posixFileOps()) {}
    int openRead(const std::string& path) override {
        // File operations report failure as a negated errno; with error at 0 the call goes through
        // to the real one.
        return error ? -error : FaultyFileOps::openRead(path);
    }
    int error = 0;
};

// A read error that passes is neither damage nor a fresh start: the files stay as they
// are, nothing is saved over them, and the stored value is there once they can be read,
// with what was set in between laid over it.
TEST_F(StoreFaultTest, PassingReadErrorLeavesTheFilesAndTheValueIsReadWhenItPasses) {
    struct Case {
        int error;
        bool readByGet;  // readable again before a get (else first seen by a flush)
    };
    const Case cases[] = {{EACCES, true}, {EACCES, false}, {EIO, false}, {EINTR, true}, {ENOMEM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + (c.readByGet ? ", get" : ", flush"));
        fs::remove_all(dir);
        fs::create_directory(dir);
        flushOneThenTwo();
        const std::string main = readBytes(file("store.dat"));
        const std::string backup = readBytes(file("store.dat.bak"));
        DeniedReads ops;
        // Set before the store is made, so that its first load already meets the error.
        ops.error = c.error;
        {
            FileStore store(dir.string(), ops);
            // A state of its own: were it treated as Fresh or Defaults, the next flush would save
            // over values that are still in the file.
            EXPECT_EQ(store.source(), StoreSource::StoreSource_Unread);
            EXPECT_FALSE(errors.empty());
            store.setInteger("other", 5);
            EXPECT_FALSE(store.flush()) << "nothing is saved over a file that was not read";
            EXPECT_EQ(readBytes(file("store.dat")), main);
            EXPECT_EQ(readBytes(file("store.dat.bak")), backup);
            // A file that could not be read is not known to be bad, so it is not set aside.
            EXPECT_FALSE(fs::exists(file("store.dat.damaged-1")));

            ops.error = 0;
            // The store can find the files readable again in two ways: a get reads them at once,
            // or else the flush has to read them before it writes.
            if (c.readByGet) {
                EXPECT_EQ(store.getInteger(kKey), 2);
            }
            EXPECT_TRUE(store.flush()) << errorText();
            EXPECT_EQ(store.getInteger(kKey), 2);
        }
        FileStore next(dir.string());
        EXPECT_EQ(next.getInteger(kKey), 2) << "the stored value is kept";
        // The pending 5 and the stored 2 must both be in the file: saving just one side would lose
        // the other.
        EXPECT_EQ(next.getInteger("other"), 5) << "and the one set meanwhile saved";
        EXPECT_FALSE(fs::exists(file("store.dat.damaged-1")));
    }
}

// Files in the data directory before a load, each with the value a clean load reads.
struct StartingState {
    const char* name;
    // Fills an empty directory; resetDir empties it first.
    std::function<void(const fs::path&)> make;
    int expected;
    // Set when a later load may rightly report damage again, so the check for no errors is left
    // out.
    bool damaged = false;
};

// The numbers show where a value came from: 2 from store.dat, 1 from the backup, 4 from a single
// save, 0 from nothing stored. The 9 stands under a wrong checksum and must never be read. The
// sessions below write 3, which no state expects, so a 3 is the new value.
const StartingState kStartingStates[] = {
    {"store and backup", [](const fs::path& d) { flushInTurn(d, {1, 2}); }, 2},
    {"backup only",
     [](const fs::path& d) {
         flushInTurn(d, {1, 2});
         fs::remove(d / "store.dat");
     },
     1},
    {"damaged store, good backup",
     [](const fs::path& d) {
         flushInTurn(d, {1, 2});
         writeBytes(d / "store.dat", "ho-store 1\nCompleteLevel 9\ncrc32 00000000\n");
     },
     1, true},
    {"store without backup", [](const fs::path& d) { flushInTurn(d, {4}); }, 4},
    {"nothing yet", [](const fs::path&) {}, 0},
};

void StoreFaultTest::resetDir(const StartingState& state) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    state.make(dir);
    // Making a state opens stores of its own; their lines must not count for the test.
    errors.clear();
}

// A load, a write and a flush in one process, with the Nth file operation of the whole
// session failing, from every starting state: a failure is always reported, a flush
// that met one never reports success, and the next process reads the value flushed
// last (the new one only if the flush got as far as putting it in place).
TEST_F(StoreFaultTest, EveryFailingOperationOfALoadAndFlushLosesNothing) {
    long sessions = 0;
    for (const StartingState& state : kStartingStates) {
        resetDir(state);
        long total = 0;
        {
            FaultyFileOps counter(engine::posixFileOps());
            FileStore store(dir.string(), counter);
            ASSERT_EQ(store.getInteger(kKey), state.expected) << state.name;
            store.setInteger(kKey, 3);
            ASSERT_TRUE(store.flush()) << state.name;
            // Counts a whole session without faults, load and flush together, so n below can fall
            // in either part.
            total = counter.operationCount();
        }
        for (const Fault& fault : kFaults) {
            for (long n = 1; n <= total; ++n) {
                SCOPED_TRACE(std::string(state.name) + ": operation " + std::to_string(n) + " of " +
                             std::to_string(total) +
                             (fault.mode == FaultMode::FaultMode_Once ? ", once" : ", from then on"));
                resetDir(state);
                ++sessions;
                FaultyFileOps faulty(engine::posixFileOps());
                // Set before the load and left alone for the flush, so the count runs through the
                // whole session.
                faulty.failAt(n, fault.mode, fault.error);
                FileStore store(dir.string(), faulty);
                const int loaded = store.getInteger(kKey);
                // A failed load may fall back to 0, but it must not give a value that was never
                // the current one.
                EXPECT_TRUE(loaded == state.expected || loaded == 0) << "loaded " << loaded;
                const long loadOps = faulty.operationCount();
                // Noted between the load and the flush, so a failure seen later can be put down to
                // the flush.
                const long failedInLoad = faulty.failuresInjected();
                store.setInteger(kKey, 3);
                const bool flushed = store.flush();
                const bool failedInFlush = faulty.failuresInjected() > failedInLoad;
                ASSERT_GE(faulty.failuresInjected(), 1);
                EXPECT_FALSE(errors.empty()) << "every failure is reported";
                if (failedInFlush) {
                    EXPECT_FALSE(flushed) << "a failure is never taken for success";
                }
                // The load ended before the Nth operation came up, so the fault must have struck
                // in the flush: with 5 operations in the load, n = 7 is the flush's second.
                if (n > loadOps) {
                    EXPECT_TRUE(failedInFlush);
                }

                errors.clear();
                // Opened while the faulty store still exists, so it reads what the flush itself
                // left, before closing can try again.
                FileStore next(dir.string());
                const int read = next.getInteger(kKey);
                if (flushed) {
                    EXPECT_EQ(read, 3);
                } else {
                    // A flush may fail after the new file is in place, so the old value and the
                    // new one are both right here; anything else is a loss.
                    EXPECT_TRUE(read == state.expected || read == 3) << "read " << read;
                }
                // A damaged file that the faulty session could not move aside is reported again.
                if (!state.damaged) {
                    EXPECT_TRUE(errors.empty()) << errorText();
                }
            }
        }
    }
    // HasFailure covers the whole test so far, so the line says "none" only if no check has
    // failed.
    std::printf("[ figures  ] %ld load-and-flush sessions with one failing operation: %s\n", sessions,
                HasFailure() ? "SOME LOST OR MISREPORTED A VALUE" : "none lost a value");
}

// The load of each starting state with its Nth operation failing: what the faulty load
// reads is the stored value or the defaults, and a clean load afterwards still finds
// the stored value (a file that could not be read is kept, never destroyed).
TEST_F(StoreFaultTest, EveryFailingLoadOperationFromEveryStartingStateKeepsTheFiles) {
    for (const StartingState& state : kStartingStates) {
        resetDir(state);
        long total = 0;
        {
            FaultyFileOps counter(engine::posixFileOps());
            FileStore store(dir.string(), counter);
            // No flush here, so the count covers the load alone.
            total = counter.operationCount();
        }
        for (const Fault& fault : kFaults) {
            for (long n = 1; n <= total; ++n) {
                SCOPED_TRACE(std::string(state.name) + ": operation " + std::to_string(n) + " of " +
                             std::to_string(total) +
                             (fault.mode == FaultMode::FaultMode_Once ? ", once" : ", from then on"));
                resetDir(state);
                FaultyFileOps faulty(engine::posixFileOps());
                faulty.failAt(n, fault.mode, fault.error);
                FileStore store(dir.string(), faulty);
                const int loaded = store.getInteger(kKey);
                EXPECT_TRUE(loaded == state.expected || loaded == 0) << "loaded " << loaded;
                EXPECT_GE(faulty.failuresInjected(), 1);
                EXPECT_FALSE(errors.empty());
                if (fault.mode == FaultMode::FaultMode_Once) {
                    // For the damaged store this is the backup's 1: one failure on the way must
                    // not make the store give up on the backup.
                    EXPECT_EQ(loaded, state.expected) << "a single failure is tried again";
                }

                errors.clear();
                FileStore next(dir.string());
                // Holds even where the faulty load gave 0, since that load must not have moved or
                // replaced a file it could not read.
                EXPECT_EQ(next.getInteger(kKey), state.expected);
            }
        }
    }
}

TEST_F(StoreFaultTest, ShortWritesAreFinished) {
    FaultyFileOps faulty(engine::posixFileOps());
    // Each write may take fewer bytes than it was given, as the system call is allowed to, so the
    // store has to go on from where it stopped.
    faulty.setShortWrites(true);
    FileStore store(dir.string(), faulty);
    store.setInteger(kKey, 123456);
    // Makes the file longer, so that one short write cannot hold all of it.
    store.setInteger("another-key-to-make-the-file-longer", -1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 123456);
    EXPECT_TRUE(errors.empty()) << errorText();
}

TEST_F(StoreFaultTest, FailedSaveIsTriedAgainWhenTheStoreCloses) {
    flushOneThenTwo();
    {
        FaultyFileOps faulty(engine::posixFileOps());
        FileStore store(dir.string(), faulty);
        store.setInteger(kKey, 3);
        // Just the first operation of the flush fails, so the fault is over by the time the store
        // closes.
        faulty.failAt(1, FaultMode::FaultMode_Once);
        ASSERT_FALSE(store.flush());
        // Still 2 while the store is open; the 3 checked after the block was therefore written by
        // the closing.
        EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 2);
    }
    EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 3);
}

TEST_F(StoreTest, DataDirectoryRemovedWhilePlayingIsMadeAgain) {
    FileStore store(dir.string());
    store.setInteger(kKey, 1);
    ASSERT_TRUE(store.flush());
    // Takes the directory from under the open store, which has already created it once and must
    // not rely on that.
    fs::remove_all(dir);
    store.setInteger(kKey, 2);
    EXPECT_TRUE(store.flush()) << errorText();
    EXPECT_EQ(FileStore(dir.string()).getInteger(kKey), 2);
    // No earlier file is left to become the backup, so it gets the new value 2 and not the 1 from
    // before.
    EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(2)) << "a first save in the new directory";
}

// Hard links refused, as on some removable media: the backup is a copy instead.
class NoLinkOps : public FaultyFileOps {
public:
    NoLinkOps() : FaultyFileOps(engine::posixFileOps()) {}
    // EPERM is what Linux gives where the file system has no hard links.
    int link(const std::string&, const std::string&) override { return -EPERM; }
};

TEST_F(StoreFaultTest, BackupIsCopiedWhereLinksAreRefused) {
    NoLinkOps ops;
    FileStore store(dir.string(), ops);
    store.setInteger(kKey, 1);
    ASSERT_TRUE(store.flush());
    store.setInteger(kKey, 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file("store.dat")), fileWith(2));
    // The same result as with links: the copy must hold the old value, so it has to be made before
    // the new file takes its place.
    EXPECT_EQ(readBytes(file("store.dat.bak")), fileWith(1));
    EXPECT_TRUE(errors.empty()) << errorText();
}

// --- SIGKILL during a flush ------------------------------------------------------------

// Messages from the flushing child: 'B' before a flush of value, 'A' after it worked,
// 'F' when it failed, 'E' for an error line.
struct Message {
    // Sent as raw bytes between two processes of the same program, so both sides agree on its
    // layout.
    char tag = 0;
    std::int32_t value = 0;
};

void send(int fd, char tag, std::int32_t value) {
    const Message m{tag, value};
    // A write this small enters a pipe whole or not at all, so a kill cannot leave half a message.
    // The result is dropped because the child has nobody else to tell.
    [[maybe_unused]] const auto n = write(fd, &m, sizeof m);
}

// Reads one message; false at the end of the pipe or after 30 s without one (a hung
// child must fail the test, not hang it).
bool receive(int fd, Message& m) {
    pollfd p{fd, POLLIN, 0};
    // Gives 0 when the time is up and less on an error. At the end of the pipe it reports an event
    // and the read returns 0 bytes, which counts as false too.
    if (poll(&p, 1, 30000) <= 0) return false;
    return read(fd, &m, sizeof m) == sizeof m;
}

// Child: flushes value + 1, + 2, ... until it is killed (or orphaned).
[[noreturn]] void flushForever(const std::string& dir, int fd, engine::FileOps& ops,
                               std::function<void()> armed) {
    engine::log().setSink([fd](engine::LogLevel level, const std::string&) {
        if (level == engine::LogLevel::LogLevel_Error) send(fd, 'E', 0);
    });
    FileStore store(dir, ops);
    std::int32_t value = store.getInteger(kKey);
    if (armed) armed();
    for (int i = 0; i < 100000 && getppid() != 1; ++i) {
        store.setInteger(kKey, ++value);
        store.setInteger(kAlbumKey, value);
        send(fd, 'B', value);
        send(fd, store.flush() ? 'A' : 'F', value);
    }
    _exit(0);
}

struct KillOutcome {
    std::int32_t lastDone = 0;     // value of the last flush the child saw succeed
    std::int32_t lastStarted = 0;  // value of the last flush it began
    int childErrors = 0;
};

using NextMessage = std::function<bool(Message&)>;

// Starts a child flushing in dir and calls stop(pid, next) to end it; next() reads the
// child's messages one by one.
KillOutcome runChild(const std::string& dir, std::int32_t startValue, engine::FileOps& ops,
                     const std::function<void()>& armed,
                     const std::function<void(pid_t, const NextMessage&)>& stop) {
    KillOutcome outcome{startValue, startValue, 0};
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        flushForever(dir, fds[1], ops, armed);
    }
    close(fds[1]);
    // Without a child there is nothing to stop: kill(-1) would signal every process.
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(fds[0]);
        return outcome;
    }
    const NextMessage next = [&](Message& m) {
        if (!receive(fds[0], m)) return false;
        if (m.tag == 'B') outcome.lastStarted = m.value;
        if (m.tag == 'A') outcome.lastDone = m.value;
        if (m.tag == 'E' || m.tag == 'F') ++outcome.childErrors;
        return true;
    };
    stop(pid, next);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Message m;
    while (next(m)) {
    }
    close(fds[0]);
    return outcome;
}

// Reads what a kill left; true when it is the value before or after the last flush and
// nothing was found damaged.
bool expectOldOrNew(const fs::path& dir, const KillOutcome& o, std::vector<std::string>& errors,
                    std::int32_t& value) {
    errors.clear();
    FileStore store(dir.string());
    value = store.getInteger(kKey);
    const bool oldOrNew = value == o.lastDone || (value == o.lastDone + 1 && o.lastStarted == value);
    // Before the child's first flush the album value is whatever the test left there.
    if (store.hasInteger(kAlbumKey)) {
        EXPECT_EQ(store.getInteger(kAlbumKey), value);
    }
    EXPECT_EQ(o.childErrors, 0);
    EXPECT_EQ(store.source(), StoreSource::StoreSource_Main);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(oldOrNew) << "read " << value << ", last flushed " << o.lastDone << ", last begun "
                          << o.lastStarted;
    bool damaged = false;
    for (const auto& entry : fs::directory_iterator(dir))
        damaged = damaged || entry.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_FALSE(damaged);
    return oldOrNew && !damaged && errors.empty() && o.childErrors == 0;
}

// Kills itself just before its Nth file operation once armed.
class DyingFileOps : public FaultyFileOps {
public:
    DyingFileOps() : FaultyFileOps(engine::posixFileOps()) {}
    // Starts the count again, so operations done before arming do not matter. Until it is called,
    // dieAt_ is 0 and nothing is killed.
    void arm(long n) {
        dieAt_ = n;
        seen_ = 0;
    }
    // In each override the comma runs tick first, so a kill comes before the operation and not
    // after it.
    int openRead(const std::string& p) override { return tick(), FaultyFileOps::openRead(p); }
    int openWrite(const std::string& p) override { return tick(), FaultyFileOps::openWrite(p); }
    long read(int fd, void* b, std::size_t n) override { return tick(), FaultyFileOps::read(fd, b, n); }
    long write(int fd, const void* b, std::size_t n) override {
        return tick(), FaultyFileOps::write(fd, b, n);
    }
    int fsync(int fd) override { return tick(), FaultyFileOps::fsync(fd); }
    int close(int fd) override { return tick(), FaultyFileOps::close(fd); }
    int rename(const std::string& f, const std::string& t) override {
        return tick(), FaultyFileOps::rename(f, t);
    }
    int link(const std::string& f, const std::string& t) override {
        return tick(), FaultyFileOps::link(f, t);
    }
    int unlink(const std::string& p) override { return tick(), FaultyFileOps::unlink(p); }
    int fsyncDir(const std::string& d) override { return tick(), FaultyFileOps::fsyncDir(d); }
    int makeDir(const std::string& d) override { return tick(), FaultyFileOps::makeDir(d); }
    int exists(const std::string& p) override { return tick(), FaultyFileOps::exists(p); }

private:
    void tick() {
        // SIGKILL cannot be caught, so no destructor or cleanup runs. After arm(3), two operations
        // are done and the third never starts.
        if (dieAt_ > 0 && ++seen_ == dieAt_) raise(SIGKILL);
    }
    long dieAt_ = 0;
    long seen_ = 0;
};

TEST_F(StoreFaultTest, KilledBeforeAnyOperationOfAFlushLeavesTheOldOrTheNewValue) {
    const long total = operationsPerFlush();
    // Counting ended with a 3 flushed; from here on value follows what each child leaves behind.
    std::int32_t value = FileStore(dir.string()).getInteger(kKey);
    bool sawNew = false;
    for (long n = 1; n <= total; ++n) {
        SCOPED_TRACE("killed before operation " + std::to_string(n));
        // Made in the parent but armed in the child, which has its own copy after the fork, so the
        // parent can never kill itself.
        DyingFileOps ops;
        // The child kills itself; should it finish a flush instead, it is stopped.
        const KillOutcome o = runChild(dir.string(), value, ops, [&] { ops.arm(n); },
                                       [](pid_t pid, const NextMessage& next) {
                                           Message m;
                                           // Ends when the pipe does, which is the child's death,
                                           // or at the first finished flush, after which the child
                                           // has to be killed from here.
                                           while (next(m) && m.tag != 'A') {
                                           }
                                           ::kill(pid, SIGKILL);
                                       });
        // expectOldOrNew overwrites value with what it reads, so the start is kept for the checks
        // below.
        const std::int32_t before = value;
        expectOldOrNew(dir, o, errors, value);
        EXPECT_EQ(o.lastDone, before) << "the child died in its first flush";
        // Once a kill leaves the new value, every later kill point does too.
        if (sawNew) {
            EXPECT_EQ(value, before + 1);
        }
        // A kill before the rename leaves the old value, say 3, and one after it leaves 4.
        sawNew = value == before + 1;
    }
    EXPECT_TRUE(sawNew) << "a kill after the rename keeps the new value";
}

TEST_F(StoreFaultTest, RandomSigkillsDuringFlushesNeverLoseTheValue) {
    int kills = kRandomKills;
    // Text that is no number gives 0, which is raised to 1, so at least one kill is tried.
    if (const char* env = std::getenv("HO_STORE_KILLS")) kills = std::max(1, std::atoi(env));
    // A killed process leaves the page cache behind, so syncing adds nothing to what this
    // shows; in memory, where syncs are free, the run does not wait on a busy disk.
    std::string pattern = "/dev/shm/store-kill-XXXXXX";
    if (fs::is_directory("/dev/shm") && mkdtemp(pattern.data()) != nullptr) {
        // The fixture's own directory is removed here because dir then names the new one, which
        // TearDown will remove.
        fs::remove_all(dir);
        dir = pattern;
    }
    flushOneThenTwo();

    // Spread the kill moments over about two flushes: count busy-loop steps per flush once.
    const auto start = std::chrono::steady_clock::now();
    {
        FileStore store(dir.string());
        for (int i = 0; i < 5; ++i) store.flush();
    }
    // Loading the store is in the measured time as well; a rough average is enough to place the
    // kills.
    const double flushSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5.0;
    // volatile keeps the compiler from removing the counting loops, whose result nobody uses.
    volatile std::uint64_t sink = 0;
    const auto spinStart = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < 10000000; ++i) sink = sink + i;
    const double spinSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - spinStart).count();
    // For a flush of 0.2 ms and ten million steps in 20 ms this gives 100001. The added 1 keeps
    // the divisor in the draw of steps from being 0.
    const auto stepsPerFlush = static_cast<std::uint64_t>(1e7 * flushSeconds / spinSeconds) + 1;

    // The draws are the same in each run, but where a kill lands still depends on the machine's
    // speed.
    std::mt19937 rng(20261223);
    std::int32_t value = FileStore(dir.string()).getInteger(kKey);
    int keptNew = 0;
    int lost = 0;
    int tried = 0;
    // Stops at the first failure, so the directory is not used further and the figures show how
    // many kills were tried.
    for (; tried < kills && !HasFailure(); ++tried) {
        SCOPED_TRACE("kill " + std::to_string(tried));
        const int flushesFirst = static_cast<int>(rng() % 3);
        // Up to two flushes' worth of steps, so kills fall at any point of the flush in progress
        // and into the next.
        const std::uint64_t steps = rng() % (2 * stepsPerFlush);
        const KillOutcome o = runChild(dir.string(), value, engine::posixFileOps(), {},
                                       [&](pid_t pid, const NextMessage& next) {
                                           Message m;
                                           int begun = 0;
                                           // With flushesFirst at 0 it waits for the first flush
                                           // to begin, with 2 for the third, so the countdown
                                           // starts inside a flush and not while the child is
                                           // loading.
                                           while (begun <= flushesFirst && next(m))
                                               if (m.tag == 'B') ++begun;
                                           // Counts steps instead of sleeping, as a sleep may last
                                           // longer than a whole flush.
                                           for (std::uint64_t i = 0; i < steps; ++i) sink = sink + i;
                                           ::kill(pid, SIGKILL);
                                       });
        if (!expectOldOrNew(dir, o, errors, value)) ++lost;
        // The kill came after the new file was in place but before the child could say so.
        if (value == o.lastDone + 1) ++keptNew;
    }
    std::printf("[ figures  ] %d SIGKILLs during flushes (%.2f ms per flush): %d left the new value, "
                "%d the old one, %d lost or damaged\n",
                tried, flushSeconds * 1000.0, keptNew, tried - keptNew - lost, lost);
}

}  // namespace

namespace {

// Child: two copies of the game on one folder, each flushing its own key up by one,
// and the level key too (kept as the larger), until killed. Messages as flushForever's.
[[noreturn]] void flushKeyForever(const std::string& dir, const std::string& key, int fd) {
    engine::log().setSink({});
    FileStore store(dir);
    std::int32_t value = store.getInteger(key);
    for (int i = 0; i < 200000 && getppid() != 1; ++i) {
        store.setInteger(key, ++value);
        store.setInteger(kKey, std::max(store.getInteger(kKey), value));
        send(fd, 'B', value);
        send(fd, store.flush() ? 'A' : 'F', value);
    }
    _exit(0);
}

struct Copy {
    pid_t pid = -1;
    int fd = -1;
    std::int32_t lastDone = 0;
    long flushesTried = 0;
    long saved = 0;
};

Copy startCopy(const std::string& dir, const std::string& key, std::int32_t value) {
    Copy c;
    c.lastDone = value;
    int fds[2];
    if (pipe(fds) != 0) return c;
    c.pid = fork();
    if (c.pid == 0) {
        close(fds[0]);
        flushKeyForever(dir, key, fds[1]);
    }
    close(fds[1]);
    if (c.pid < 0) {
        close(fds[0]);
        return c;
    }
    c.fd = fds[0];
    return c;
}

void readMessage(Copy& c) {
    Message m;
    if (read(c.fd, &m, sizeof m) != sizeof m) return;
    if (m.tag == 'B') ++c.flushesTried;
    if (m.tag == 'A') {
        c.lastDone = m.value;
        ++c.saved;
    }
}

void stopCopy(Copy& c) {
    // A copy that never started has no process: kill(-1) would signal every process.
    if (c.pid <= 0 || c.fd < 0) return;
    ::kill(c.pid, SIGKILL);
    int status = 0;
    while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    c.pid = -1;
    pollfd p{c.fd, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        Message m;
        if (read(c.fd, &m, sizeof m) != sizeof m) break;
        if (m.tag == 'A') c.lastDone = m.value, ++c.saved;
    }
    close(c.fd);
}

}  // namespace

// Two copies on one folder, both killed at random moments in every round: only the one
// holding the lock saves; once it is gone the other takes over. No value either copy
// saw saved is ever lost, and no file is ever found damaged.
TEST_F(StoreFaultTest, RandomSigkillsOfTwoCopiesOnOneFolderNeverLoseAValue) {
    int rounds = kRandomKills / 3;
    if (const char* env = std::getenv("HO_STORE_KILLS")) rounds = std::max(1, std::atoi(env) / 3);
    std::string pattern = "/dev/shm/store-kill2-XXXXXX";
    if (fs::is_directory("/dev/shm") && mkdtemp(pattern.data()) != nullptr) {
        fs::remove_all(dir);
        dir = pattern;
    }
    std::mt19937 rng(20270103);
    std::int32_t a = 0;
    std::int32_t b = 0;
    int lost = 0;
    long saves[2] = {0, 0};
    int kills = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Copy copies[2] = {startCopy(dir.string(), "CopyA", a), startCopy(dir.string(), "CopyB", b)};
        if (copies[0].pid <= 0 || copies[1].pid <= 0) {
            stopCopy(copies[0]);
            stopCopy(copies[1]);
            FAIL() << "could not start two copies: " << std::strerror(errno);
        }
        // Let both run a while, then kill one, then (after a while more) the other.
        const long firstKillAfter = 2 + static_cast<long>(rng() % 40);
        const int firstVictim = static_cast<int>(rng() % 2);
        long seen = 0;
        bool firstKilled = false;
        while (seen < firstKillAfter + 40) {
            pollfd p[2] = {{copies[0].fd, POLLIN, 0}, {copies[1].fd, POLLIN, 0}};
            const int open = firstKilled ? 1 : 2;
            pollfd* watch = firstKilled ? &p[1 - firstVictim] : p;
            int ready = 0;
            do {
                ready = poll(watch, static_cast<nfds_t>(open), 30000);
            } while (ready < 0 && errno == EINTR);
            if (ready <= 0) break;
            for (int i = 0; i < open; ++i)
                if (watch[i].revents & POLLIN) {
                    const int which = firstKilled ? 1 - firstVictim : i;
                    readMessage(copies[which]);
                    ++seen;
                }
            if (!firstKilled && seen >= firstKillAfter) {
                stopCopy(copies[firstVictim]);
                firstKilled = true;
                ++kills;
            }
        }
        if (!firstKilled) {
            stopCopy(copies[firstVictim]);
            ++kills;
        }
        stopCopy(copies[1 - firstVictim]);
        ++kills;
        saves[0] += copies[0].saved;
        saves[1] += copies[1].saved;

        errors.clear();
        FileStore store(dir.string());
        const std::int32_t readA = store.getInteger("CopyA");
        const std::int32_t readB = store.getInteger("CopyB");
        EXPECT_EQ(store.source(), StoreSource::StoreSource_Main);
        EXPECT_TRUE(errors.empty()) << errorText();
        // A value a copy saw saved is there (or the one it was saving when killed).
        lost += (readA < copies[0].lastDone) + (readB < copies[1].lastDone);
        EXPECT_GE(readA, copies[0].lastDone);
        EXPECT_GE(readB, copies[1].lastDone);
        EXPECT_GE(store.getInteger(kKey), std::max(copies[0].lastDone, copies[1].lastDone));
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        a = readA;
        b = readB;
    }
    std::printf("[ figures  ] two copies on one folder: %d SIGKILLs in %d rounds, %ld and %ld saves seen, "
                "%d values lost\n",
                kills, rounds, saves[0], saves[1], lost);
}
