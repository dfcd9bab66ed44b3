#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/TempDir.h"
#include "platform/storage/Storage.h"

namespace sky::test {
namespace {

const std::vector<uint8_t> kOld{'o', 'l', 'd'};
const std::vector<uint8_t> kNew(5000, 'n');

TEST(Storage, AtomicWriteCreatesTheDirectoryAndLeavesNoTemporary) {
    TempDir dir;
    std::string path = dir / "a/b/file.dat";
    std::string error;
    ASSERT_TRUE(Storage::WriteFileAtomic(path, kNew, error)) << error;
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_TRUE(Storage::LeftoverTemporaries(path, false).empty());
    ASSERT_TRUE(Storage::WriteFileAtomic(path, kOld, error)) << error;
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "a/b"), {}), 1);
}

// Writers of one file in two processes (or threads) each have a temporary file of their own:
// the file is always one writer's whole file, never a mixture or a truncated one.
TEST(Storage, TwoWritersNeverMixTheirFiles) {
    TempDir dir;
    std::string path = dir / "f";
    const std::vector<uint8_t> a(3000, 'a'), b(7000, 'b');
    std::string error;
    ASSERT_TRUE(Storage::WriteFileAtomic(path, a, error)) << error;
    std::atomic<bool> stop{false};
    auto writer = [&](const std::vector<uint8_t>& bytes) {
        std::string e;
        while (!stop) Storage::WriteFileAtomic(path, bytes, e);
    };
    std::thread first(writer, a), second(writer, b);
    int mixed = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> seen = ReadBytes(path);
        mixed += seen != a && seen != b;
    }
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(Storage::LeftoverTemporaries(path, false).empty());
}

// A kept file takes the name one past the highest in use; names in use by anything stay as
// they are, and only the newest few kept files remain. A file stays in place (linked).
TEST(Storage, KeepAsideTakesAFreshNameAndKeepsTheNewestFew) {
    TempDir dir;
    std::string path = dir / "f";
    std::filesystem::create_directories(dir / "f.bad.2/inside");  // a stale directory
    std::string kept, error;
    for (char c : {'1', '2', '3', '4'}) {
        WriteBytes(path, {static_cast<uint8_t>(c)});
        ASSERT_TRUE(Storage::KeepAside(path, "f.bad", 2, kept, error)) << error;
        EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>{static_cast<uint8_t>(c)});
        EXPECT_EQ(ReadBytes(kept), ReadBytes(path));
        std::filesystem::remove(path);  // the next save replaces it
    }
    EXPECT_EQ(kept, dir / "f.bad.6");
    EXPECT_FALSE(Storage::Exists(dir / "f.bad.3"));
    EXPECT_FALSE(Storage::Exists(dir / "f.bad.4"));
    EXPECT_EQ(ReadBytes(dir / "f.bad.5"), std::vector<uint8_t>{'3'});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "f.bad.2/inside"));

    // A directory in the way is moved (nothing at `path` holds a save anyway).
    std::filesystem::create_directories(dir / "f/inside");
    ASSERT_TRUE(Storage::KeepAside(path, "f.bad", 2, kept, error)) << error;
    EXPECT_EQ(kept, dir / "f.bad.7");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "f.bad.7/inside"));
    EXPECT_FALSE(Storage::Exists(path));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "f.bad.2/inside"));
    // Nothing there (removed meanwhile): nothing to keep, and no failure.
    EXPECT_TRUE(Storage::KeepAside(path, "f.bad", 2, kept, error)) << error;
    EXPECT_EQ(kept, "");
}

