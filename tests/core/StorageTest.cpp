#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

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
    EXPECT_FALSE(Storage::Exists(path + ".tmp"));
    ASSERT_TRUE(Storage::WriteFileAtomic(path, kOld, error)) << error;
    EXPECT_EQ(ReadBytes(path), kOld);
}

TEST(Storage, KeepOldAsMovesTheOldFileAsideReplacingAnOlderOne) {
    TempDir dir;
    std::string path = dir / "f", aside = dir / "f.bad";
    WriteBytes(path, kOld);
    WriteBytes(aside, {'x'});
    std::string error;
    ASSERT_TRUE(Storage::WriteFileAtomic(path, kNew, error, aside)) << error;
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(ReadBytes(aside), kOld);
}

// The write listener (the browser's write-back to IndexedDB) hears each successful write once
// the new file is in place, and never a failed one.
TEST(Storage, WriteListenerHearsSuccessfulWritesOnly) {
    TempDir dir;
    std::vector<std::string> heard;
    std::vector<std::vector<uint8_t>> seen;
    Storage::SetWriteListener([&](const std::string& path) {
        heard.push_back(path);
        seen.push_back(ReadBytes(path));
    });
    std::string path = dir / "f";
    std::string error;
    EXPECT_TRUE(Storage::WriteFileAtomic(path, kNew, error)) << error;
    WriteBytes(dir / "plain", kOld);
    EXPECT_FALSE(Storage::WriteFileAtomic(dir / "plain/sub/f", kNew, error));
    Storage::SetWriteListener({});
    EXPECT_TRUE(Storage::WriteFileAtomic(path, kOld, error)) << error;
    ASSERT_EQ(heard, std::vector<std::string>{path});
    EXPECT_EQ(seen[0], kNew);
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
    {  // the temporary's name is taken by a directory
        WriteBytes(dir / "f", kOld);
        std::filesystem::create_directory(dir / "f.tmp");
        EXPECT_FALSE(Storage::WriteFileAtomic(dir / "f", kNew, error));
        EXPECT_EQ(ReadBytes(dir / "f"), kOld);
        std::filesystem::remove(dir / "f.tmp");
    }
    {  // the target is a non-empty directory: the rename fails after everything was written
        std::filesystem::create_directories(dir / "d/inside");
        WriteBytes(dir / "d.keep", kOld);
        EXPECT_FALSE(Storage::WriteFileAtomic(dir / "d", kNew, error, dir / "d.keep"));
        EXPECT_FALSE(Storage::Exists(dir / "d.tmp"));
        EXPECT_TRUE(std::filesystem::is_directory(dir / "d/inside"));
    }
}

TEST(Storage, AWriteCutShortByAFullDiskLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir / "f";
    WriteBytes(path, kOld);
    // A file size limit makes write() fail part-way, as a full disk would, even for root.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    bool ok = Storage::WriteFileAtomic(path, kNew, error);
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_FALSE(Storage::Exists(path + ".tmp"));
}

TEST(Storage, ReadFileRefusesWhatIsNotAFileOrTooLarge) {
    TempDir dir;
    std::vector<uint8_t> out{'k'};
    std::string error;
    EXPECT_FALSE(Storage::ReadFile(dir / "missing", out, error, 100));
    EXPECT_FALSE(Storage::ReadFile(dir.path(), out, error, 100));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    WriteBytes(dir / "big", kNew);
    EXPECT_FALSE(Storage::ReadFile(dir / "big", out, error, 4999));
    EXPECT_NE(error.find("more than the 4999 allowed"), std::string::npos) << error;
    EXPECT_EQ(out, std::vector<uint8_t>{'k'});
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
