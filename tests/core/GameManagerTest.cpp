#include <gtest/gtest.h>

#include <filesystem>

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

// Stands in for the ad manager, which keeps itself through scene loads as the game manager does.
struct AdProbe : Component {
    void OnCreate() override { engine().MarkPersistent(gameObject()); }
};

// One run of the app: an engine with the services the manager uses, a main menu that holds
// the manager, and a level scene to go to and come back from.
class AppRun {
  public:
    explicit AppRun(const std::string& dataDir) {
        device = &engine.AddSubsystem(std::make_unique<Device>());
        mixer = &engine.AddSubsystem(std::make_unique<AudioMixer>());
        mixer->Expose("musVol", 0.0f);
        mixer->Expose("fxVol", 0.0f);
        engine.AddSubsystem(std::make_unique<Storage>(dataDir));
        engine.templates().Define(kAdManagerTemplate,
                                  [](GameObject& root) { root.AddComponent<AdProbe>(); });
        engine.RegisterScene(0, [](Engine& e) {
            AddGameManager(e);
            e.CreateObject("Main Menu");
        });
        engine.RegisterScene(1, [](Engine& e) { e.CreateObject("Level"); });
    }
    GameManager& Start() {
        engine.LoadSceneNow(0);
        engine.RunFrame(0.02f);
        return *GameManager::manager;
    }
    float Volume(const char* name) const {
        float db = 0;
        EXPECT_TRUE(mixer->GetFloat(name, db));
        return db;
    }
    int AdManagers() const { return static_cast<int>(engine.FindObjectsOfType<AdProbe>().size()); }

    Engine engine;
    Device* device;
    AudioMixer* mixer;
};

PlayerData RecordOf(const GameManager& m) {
    PlayerData d;
    d.lastLevel = m.lastLevel;
    d.totalLevelNum = m.totalLevelNum;
    d.selectedChar = m.selectedChar;
    d.coins = m.coins;
    d.highScore = m.highScore;
    d.polisOutfit = m.polisOutfit;
    d.ghostOutfit = m.ghostOutfit;
    d.lightOutfit = m.lightOutfit;
    d.userAge = m.userAge;
    d.fightTutoShowed = m.fightTutoShowed;
    d.jumpTutoShowed = m.jumpTutoShowed;
    d.firstTimeGeted = m.firstTimeGeted;
    d.comeBackGeted = m.comeBackGeted;
    d.isRated = m.isRated;
    d.ageGeted = m.ageGeted;
    d.fxOn = m.fxOn;
    d.musicOn = m.musicOn;
    d.lockG = m.lockG;
    d.lockL = m.lockL;
    d.noAds = m.noAds;
    d.flyTaken = m.flyTaken;
    d.shieldTaken = m.shieldTaken;
    d.coinTaken = m.coinTaken;
    d.coilSTaken = m.coilSTaken;
    d.pizzaTaken = m.pizzaTaken;
    d.coinStars = m.coinStars;
    d.policePowers = m.policePowers;
    d.ghostPowers = m.ghostPowers;
    d.lightPowers = m.lightPowers;
    d.ups = m.ups;
    d.polisOuts = m.polisOuts;
    d.ghostOuts = m.ghostOuts;
    d.lightOuts = m.lightOuts;
    d.firstOpenTime = m.firstOpenTime;
    return d;
}

PlayerData FirstRun() {
    Engine engine;
    GameManager m;
    ConfigureGameManager(m, engine);
    return RecordOf(m);
}

PlayerData ReadSave(const std::string& path) {
    PlayerData d;
    std::string error;
    EXPECT_TRUE(SaveFile::Decode(ReadBytes(path), d, error)) << error;
    return d;
}

class GameManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        SetLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Warning) warnings.push_back(line);
        });
    }
    void TearDown() override { SetLogSink({}); }
    std::string SavePath() const { return dir / "playerInfo.dat"; }

    TempDir dir;
    std::vector<std::string> warnings;
};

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
    for (int i = 0; i < 10; ++i) run.engine.RunFrame(0.02f);
    EXPECT_FALSE(Storage::Exists(SavePath()));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GameManagerTest, ReloadingTheMenuKeepsOneManagerWithItsProgressAndOneAdManager) {
    AppRun run(dir.path());
    GameManager& first = run.Start();
    first.coins = 777;
    first.selectedLevel = 5;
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

TEST_F(GameManagerTest, MixerValuesAtStartAndAfterTheSwitches) {
    struct Case {
        bool musicOn, fxOn;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.musicOn << " fx " << c.fxOn);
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

TEST_F(GameManagerTest, SaveThenLoadGivesBackEveryStoredField) {
    PlayerData progress = SampleRecords()[1];
    {
        AppRun run(dir.path());
        GameManager& m = run.Start();
        m.lastLevel = progress.lastLevel;
        m.totalLevelNum = progress.totalLevelNum;
        m.selectedChar = progress.selectedChar;
        m.coins = progress.coins;
        m.highScore = progress.highScore;
        m.polisOutfit = progress.polisOutfit;
        m.ghostOutfit = progress.ghostOutfit;
        m.lightOutfit = progress.lightOutfit;
        m.userAge = progress.userAge;
        m.fightTutoShowed = progress.fightTutoShowed;
        m.jumpTutoShowed = progress.jumpTutoShowed;
        m.firstTimeGeted = progress.firstTimeGeted;
        m.comeBackGeted = progress.comeBackGeted;
        m.isRated = progress.isRated;
        m.ageGeted = progress.ageGeted;
        m.fxOn = progress.fxOn;
        m.musicOn = progress.musicOn;
        m.lockG = progress.lockG;
        m.lockL = progress.lockL;
        m.noAds = progress.noAds;
        m.flyTaken = progress.flyTaken;
        m.shieldTaken = progress.shieldTaken;
        m.coinTaken = progress.coinTaken;
        m.coilSTaken = progress.coilSTaken;
        m.pizzaTaken = progress.pizzaTaken;
        m.coinStars = *progress.coinStars;
        m.coinStars.resize(40, 1);  // longer than the scene data's: kept whole
        m.policePowers = *progress.policePowers;
        m.ghostPowers = *progress.ghostPowers;
        m.lightPowers = *progress.lightPowers;
        m.ups = *progress.ups;
        m.polisOuts = *progress.polisOuts;
        m.ghostOuts = *progress.ghostOuts;
        m.lightOuts = *progress.lightOuts;
        m.firstOpenTime = DateTime::FromLocal(run.device->LocalNow());
        m.lastMusic = 1;
        ASSERT_TRUE(m.Save());
        progress = RecordOf(m);
    }
    EXPECT_EQ(progress.firstOpenTime.kind, DateTime::Local);
    AppRun run(dir.path());
    GameManager& m = run.Start();
    EXPECT_EQ(RecordOf(m), progress);
    EXPECT_EQ(m.coinStars.size(), 40u);
    EXPECT_EQ(m.selectedLevel, progress.lastLevel);  // from the start, not the file
    EXPECT_EQ(m.lastMusic, 0);                       // never stored
    EXPECT_EQ(m.mixer, run.mixer);
    EXPECT_EQ(m.admobP, run.engine.templates().Find(kAdManagerTemplate));
    EXPECT_TRUE(m.loadError().empty());
}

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

struct Unreadable {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    friend void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }
};

class GameManagerUnreadable : public GameManagerTest,
                              public testing::WithParamInterface<Unreadable> {};

TEST_P(GameManagerUnreadable, FileIsRejectedWholeAndKeptAsideAtTheFirstSave) {
    std::vector<uint8_t> bad = GetParam().bytes();
    WriteBytes(SavePath(), bad);
    WriteBytes(dir / "playerInfo.dat.unreadable", {'o', 'l', 'd'});
    AppRun run(dir.path());
    GameManager& m = run.Start();
    EXPECT_EQ(RecordOf(m), FirstRun());
    EXPECT_FALSE(m.loadError().empty());
    for (int i = 0; i < 5; ++i) run.engine.RunFrame(0.02f);
    EXPECT_EQ(ReadBytes(SavePath()), bad);  // untouched until a save replaces it
    EXPECT_TRUE(warnings.empty());

    m.IsFxOn(false);
    EXPECT_FALSE(ReadSave(SavePath()).fxOn);
    EXPECT_EQ(ReadBytes(dir / "playerInfo.dat.unreadable"), bad);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("playerInfo.dat.unreadable"), std::string::npos) << warnings[0];

    m.IsFxOn(true);  // the kept file is kept once, not replaced by the good one
    EXPECT_EQ(ReadBytes(dir / "playerInfo.dat.unreadable"), bad);
    EXPECT_EQ(warnings.size(), 1u);
}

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
    // Something in the way of the temporary file makes every write fail, even for root.
    std::filesystem::create_directory(dir / "playerInfo.dat.tmp");
    EXPECT_FALSE(m.Save());
    EXPECT_EQ(ReadBytes(SavePath()), before);
    EXPECT_EQ(RecordOf(m), fields);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Progress not saved"), std::string::npos);

    m.IsMusicOn(false);  // the switch still works; only its save is lost
    EXPECT_FALSE(m.musicOn);
    EXPECT_EQ(ReadBytes(SavePath()), before);
}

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
