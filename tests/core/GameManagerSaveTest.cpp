// The save file on disk as the game manager keeps it: unreadable files kept aside without
// ever blocking a save, a complete file at every moment (also when the game is killed
// mid-save), files that must not be overwritten, things that are not files, oversized
// files, and a second copy of the game on the same data directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "core/AppRun.h"
#include "core/SaveFixtures.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process and returns its exit code (128 + the signal if it died).
// The child starts without the parent's game manager, as a second program would; it
// reports failures on standard error and through its exit code.
int InChild(const std::function<int()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        GameManager::manager = nullptr;
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// For children: false (and the reason on standard error) unless `ok`.
bool Check(bool ok, const std::string& what) {
    if (!ok) std::fprintf(stderr, "child: %s\n", what.c_str());
    return ok;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<uint8_t> Garbage(char c) {
    return std::vector<uint8_t>(50, static_cast<uint8_t>(c));
}

// The names in `dir` that start with "playerInfo.dat.", sorted.
std::set<std::string> Beside(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        if (name.rfind("playerInfo.dat.", 0) == 0) names.insert(name);
    }
    return names;
}

using SaveOnDisk = GameManagerTest;

// Whatever was in the way of keeping a bad file aside before (a stale kept directory, a
// directory in place of the save with a stale kept file beside it), the save goes through,
// the bad thing is kept under a fresh name and nothing older is lost.
TEST_F(SaveOnDisk, KeepingABadFileNeverBlocksASave) {
    struct Layout {
        const char* name;
        std::function<void(const TempDir&)> make;
        const char* keptAs;  // where the bad thing ends up
        std::function<bool(const std::string& kept)> isTheBadThing;
    };
    const Layout layouts[] = {
        {"stale kept directory",
         [](const TempDir& d) {
             fs::create_directories(d / "playerInfo.dat.unreadable/inside");
             WriteBytes(d / "playerInfo.dat", Garbage('x'));
         },
         "playerInfo.dat.unreadable.1",
         [](const std::string& kept) { return ReadBytes(kept) == Garbage('x'); }},
        {"directory in place of the save",
         [](const TempDir& d) {
             fs::create_directories(d / "playerInfo.dat/inside");
             WriteBytes(d / "playerInfo.dat.unreadable", Garbage('o'));
         },
         "playerInfo.dat.unreadable.1",
         [](const std::string& kept) { return fs::is_directory(kept + "/inside"); }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        TempDir d;
        layout.make(d);
        for (int run = 0; run < 2; ++run) {  // and the next run saves as well
            AppRun app(d.path());
            GameManager& m = app.Start();
            m.coins = 100 + run;
            ASSERT_TRUE(m.Save());
            EXPECT_EQ(ReadSave(d / "playerInfo.dat").coins, 100 + run);
        }
        EXPECT_TRUE(layout.isTheBadThing(d / layout.keptAs));
        EXPECT_TRUE(fs::exists(d / "playerInfo.dat.unreadable"));  // the stale one stays
    }
}

TEST_F(SaveOnDisk, OnlyTheNewestFewBadFilesAreKept) {
    for (char c : {'a', 'b', 'c', 'd', 'e'}) {
        WriteBytes(SavePath(), Garbage(c));
        AppRun app(dir.path());
        ASSERT_TRUE(app.Start().Save());
    }
    std::set<char> kept;  // each file is Garbage(c): kept by its letter
    for (const std::string& name : Beside(dir)) {
        ASSERT_EQ(name.rfind("playerInfo.dat.unreadable", 0), 0u) << name;
        std::vector<uint8_t> bytes = ReadBytes(dir / name);
        ASSERT_FALSE(bytes.empty());
        char c = static_cast<char>(bytes[0]);
        EXPECT_TRUE(bytes == Garbage(c)) << name;
        kept.insert(c);
    }
    EXPECT_EQ(kept, (std::set<char>{'c', 'd', 'e'}));
}

// The warning comes when the load fails, so a player who quits before the first save is
// told too; it names the file and the reason, and is the only one.
TEST_F(SaveOnDisk, AFailedLoadWarnsOnceNamingTheFileAndTheReason) {
    std::vector<uint8_t> bad = SaveFile::Encode(SampleRecords()[1]);
    bad.resize(bad.size() / 2);
    WriteBytes(SavePath(), bad);
    AppRun app(dir.path());
    GameManager& m = app.Start();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Contains(warnings[0], SavePath())) << warnings[0];
    EXPECT_TRUE(Contains(warnings[0], m.loadError())) << warnings[0];
    EXPECT_TRUE(Contains(warnings[0], "unexpected end of data")) << warnings[0];
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(ReadBytes(dir / "playerInfo.dat.unreadable"), bad);
}

// Lack of permission is not damage: the file stays where it is, untouched, and the run
// plays on first-run values without saving over it. (As root, the child drops to nobody.)
TEST_F(SaveOnDisk, AFileThatCannotBeOpenedIsNeverOverwritten) {
    std::vector<uint8_t> theirs = SaveFile::Encode(SampleRecords()[1]);
    WriteBytes(SavePath(), theirs);
    ASSERT_EQ(chmod(SavePath().c_str(), geteuid() == 0 ? 0600 : 0000), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    std::vector<std::string>* seen = &warnings;
    int code = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
        AppRun app(dir.path());
        GameManager& m = app.Start();
        bool ok = Check(RecordOf(m) == FirstRun(), "fields are not the first-run values");
        ok &= Check(seen->size() == 1, "not exactly one warning");
        std::string w = seen->empty() ? "" : seen->front();
        ok &= Check(Contains(w, SavePath()) && Contains(w, "Permission denied") &&
                        Contains(w, "not be overwritten"),
                    "warning: " + w);
        m.coins = 1;
        ok &= Check(!m.Save(), "the save went through");
        m.IsMusicOn(false);
        return ok ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    chmod(SavePath().c_str(), 0600);
    EXPECT_EQ(ReadBytes(SavePath()), theirs);
    EXPECT_TRUE(Beside(dir).empty());
}

// Opening a FIFO for reading waits for a writer: the game and savetool must not. The alarm
// turns a hang into a failure.
TEST_F(SaveOnDisk, AFifoInPlaceOfTheSaveNeitherHangsNorBlocksSaving) {
    ASSERT_EQ(mkfifo(SavePath().c_str(), 0644), 0);
    alarm(20);
    AppRun app(dir.path());
    GameManager& m = app.Start();
    alarm(0);
    EXPECT_EQ(RecordOf(m), FirstRun());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Contains(warnings[0], "not a regular file")) << warnings[0];
    m.coins = 9;
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(ReadSave(SavePath()).coins, 9);
}

// A real save is under a kilobyte; a huge file is refused by its size, before a byte of it
// is read.
TEST_F(SaveOnDisk, AFileOverTheSizeLimitIsRefusedBeforeReading) {
    {
        std::vector<uint8_t> head = SaveFile::Encode(SampleRecords()[1]);
        WriteBytes(SavePath(), head);
        fs::resize_file(SavePath(), 16u << 20);
    }
    AppRun app(dir.path());
    GameManager& m = app.Start();
    EXPECT_EQ(RecordOf(m), FirstRun());
    EXPECT_TRUE(Contains(m.loadError(), std::to_string(SaveFile::kMaxFileBytes) + " allowed"))
        << m.loadError();
    EXPECT_LE(SaveFile::kMaxFileBytes, 1u << 16);
}

// Two copies of the game on one data directory: the second says so and plays on without
// saving, so neither damages the other's file.
TEST_F(SaveOnDisk, ASecondCopyOnTheSameDirectoryPlaysWithoutSaving) {
    AppRun first(dir.path());
    GameManager& m = first.Start();
    m.coins = 1;
    ASSERT_TRUE(m.Save());
    std::vector<std::string>* seen = &warnings;
    int code = InChild([&] {
        seen->clear();
        AppRun second(dir.path());
        GameManager& other = second.Start();
        bool ok = Check(seen->size() == 1 && Contains(seen->front(), "already running"),
                        "no warning that the game is already running");
        other.coins = 2;
        ok &= Check(!other.Save(), "the second copy saved");
        return ok ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadSave(SavePath()).coins, 1);
    m.coins = 3;
    EXPECT_TRUE(m.Save());
    EXPECT_EQ(ReadSave(SavePath()).coins, 3);
}

void SetAge(const std::string& path, int secondsAgo) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A crash between writing the new file and renaming it in leaves the newer record complete
// in a temporary file: the next load takes it; incomplete or older ones are ignored, and
// the next save clears them all away.
TEST_F(SaveOnDisk, ACompleteTemporaryFileLeftByACrashIsRecovered) {
    PlayerData record = FirstRun();
    auto write = [&](const std::string& name, int coins, int age, size_t cut = 0) {
        record.coins = coins;
        std::vector<uint8_t> bytes = SaveFile::Encode(record);
        bytes.resize(bytes.size() - cut);
        WriteBytes(dir / name, bytes);
        SetAge(dir / name, age);
    };
    write("playerInfo.dat", 10, 100);
    write("playerInfo.dat.tmp.1234.1", 5, 200);    // older than the save: a leftover
    write("playerInfo.dat.tmp.1234.2", 20, 50);    // the crash's complete file
    write("playerInfo.dat.tmp.1234.3", 30, 0, 9);  // cut short
    {
        AppRun app(dir.path());
        GameManager& m = app.Start();
        EXPECT_EQ(m.coins, 20);
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(ReadSave(SavePath()).coins, 10);  // loading writes nothing
        m.coins = 21;
        ASSERT_TRUE(m.Save());
    }
    EXPECT_EQ(ReadSave(SavePath()).coins, 21);
    EXPECT_TRUE(Beside(dir).empty());

    // Without a save file at all, a complete temporary file is the progress.
    fs::remove(SavePath());
    write("playerInfo.dat.tmp.99.1", 40, 0);
    AppRun app(dir.path());
    EXPECT_EQ(app.Start().coins, 40);
}

// Children save over and over and are killed at random moments; after each kill the file
// is whole and holds the record of the save in flight or the one before it, and a load
// gives one of those two. Every fourth child starts on an unreadable file, so the moments
// of keeping it aside are killed too.
TEST_F(SaveOnDisk, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewRecord) {
    // How long a save takes here, to spread the kills over a few of them.
    auto startup = std::chrono::steady_clock::now();
    double saveMicros = 0;
    {
        AppRun app(dir.path());
        GameManager& m = app.Start();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) m.Save();
        saveMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count() /
            10;
    }
    std::mt19937 random(20261224);
    std::uniform_real_distribution<double> delay(0.0, 4.0 * saveMicros);
    const std::vector<uint8_t> bad = Garbage('z');
    auto load = [&] {
        AppRun app(dir.path());
        return app.Start().coins;
    };
    int32_t next = 1;
    std::optional<int32_t> onDisk = FirstRun().coins;  // in the file; empty: the bad file
    int32_t progress = load();                         // what a load gives
    int trials = 0, killedMidSave = 0;
    for (; trials < 300; ++trials) {
        if (std::chrono::steady_clock::now() - startup > std::chrono::seconds(3) && trials >= 60)
            break;
        if (trials % 4 == 3) {
            WriteBytes(dir / "bad.tmp", bad);
            fs::rename(dir / "bad.tmp", SavePath());
            onDisk.reset();
            progress = load();
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int32_t first = next;
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            GameManager::manager = nullptr;
            AppRun app(dir.path());
            GameManager& m = app.Start();
            for (int32_t k = first;; ++k) {
                m.coins = k;
                if (write(fds[1], &k, sizeof k) != sizeof k) _exit(2);
                m.Save();
            }
        }
        close(fds[1]);
        int32_t announced = 0;
        ASSERT_EQ(read(fds[0], &announced, sizeof announced),
                  static_cast<ssize_t>(sizeof announced));
        std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        for (int32_t k; read(fds[0], &k, sizeof k) == sizeof k;) announced = k;
        close(fds[0]);

        // In flight: save `announced`. Before it: save `announced - 1`, or what the child
        // started from.
        bool firstSave = announced == first;
        struct stat st {};
        ASSERT_EQ(lstat(SavePath().c_str(), &st), 0) << "no save file, trial " << trials;
        ASSERT_TRUE(S_ISREG(st.st_mode));
        std::vector<uint8_t> bytes = ReadBytes(SavePath());
        std::optional<int32_t> found;
        PlayerData d;
        std::string error;
        if (SaveFile::Decode(bytes, d, error))
            found = d.coins;
        else
            ASSERT_EQ(bytes, bad) << "a damaged save, trial " << trials << ": " << error;
        std::set<std::optional<int32_t>> inFile{announced, firstSave ? onDisk : announced - 1};
        ASSERT_TRUE(inFile.count(found))
            << "trial " << trials << " found " << (found ? std::to_string(*found) : "the bad file")
            << " after save " << announced;
        int32_t loaded = load();
        std::set<int32_t> inLoad{announced, firstSave ? progress : announced - 1};
        ASSERT_TRUE(inLoad.count(loaded))
            << "trial " << trials << " loaded " << loaded << " after save " << announced;
        killedMidSave += found != std::optional<int32_t>(announced);
        onDisk = found;
        progress = loaded;
        next = announced + 1;
    }
    RecordProperty("trials", trials);
    RecordProperty("killedMidSave", killedMidSave);
    std::printf("%d kills, %d of them before the save in flight was in place\n", trials,
                killedMidSave);
}

}  // namespace
}  // namespace sky::test