// The game's lock is exclusive; tools share theirs with each other but not with the game.
TEST(Storage, TheDirectoryLockIsHeldByOneGameAtATime) {
    TempDir dir;
    std::string error;
    std::string path = dir / "not/yet";
    auto storage = [&] { return std::make_unique<Storage>(path); };
    EXPECT_EQ(storage()->LockDirectory(false, error), Storage::LockResult::Failed);
    EXPECT_FALSE(Storage::Exists(dir / "not"));  // nothing written
    auto game = storage(), other = storage();
    EXPECT_EQ(game->LockDirectory(true, error), Storage::LockResult::Held) << error;
    EXPECT_EQ(game->LockDirectory(true, error), Storage::LockResult::Held);
    EXPECT_EQ(other->LockDirectory(true, error), Storage::LockResult::Busy);
    EXPECT_FALSE(other->locked());
    EXPECT_EQ(storage()->LockDirectory(false, error, true), Storage::LockResult::Busy);
    game.reset();  // the lock ends with its Storage, as with its process
    auto tool = storage(), otherTool = storage();
    EXPECT_EQ(tool->LockDirectory(false, error, true), Storage::LockResult::Held) << error;
    EXPECT_EQ(otherTool->LockDirectory(false, error, true), Storage::LockResult::Held) << error;
    EXPECT_EQ(other->LockDirectory(false, error), Storage::LockResult::Busy);
    tool.reset();
    otherTool.reset();
    EXPECT_EQ(other->LockDirectory(false, error), Storage::LockResult::Held) << error;
}

// Each way a write can fail leaves the old file as it was and no temporary behind. (Tests
// may run as root, where permission bits stop nothing: the faults here are structural.)
TEST(Storage, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    std::string error;
    {  // the directory is a file
        WriteBytes(dir / "plain", kOld);
        EXPECT_FALSE(Storage::WriteFileAtomic(dir / "plain/sub/f", kNew, error));
        EXPECT_NE(error.find("plain"), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(dir / "plain"), kOld);
    }
    {  // the target is a non-empty directory: the rename fails after everything was written
        std::filesystem::create_directories(dir / "d/inside");
        EXPECT_FALSE(Storage::WriteFileAtomic(dir / "d", kNew, error));
        EXPECT_TRUE(Storage::LeftoverTemporaries(dir / "d", false).empty());
        EXPECT_TRUE(std::filesystem::is_directory(dir / "d/inside"));
    }
}

TEST(Storage, AWriteCutShortByAFullDiskLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir / "f";
    WriteBytes(path, kOld);
    std::string error;
    bool ok = [&] {
        FileSizeLimit full(1000);
        return Storage::WriteFileAtomic(path, kNew, error);
    }();
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_TRUE(Storage::LeftoverTemporaries(path, false).empty());
}

// Each way a read fails says what kind of failure it was, and leaves `out` alone. A FIFO is
// refused without waiting for a writer (the alarm turns a hang into a failure).
TEST(Storage, ReadFileRefusesWhatIsNotAFileOrTooLargeWithoutBlocking) {
    TempDir dir;
    WriteBytes(dir / "big", kNew);
    WriteBytes(dir / "plain", kOld);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    using Fault = Storage::ReadFault;
    struct Case {
        std::string path;
        size_t limit;
        Fault fault;
        const char* message;
    };
    const Case cases[] = {
        {dir / "missing", 100, Fault::Missing, "No such file"},
        {dir / "plain/below", 100, Fault::Missing, "Not a directory"},
        {dir.path(), 100, Fault::NotAFile, "not a regular file"},
        {dir / "fifo", 100, Fault::NotAFile, "not a regular file"},
        {"/dev/null", 100, Fault::NotAFile, "not a regular file"},
        {dir / "big", 4999, Fault::TooLarge, "5000 bytes, more than the 4999 allowed"},
    };
    alarm(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> out{'k'};
        std::string error;
        Fault fault = Fault::Unavailable;
        EXPECT_FALSE(Storage::ReadFile(c.path, out, error, c.limit, &fault));
        EXPECT_EQ(fault, c.fault);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(out, std::vector<uint8_t>{'k'});
    }
    alarm(0);
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(Storage::ReadFile(dir / "big", out, error, 5000)) << error;
    EXPECT_EQ(out, kNew);
}

TEST(Storage, DefaultDirectoryFollowsXdgThenHome) {
    std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/home/", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Storage::DefaultDataDirectory(), "/data/home/skyswing");
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(Storage::DefaultDataDirectory(), "/home/player/.local/share/skyswing");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Storage::DefaultDataDirectory(), "/home/player/.local/share/skyswing");
    EXPECT_EQ(Storage("/x/y/").dataPath(), "/x/y");
    xdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    home.empty() ? unsetenv("HOME") : setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace sky::test
