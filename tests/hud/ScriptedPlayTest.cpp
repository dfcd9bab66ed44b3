// Whole attempts played by input scripts (tests/hud/scripts) on small fixture levels
// (tests/hud/levels), through the interface as a player plays them: the first level through
// its tutorials to the level-complete panel and the save it leaves, a continue paid by a
// rewarded house ad watched to its end, and a second failure in one attempt that offers none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/PlayerData.h"
#include "core/SaveFile.h"
#include "hud/Hud.h"
#include "hud/TutorialSc.h"
#include "platform/app/InputScript.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Program.h"
#include "scenes/SceneIndex.h"

namespace sky::test {

namespace {

// Counts the rewarded ads the HUD asks for, on the way to the ad manager that shows them.
struct AdCounter {
    int asked = 0;
    int num = 0;
    Ref<Hud> counted;

    void Wire(Hud& hud) {
        if (counted.get() == &hud) return;
        counted = &hud;
        auto show = hud.adRequests.rewarded;
        hud.adRequests.rewarded = [this, show](int32_t n) {
            ++asked;
            num = n;
            if (show) show(n);
        };
    }
};

struct ScriptedRun {
    Engine engine;
    Options options;
    AdCounter ad;
    // What the run went through, gathered frame by frame.
    int swingSteps = 0;                  // the furthest step the swing tutorial reached
    int coverShownAtFail[2] = {-1, -1};  // per failure: was the spent-continue cover up
    bool continueTouchable[2] = {false, false};
    int failures = 0;

    ScriptedRun(int level, const std::string& script) {
        options.scene = kStoryScene;
        options.level = level;
        options.levelsDir = SKY_HUD_DIR "/levels";
        options.input = SKY_HUD_DIR "/scripts/" + script;
        options.dataDir =
            ::testing::TempDir() + "scripted-" + std::to_string(getpid()) + "-" + script;
        std::filesystem::remove_all(options.dataDir);
        if (level > 0) {
            // A player who has reached `level` and met the coin before.
            PlayerData reached;
            reached.lastLevel = level;
            reached.coinTaken = true;
            std::filesystem::create_directories(options.dataDir);
            const std::vector<uint8_t> bytes = SaveFile::Encode(reached);
            std::ofstream(options.dataDir + "/" + std::string(SaveFile::kFileName),
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        AssembleGame(engine, RunMode::Headless, options);
        std::string error;
        EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
    }

    // Plays the script to its last line (and a second more), watching the panels.
    void Play(int maxFrames = 6000) {
        InputScript& script = *engine.GetSubsystem<InputScript>();
        bool failShown = false;
        int after = 60;
        for (int f = 0; f < maxFrames && after > 0; ++f) {
            Hud* hud = engine.FindObjectOfType<Hud>();
            if (hud) ad.Wire(*hud);
            engine.RunFrame(1.0f / 60.0f);
            ASSERT_EQ(script.failure(), "");
            if (script.finished()) --after;
            hud = engine.FindObjectOfType<Hud>();
            if (!hud) continue;
            for (TutorialSc* t : engine.FindObjectsOfType<TutorialSc>())
                if (t->selectedTuto == TutorialSc::Swing)
                    swingSteps = std::max(swingSteps, t->tutoNum);
            const bool up = hud->levelFail && hud->levelFail->activeInHierarchy();
            if (up && !failShown && failures < 2) {
                coverShownAtFail[failures] = hud->levelFailCntBDis->activeInHierarchy();
                continueTouchable[failures] = Touchable("Hud/LevelFail/Continue");
                ++failures;
            }
            failShown = up;
        }
        EXPECT_TRUE(script.finished()) << "the script did not reach its last line";
    }

    // Whether a touch on the control's middle reaches it.
    bool Touchable(const std::string& path) {
        UiSystem& ui = *engine.GetSubsystem<UiSystem>();
        GameObject* c = FindControl(engine, path);
        UiPlacement at;
        if (!c || !ui.Placement(*c, at)) return false;
        for (GameObject* hit = ui.Raycast(at.ScreenCenter()); hit; hit = hit->parent())
            if (hit == c) return true;
        return false;
    }

    // The save file as another run of the game would find it.
    PlayerData Saved() const {
        std::ifstream in(options.dataDir + "/" + std::string(SaveFile::kFileName),
                         std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        PlayerData data;
        std::string error;
        EXPECT_TRUE(SaveFile::Decode(bytes, data, error)) << error;
        return data;
    }
};

}  // namespace

// A new player's first level: START, the coin's tips, the swing tutorial walked by its
// markers, the finish; the save then holds the unlock, both star coins and the 7 coins.
TEST(ScriptedPlay, FirstLevelThroughItsTutorialsToTheSave) {
    ScriptedRun run(0, "level0-complete.txt");
    run.Play();
    EXPECT_GE(run.swingSteps, 6) << "the markers walk the swing tutorial to its end";
    const PlayerData saved = run.Saved();
    EXPECT_EQ(saved.lastLevel, 1);
    ASSERT_TRUE(saved.coinStars.has_value());
    EXPECT_EQ((*saved.coinStars)[0], 2);
    EXPECT_EQ(saved.coins, 7);
    EXPECT_TRUE(saved.coinTaken);
    EXPECT_EQ(run.ad.asked, 0);
    Hud* hud = run.engine.FindObjectOfType<Hud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->levelText->text, "Level 2") << "NEXT opened the next level";
}

// A fall at the wall, one continue through the house ads' rewarded ad watched to its end,
// the finish.
TEST(ScriptedPlay, AContinueFromARewardedAdCarriesTheAttemptToTheFinish) {
    ScriptedRun run(1, "level1-continue.txt");
    run.Play();
    EXPECT_EQ(run.ad.asked, 1);
    EXPECT_EQ(run.ad.num, 3) << "the story continue's reward";
    ASSERT_EQ(run.failures, 1);
    EXPECT_EQ(run.coverShownAtFail[0], 0);
    EXPECT_TRUE(run.continueTouchable[0]);
    const PlayerData saved = run.Saved();
    EXPECT_EQ(saved.lastLevel, 2);
    EXPECT_EQ(saved.coins, 7) << "one failure still earns both star coins";
    EXPECT_TRUE(saved.jumpTutoShowed);
    // The level given on the command line is the one the HUD set itself up for.
    Hud& hud = *run.engine.FindObjectOfType<Hud>();
    EXPECT_EQ(hud.levelText->text, "Level 2");
    EXPECT_TRUE(run.engine.FindObjectsOfType<TutorialSc>().empty()) << "no swing tutorial";
}

// The continue is spent after one use: the second failure of the attempt covers it.
TEST(ScriptedPlay, TheSecondFailureOfAnAttemptOffersNoContinue) {
    ScriptedRun run(2, "level2-fail-twice.txt");
    run.Play();
    EXPECT_EQ(run.ad.asked, 1);
    ASSERT_EQ(run.failures, 2);
    EXPECT_EQ(run.coverShownAtFail[0], 0);
    EXPECT_TRUE(run.continueTouchable[0]);
    EXPECT_EQ(run.coverShownAtFail[1], 1);
    EXPECT_FALSE(run.continueTouchable[1]) << "the cover takes the touch";
    Hud& hud = *run.engine.FindObjectOfType<Hud>();
    EXPECT_FALSE(hud.isContinued()) << "a retry gives the next attempt its continue";
    EXPECT_EQ(hud.failCounter, 2);
}

}  // namespace sky::test
