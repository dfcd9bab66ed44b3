/*
 * Drives the game manager through whole runs of the app on a temporary data directory and checks
 * its fields, its save file, the mixer and the collected warnings. A typical test puts bytes at
 * the save path, starts an AppRun, acts on the manager it returns, then reads the file back or
 * starts a second run. FirstRun() is the yardstick for values that no file has touched, and
 * RecordOf() turns a live manager into a record that can be compared whole. Runs on one directory
 * follow each other, each ending with its scope before the next starts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/AppRun.h"
#include "core/GameManager.h"
#include "core/SaveFile.h"
#include "core/SaveFixtures.h"
#include "core/TempDir.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"
#include "scenes/GameManagerData.h"

namespace sky::test {
namespace {

// FirstRun() configures a bare manager without loading a scene or a file, so equality here shows
// that the start itself changed no stored field.
TEST_F(GameManagerTest, FirstRunKeepsSceneDataWritesNothingAndKeepsTheScreenAwake) {
    AppRun run(dir.path());
    GameManager& m = run.Start();
    PlayerData first = FirstRun();
    EXPECT_EQ(RecordOf(m), first);
    EXPECT_EQ(first.coinStars->size(), 33u);
    EXPECT_EQ(first.ups->size(), 6u);
    EXPECT_EQ(*first.polisOuts, (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_TRUE(first.musicOn && first.fxOn && first.lockG && first.lockL);
    EXPECT_TRUE(run.device->neverSleep());
    EXPECT_EQ(run.AdManagers(), 1);
    // Ten idle frames give an unrequested save the time to show up; with no file yet, the missing
    // one must not count as a failed load and warn.
    for (int i = 0; i < 10; ++i) run.engine.RunFrame(0.02f);
    EXPECT_FALSE(Storage::Exists(SavePath()));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GameManagerTest, ReloadingTheMenuKeepsOneManagerWithItsProgressAndOneAdManager) {
    AppRun run(dir.path());
    GameManager& first = run.Start();
    first.coins = 777;
    first.selectedLevel = 5;
    // Scene 0 adds a game manager each time it is built, so with the start this route makes three,
    // and the two later ones must give way to the first. Its progress and its address both have to
    // survive.
    for (int scene : {1, 0, 1, 0}) {
        run.engine.LoadScene(scene);
        run.engine.RunFrame(0.02f);
        run.engine.RunFrame(0.02f);
    }
    auto managers = run.engine.FindObjectsOfType<GameManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first);
    EXPECT_EQ(GameManager::manager.get(), &first);
    EXPECT_EQ(first.coins, 777);
    EXPECT_EQ(first.selectedLevel, 5);  // the start ran once: no reset to lastLevel
    EXPECT_EQ(run.AdManagers(), 1);
    EXPECT_NE(run.engine.FindObject("Main Menu"), nullptr);
}

// A start sets a switched-on channel to 1 and a later switch sets it to 3, while off is -80 in
// both cases. AppRun exposes both parameters at 0, so none of these values can be left over from
// the mixer's setup.
TEST_F(GameManagerTest, MixerValuesAtStartAndAfterTheSwitches) {
    struct Case {
        bool musicOn, fxOn;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.musicOn << " fx " << c.fxOn);
        // Each round overwrites the file of the round before, so the switches at the start come
        // from this case's record alone.
        PlayerData saved = FirstRun();
        saved.musicOn = c.musicOn;
        saved.fxOn = c.fxOn;
        std::string error;
        ASSERT_TRUE(Storage::WriteFileAtomic(SavePath(), SaveFile::Encode(saved), error));
        AppRun run(dir.path());
        GameManager& m = run.Start();
        EXPECT_EQ(run.Volume("musVol"), c.musicOn ? 1.0f : -80.0f);
        EXPECT_EQ(run.Volume("fxVol"), c.fxOn ? 1.0f : -80.0f);
        // The check boxes pass the opposite of the current switch, twice.
        m.IsMusicOn(!m.musicOn);
        // Two flips bring music back to its stored state but through the switch: on goes to -80
        // and then 3, off goes to 3 and then -80. The effects flip once, so they end opposite to
        // the case.
        m.IsMusicOn(!m.musicOn);
        m.IsFxOn(!m.fxOn);
        EXPECT_EQ(run.Volume("musVol"), c.musicOn ? 3.0f : -80.0f);
        EXPECT_EQ(run.Volume("fxVol"), c.fxOn ? -80.0f : 3.0f);
        EXPECT_EQ(m.fxOn, !c.fxOn);
    }
}

TEST_F(GameManagerTest, EachSwitchSavesAtOnce) {
    AppRun run(dir.path());
    GameManager& m = run.Start();
    m.coins = 12;  // unsaved progress goes along with the switch
    // No frame runs between a switch and the read of the file, so the save has to happen inside
    // the call.
    m.IsMusicOn(false);
    PlayerData saved = ReadSave(SavePath());
    EXPECT_FALSE(saved.musicOn);
    EXPECT_TRUE(saved.fxOn);
    EXPECT_EQ(saved.coins, 12);
    m.IsFxOn(false);
    EXPECT_FALSE(ReadSave(SavePath()).fxOn);
    m.IsMusicOn(true);
    EXPECT_TRUE(ReadSave(SavePath()).musicOn);
}

// A value unlike `v`, for each kind of stored field.
int32_t Changed(int32_t v) {
    return v + 7;
}
bool Changed(bool v) {
    return !v;
}
DateTime Changed(DateTime v) {
    return {v.ticks + 638451255670000000, DateTime::Local};
}
// The int32_t and bool overloads must stand above this template: built-in types get no
// argument-dependent lookup, so later overloads would not be found.
template <class T>
std::vector<T> Changed(std::vector<T> v) {
    // Indexing a vector<bool> gives a proxy object; the cast makes the element type pick the
    // overload.
    for (size_t i = 0; i < v.size(); ++i) v[i] = Changed(static_cast<T>(v[i]));
    // Growing comes after the loop, or the filler would be changed twice and a bool would flip
    // back to false. For coinStars, 33 entries become 40, the last seven holding 7.
    v.resize(v.size() + 7, Changed(T{}));  // longer than the scene data's: kept whole
    return v;
}

// Every stored field is changed, saved and loaded by the same member list that saving and
// loading walk; that list is checked against the record's members when it compiles.
TEST_F(GameManagerTest, SaveThenLoadGivesBackEveryStoredField) {
    PlayerData progress;
    {
        // The inner scope ends the first run before the second opens the same directory, since a
        // copy still running there would keep the second from saving.
        AppRun run(dir.path());
        GameManager& m = run.Start();
        const PlayerData first = RecordOf(m);
#define SKY_CHANGE(name) m.name = Changed(m.name);
        SKY_PLAYER_DATA_MEMBERS(SKY_CHANGE)
#undef SKY_CHANGE
        m.firstOpenTime = DateTime::FromLocal(run.device->LocalNow());
        m.lastMusic = 1;
        ASSERT_TRUE(m.Save());
        progress = RecordOf(m);
// Proves that each field really left its first-run value; one that had not would pass the
// comparison below even if it were never stored.
#define SKY_DIFFERS(name) EXPECT_FALSE(progress.name == first.name) << #name;
        SKY_PLAYER_DATA_MEMBERS(SKY_DIFFERS)
#undef SKY_DIFFERS
    }
    EXPECT_EQ(progress.firstOpenTime.kind, DateTime::Local);
    AppRun run(dir.path());
    GameManager& m = run.Start();
    EXPECT_EQ(RecordOf(m), progress);
    EXPECT_EQ(m.coinStars.size(), 40u);
    EXPECT_EQ(m.selectedLevel, progress.lastLevel);  // from the start, not the file
    EXPECT_EQ(m.lastMusic, 0);                       // never stored
    // The mixer and the ad template belong to the engine of the run, so they must point into the
    // second one.
    EXPECT_EQ(m.mixer, run.mixer);
    EXPECT_EQ(m.admobP, run.engine.templates().Find(kAdManagerTemplate));
    EXPECT_TRUE(m.loadError().empty());
}

// Stored entries win and only the missing tail comes from the first-run values. The first entry of
// polisOuts is true on a first run but stays false here because the file says so, while the three
// stored stars are followed by thirty zeros.
TEST_F(GameManagerTest, ShortOrAbsentStoredArraysArePaddedWithFirstRunValues) {
    PlayerData saved = FirstRun();
    saved.coinStars = std::vector<int32_t>{2, 2, 1};
    saved.policePowers = std::vector<int32_t>{2};
    saved.ghostPowers.reset();
    saved.ups = std::vector<bool>{true, true, true, true, true, true, true, true};
    saved.polisOuts = std::vector<bool>{false, true};
    std::string error;
    ASSERT_TRUE(Storage::WriteFileAtomic(SavePath(), SaveFile::Encode(saved), error));
    AppRun run(dir.path());
    GameManager& m = run.Start();
    std::vector<int32_t> stars(33, 0);
    stars[0] = stars[1] = 2;
    stars[2] = 1;
    EXPECT_EQ(m.coinStars, stars);
    EXPECT_EQ(m.policePowers, (std::vector<int32_t>{2, 0, 0, 0}));
    EXPECT_EQ(m.ghostPowers, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(m.ups.size(), 8u);  // longer: kept whole
    EXPECT_EQ(m.polisOuts, (std::vector<bool>{false, true, false, false, false, false}));
}

// One bad file: a label for the test's name and a function that builds the bytes when the test
// runs. PrintTo makes a failure show the label instead of raw bytes.
struct Unreadable {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    friend void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }
};

class GameManagerUnreadable : public GameManagerTest,
                              public testing::WithParamInterface<Unreadable> {};

// Rejected whole means that no field keeps a value decoded before the error, hence the comparison
// with the entire first-run record.
TEST_P(GameManagerUnreadable, FileIsRejectedWholeAndKeptAsideAtTheFirstSave) {
    std::vector<uint8_t> bad = GetParam().bytes();
    WriteBytes(SavePath(), bad);
    WriteBytes(dir / "playerInfo.dat.unreadable", {'o', 'l', 'd'});  // kept by an earlier run
    AppRun run(dir.path());
    GameManager& m = run.Start();
    EXPECT_EQ(RecordOf(m), FirstRun());
    EXPECT_FALSE(m.loadError().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(SavePath()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(m.loadError()), std::string::npos) << warnings[0];
    for (int i = 0; i < 5; ++i) run.engine.RunFrame(0.02f);
    EXPECT_EQ(ReadBytes(SavePath()), bad);  // untouched until a save replaces it

    // The switch triggers the first save, which must move the bad file aside before the new one
    // takes its place. The plain name is already taken, so it lands under ".1".
    m.IsFxOn(false);
    EXPECT_FALSE(ReadSave(SavePath()).fxOn);
    EXPECT_EQ(ReadBytes(dir / "playerInfo.dat.unreadable.1"), bad);
    EXPECT_EQ(ReadBytes(dir / "playerInfo.dat.unreadable"), (std::vector<uint8_t>{'o', 'l', 'd'}));

    m.IsFxOn(true);  // the bad file is kept once, not the good one after it
    EXPECT_FALSE(Storage::Exists(dir / "playerInfo.dat.unreadable.2"));
    EXPECT_EQ(warnings.size(), 1u);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, GameManagerUnreadable,
    testing::Values(Unreadable{"Truncated",
                               [] {
                                   auto b = SaveFile::Encode(SampleRecords()[1]);
                                   b.resize(b.size() - 20);
                                   return b;
                               }},
                    Unreadable{"Damaged",
                               [] {
                                   auto b = SaveFile::Encode(SampleRecords()[1]);
                                   b[150] ^= 0xff;  // inside the member names
                                   return b;
                               }},
                    Unreadable{"AnotherClass",
                               [] {
                                   auto b = SaveFile::Encode(SampleRecords()[1]);
                                   // Changing one letter of the class name keeps every length in
                                   // the stream intact, so the file is refused for its class and
                                   // not for its structure.
                                   auto at =
                                       std::search(b.begin(), b.end(), SaveFile::kClassName.begin(),
                                                   SaveFile::kClassName.end());
                                   *at = 'Q';
                                   return b;
                               }},
                    Unreadable{
                        "NotAStream",
                        [] { return std::vector<uint8_t>{'{', '"', 'c', '"', ':', '1', '}'}; }},
                    Unreadable{"Empty", [] { return std::vector<uint8_t>{}; }}),
    [](const testing::TestParamInfo<Unreadable>& info) { return info.param.name; });

TEST_F(GameManagerTest, AFailingWriteLeavesTheOldFileAndTheFields) {
    PlayerData saved = SampleRecords()[1];
    std::string error;
    ASSERT_TRUE(Storage::WriteFileAtomic(SavePath(), SaveFile::Encode(saved), error));
    std::vector<uint8_t> before = ReadBytes(SavePath());
    AppRun run(dir.path());
    GameManager& m = run.Start();
    PlayerData fields = RecordOf(m);
    // Set only after the good file is written and loaded, because that write would exceed the
    // limit as well.
    FileSizeLimit full(100);  // a disk full after 100 bytes
    EXPECT_FALSE(m.Save());
    EXPECT_EQ(ReadBytes(SavePath()), before);
    EXPECT_EQ(RecordOf(m), fields);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Progress not saved"), std::string::npos);

    m.IsMusicOn(false);  // the switch still works; only its save is lost
    EXPECT_FALSE(m.musicOn);
    EXPECT_EQ(ReadBytes(SavePath()), before);
    // Neither failed save may leave its partly written temporary file beside the real one.
    EXPECT_TRUE(Storage::LeftoverTemporaries(SavePath(), false).empty());
}

// A regular file stands where a parent directory is needed, so the data directory cannot be
// created. The game still starts on first-run values, the save reports failure, and the file in
// the way keeps its content.
TEST_F(GameManagerTest, ADataDirectoryUnderAFileFailsCleanly) {
    WriteBytes(dir / "file", {'x'});
    AppRun run(dir / "file/skyswing");
    GameManager& m = run.Start();
    EXPECT_EQ(RecordOf(m), FirstRun());
    EXPECT_FALSE(m.Save());
    EXPECT_EQ(ReadBytes(dir / "file"), std::vector<uint8_t>{'x'});
}

}  // namespace
}  // namespace sky::test
