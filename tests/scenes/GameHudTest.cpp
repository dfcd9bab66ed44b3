// The game's own interface in a headless story scene: the controls' sizes and places on a
// small phone, the tutorials' steps, the pause, and the endless panel's operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/GameManager.h"
#include "hud/Hud.h"
#include "hud/TutorialSc.h"
#include "level/PlayManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "player/FlyControlBut.h"
#include "player/PowerButton.h"
#include "player/Spider.h"
#include "scenes/GameHud.h"
#include "scenes/LevelFile.h"
#include "scenes/Program.h"
#include "scenes/SceneChecks.h"
#include "scenes/SceneIndex.h"

namespace sky::test {

namespace {

struct Game {
    Engine engine;
    Hud* hud = nullptr;
    GameManager* gm = nullptr;

    explicit Game(int level, bool tutorialsSeen = true) {
        Options options;
        options.scene = kStoryScene;
        options.level = level;
        // Every level plays the first level's street: the HUD only cares about its number.
        // Each test process has its own folders: ctest runs these tests side by side.
        const std::string own = ::testing::TempDir() + "game-hud-" + std::to_string(getpid());
        options.levelsDir = own + "-levels";
        std::filesystem::create_directories(options.levelsDir);
        std::filesystem::copy_file(LevelFilePath(SKY_LEVELS_DIR, 0),
                                   LevelFilePath(options.levelsDir, level),
                                   std::filesystem::copy_options::overwrite_existing);
        static int runs = 0;
        options.dataDir = own + "-save-" + std::to_string(++runs);
        std::filesystem::remove_all(options.dataDir);
        AssembleGame(engine, RunMode::Headless, options);
        std::string error;
        EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
        // A player who has reached `level`, and who has seen the tutorials unless asked:
        // the scene opens again for them, as it does coming from the menu.
        gm = GameManager::manager.get();
        gm->selectedLevel = gm->lastLevel = level;
        if (tutorialsSeen)
            gm->flyTaken = gm->coinTaken = gm->coilSTaken = gm->pizzaTaken = gm->jumpTutoShowed =
                true;
        engine.LoadSceneNow(kStoryScene);
        Frames(2);
        hud = engine.FindObjectOfType<Hud>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    UiSystem& ui() { return *engine.GetSubsystem<UiSystem>(); }
    void Tap(GameObject& control) {
        UiPlacement at;
        ASSERT_TRUE(ui().Placement(control, at)) << control.name;
        ui().PointerDown(1, at.ScreenCenter());
        ui().PointerUp(1, at.ScreenCenter());
        Frames(1);
    }
    std::vector<TutorialSc*> Tutorials() { return engine.FindObjectsOfType<TutorialSc>(); }
};

struct ScreenRect {
    std::string name;
    Vec2 min, max;
};

// Every control a thumb can reach now: a button or touch control that is shown and that a
// touch on its middle reaches (a panel over it takes the touch instead).
std::vector<ScreenRect> ThumbControls(Engine& engine, UiSystem& ui) {
    std::vector<GameObject*> controls;
    for (Button* b : engine.FindObjectsOfType<Button>()) controls.push_back(&b->gameObject());
    for (PowerButton* b : engine.FindObjectsOfType<PowerButton>())
        controls.push_back(&b->gameObject());
    for (FlyControlBut* b : engine.FindObjectsOfType<FlyControlBut>())
        controls.push_back(&b->gameObject());
    std::sort(controls.begin(), controls.end());
    controls.erase(std::unique(controls.begin(), controls.end()), controls.end());
    std::vector<ScreenRect> out;
    for (GameObject* c : controls) {
        UiPlacement at;
        if (!ui.Placement(*c, at)) continue;
        GameObject* hit = ui.Raycast(at.ScreenCenter());
        while (hit && hit != c) hit = hit->parent();
        if (!hit) continue;
        Vec2 corners[4];
        at.Corners(corners);
        ScreenRect r{c->name, corners[0], corners[0]};
        for (const Vec2& p : corners) {
            r.min = glm::min(r.min, p);
            r.max = glm::max(r.max, p);
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace

// On a 844x390 phone page every control a thumb uses is at least 48 pixels each way and
// none overlaps another, in play, in flight, paused, under every end panel and under a
// tutorial's tip.
TEST(GameHudLayout, ThumbControlsAreBigAndApartOnASmallPhone) {
    Game g(1);
    g.ui().SetScreenSize(844, 390);
    Hud& h = *g.hud;
    struct State {
        const char* name;
        std::function<void()> enter, leave;
    };
    auto showing = [](Ref<GameObject>& o) { return [&o] { o->SetActive(true); }; };
    auto hiding = [](Ref<GameObject>& o) { return [&o] { o->SetActive(false); }; };
    const std::vector<State> states = {
        {"start panel", [] {}, [] {}},
        {"play",
         [&] {
             h.startLevel->SetActive(false);
             h.ShowJumpButton(true);
         },
         [] {}},
        {"flying", showing(h.flyPanel), hiding(h.flyPanel)},
        {"flying with jump", [&] { h.flyPanel->SetActive(true); }, hiding(h.flyPanel)},
        {"paused", showing(h.pauseMenu), hiding(h.pauseMenu)},
        {"failed", showing(h.levelFail), hiding(h.levelFail)},
        {"failed, continue used",
         [&] {
             h.levelFail->SetActive(true);
             h.levelFailCntBDis->SetActive(true);
         },
         hiding(h.levelFail)},
        {"complete",
         [&] {
             h.nextPanel->SetActive(true);
             h.nextPanel->FindChild("Next")->SetActive(true);
         },
         hiding(h.nextPanel)},
        {"rival won", showing(h.youLoseP), hiding(h.youLoseP)},
        {"endless fail", showing(h.arcFail), hiding(h.arcFail)},
        {"endless over", showing(h.arcOver), hiding(h.arcOver)},
        {"rate panel",
         [&] {
             h.nextPanel->SetActive(true);
             g.engine.Spawn(*h.rateUsPAndroid);
             g.Frames(1);
         },
         [&] {
             for (const auto& r : g.engine.roots())
                 if (r && r->name == kRatePanelTemplate) g.engine.Remove(*r);
             h.nextPanel->SetActive(false);
             g.Frames(1);
         }},
        {"tutorial tip",
         [&] {
             h.TutorialStart(TutorialSc::Coin);
             g.Frames(1);
         },
         [] {}},
    };
    const float minSide = 48.0f;
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        const std::vector<ScreenRect> rects = ThumbControls(g.engine, g.ui());
        EXPECT_FALSE(rects.empty());
        for (size_t i = 0; i < rects.size(); ++i) {
            const Vec2 size = rects[i].max - rects[i].min;
            EXPECT_GE(std::min(size.x, size.y), minSide) << rects[i].name;
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Vec2 lo = glm::max(rects[i].min, rects[j].min);
                const Vec2 hi = glm::min(rects[i].max, rects[j].max);
                EXPECT_FALSE(lo.x < hi.x && lo.y < hi.y)
                    << rects[i].name << " overlaps " << rects[j].name;
            }
        }
        s.leave();
    }
}

// The first coin: frozen with coin tip 0, three presses of NEXT show tips 1 and 2, then the
// overlay closes, play resumes and the flag is kept.
TEST(GameHudTutorial, CoinTipsFreezeStepAndEndForGood) {
    Game g(1);
    g.gm->coinTaken = false;
    g.hud->TutorialStart(TutorialSc::Coin);
    g.Frames(1);
    ASSERT_EQ(g.Tutorials().size(), 1u);
    TutorialSc& t = *g.Tutorials()[0];
    EXPECT_EQ(g.engine.time.timeScale, 0.0f);
    GameObject& next = *t.gameObject().FindChild("TipBox/Next");
    for (int tip = 0; tip < 3; ++tip) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t.coinTipTexts[static_cast<size_t>(k)]->activeSelf(), k == tip) << tip;
        g.Tap(next);
    }
    g.Frames(1);
    EXPECT_TRUE(g.Tutorials().empty());
    EXPECT_EQ(g.engine.time.timeScale, 1.0f);
    EXPECT_TRUE(g.gm->coinTaken);
}

// Every tutorial that freezes the game walks its tips one per NEXT, then closes, lets the game
// run and keeps its flag in the save.
TEST(GameHudTutorial, EachFreezingTutorialStepsThroughItsTipsOnce) {
    struct Case {
        int num;
        size_t tips;
        bool GameManager::*flag;
    };
    const std::vector<Case> cases = {{TutorialSc::Fly, 4, &GameManager::flyTaken},
                                     {TutorialSc::Shield, 2, &GameManager::shieldTaken},
                                     {TutorialSc::Coil, 2, &GameManager::coilSTaken},
                                     {TutorialSc::Pizza, 3, &GameManager::pizzaTaken}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        Game g(1);
        g.gm->*c.flag = false;
        g.hud->TutorialStart(c.num);
        g.Frames(1);
        ASSERT_EQ(g.Tutorials().size(), 1u);
        TutorialSc& t = *g.Tutorials()[0];
        const std::vector<std::vector<Ref<GameObject>> TutorialSc::*> lists = {
            nullptr,
            &TutorialSc::flyTipTexts,
            nullptr,
            &TutorialSc::shieldTipTexts,
            &TutorialSc::coilTipTexts,
            &TutorialSc::pizzaTipTexts};
        const auto& tips = t.*lists[static_cast<size_t>(c.num)];
        ASSERT_GE(tips.size(), c.tips);
        GameObject& next = *t.gameObject().FindChild("TipBox/Next");
        for (size_t tip = 0; tip < c.tips; ++tip) {
            EXPECT_EQ(g.engine.time.timeScale, 0.0f);
            for (size_t k = 0; k < c.tips; ++k) EXPECT_EQ(tips[k]->activeSelf(), k == tip) << tip;
            g.Tap(next);
        }
        g.Frames(1);
        EXPECT_TRUE(g.Tutorials().empty());
        EXPECT_EQ(g.engine.time.timeScale, 1.0f);
        g.gm->*c.flag = false;
        g.gm->Load();
        EXPECT_TRUE(g.gm->*c.flag) << "kept in the save";
    }
}

// The jump button is shown and hidden again and again in the second level before its
// tutorial ends: one overlay comes up, not one per call, and two presses end it.
TEST(GameHudTutorial, JumpTutorialComesUpOnceHoweverOftenTheButtonChanges) {
    Game g(1);
    g.gm->jumpTutoShowed = false;
    for (bool on : {true, false, true, true}) g.hud->ShowJumpButton(on);
    g.Frames(1);
    ASSERT_EQ(g.Tutorials().size(), 1u);
    TutorialSc& t = *g.Tutorials()[0];
    EXPECT_TRUE(Shown(t.maryP));
    EXPECT_TRUE(t.jumpTipTexts[0]->activeSelf());
    EXPECT_FALSE(Shown(t.jumpTutoTri));
    GameObject& next = *t.gameObject().FindChild("TipBox/Next");
    g.Tap(next);
    EXPECT_TRUE(Shown(t.jumpTutoTri));
    EXPECT_TRUE(t.jumpTipTexts[1]->activeSelf());
    EXPECT_FALSE(t.jumpTipTexts[0]->activeSelf());
    g.Tap(next);
    g.Frames(1);
    EXPECT_TRUE(g.Tutorials().empty());
    EXPECT_TRUE(g.gm->jumpTutoShowed);
    EXPECT_EQ(g.engine.time.timeScale, 1.0f);
    g.hud->ShowJumpButton(false);
    g.Frames(1);
    EXPECT_TRUE(g.Tutorials().empty()) << "never again once it has ended";
}

// The first level's swing tutorial: five advances show tips 0 to 4 (the fifth points at
// SWING), the sixth quiets the overlay behind the controls; play never pauses.
TEST(GameHudTutorial, SwingTutorialWalksItsTipsWithoutPausing) {
    Game g(0);
    ASSERT_EQ(g.Tutorials().size(), 1u);
    TutorialSc& t = *g.Tutorials()[0];
    GameObject* pointer = t.gameObject().FindChild("SwingPointer");
    for (int step = 1; step <= 5; ++step) {
        t.NextBClick();
        g.Frames(1);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(t.swingTipTexts[static_cast<size_t>(k)]->activeSelf(), k == step - 1) << step;
        EXPECT_EQ(pointer->activeSelf(), step == 5);
        EXPECT_EQ(g.engine.time.timeScale, 1.0f);
    }
    t.NextBClick();
    g.Frames(1);
    EXPECT_EQ(t.gameObject().GetComponent<Canvas>()->sortOrder, -1);
    EXPECT_FALSE(Shown(t.maryP));
    EXPECT_FALSE(t.gameObject().FindChild("TipBox")->activeSelf());
    t.NextBClick();
    g.Frames(1);
    EXPECT_EQ(g.Tutorials().size(), 1u) << "it stays with its scene";
    EXPECT_EQ(g.engine.time.timeScale, 1.0f);
}

// The pause button freezes play without saving; RESUME saves and runs again. Losing focus
// in play pauses and saves, and stays paused; before the start it does nothing.
// The level-complete panel's NEXT pops in 0.8 s of game time after the panel, and leads on.
TEST(GameHudLevelEnd, NextComesInAfterItsDelay) {
    Game g(1);
    g.hud->adRequests = {};  // an interstitial would hold the game, and the button, under it
    g.hud->ShowNextPanel();
    GameObject& next = *g.hud->nextPanel->FindChild("Next");
    g.Frames(42);
    EXPECT_FALSE(next.activeSelf());
    g.Frames(12);
    ASSERT_TRUE(next.activeSelf());
    g.Frames(30);
    g.Tap(next);
    g.Frames(2);
    Hud* hud = g.engine.FindObjectOfType<Hud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->levelText->text, "Level 3") << "the story scene again, at the next level";
}

// AGAIN on the level-complete panel replays the level just finished, though the panel has
// already moved the level to play on.
TEST(GameHudLevelEnd, AgainReplaysTheLevelJustFinished) {
    Game g(1);
    g.hud->ShowNextPanel();
    g.Frames(1);
    g.Tap(*g.hud->nextPanel->FindChild("Again"));
    g.Frames(2);
    Hud* hud = g.engine.FindObjectOfType<Hud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->levelText->text, "Level 2");
    EXPECT_EQ(g.gm->lastLevel, 2) << "the unlock stays";
}

// The rate panel's three answers, each through its button: the answer is kept and the panel
// goes.
TEST(GameHudLevelEnd, RatePanelAnswersNeverLaterAndRate) {
    struct Case {
        const char* button;
        bool ratedBefore, ratedAfter;
    };
    for (const Case& c :
         {Case{"NoThanks", false, true}, Case{"Later", true, false}, Case{"Rate", false, true}}) {
        SCOPED_TRACE(c.button);
        Game g(4);
        g.gm->isRated = c.ratedBefore;
        GameObject& panel = g.engine.Spawn(*g.hud->rateUsPAndroid);
        Ref<GameObject> shown = &panel;
        g.Frames(1);
        GameObject* button = panel.FindChild(std::string("Rate/") + c.button);
        ASSERT_NE(button, nullptr);
        g.Tap(*button);
        g.Frames(1);
        EXPECT_EQ(g.gm->isRated, c.ratedAfter);
        EXPECT_FALSE(shown) << "the panel is gone";
    }
}

// The pause menu's toggles flip the switches, show them on their marks and keep them.
TEST(GameHudPause, TogglesFlipTheSwitchesAndTheirMarks) {
    Game g(1);
    Hud& h = *g.hud;
    g.Tap(*h.settingsB);
    ASSERT_TRUE(Shown(h.pauseMenu));
    const bool music = g.gm->musicOn, fx = g.gm->fxOn;
    g.Tap(*h.pauseMenu->FindChild("MusicToggle"));
    EXPECT_EQ(g.gm->musicOn, !music);
    EXPECT_EQ(h.musicImg->enabled(), !music);
    EXPECT_EQ(g.gm->fxOn, fx);
    g.Tap(*h.pauseMenu->FindChild("SoundToggle"));
    EXPECT_EQ(g.gm->fxOn, !fx);
    EXPECT_EQ(h.soundImg->enabled(), !fx);
    g.gm->musicOn = music;
    g.gm->fxOn = fx;
    g.gm->Load();
    EXPECT_EQ(g.gm->musicOn, !music) << "kept in the save";
    EXPECT_EQ(g.gm->fxOn, !fx);
}

TEST(GameHudPause, PauseResumeAndFocusLoss) {
    Game g(1);
    Hud& h = *g.hud;
    h.FocusLost();
    EXPECT_FALSE(Shown(h.pauseMenu)) << "not in play before START";
    g.Tap(*h.startLevel->FindChild("Start"));
    g.Frames(30);
    ASSERT_TRUE(h.InPlay());

    g.Tap(*h.settingsB);
    EXPECT_TRUE(Shown(h.pauseMenu));
    EXPECT_EQ(g.engine.time.timeScale, 0.0f);
    EXPECT_EQ(h.PanelShown(), "PauseMenu");
    g.Tap(*h.pauseMenu->FindChild("Resume"));
    EXPECT_FALSE(Shown(h.pauseMenu));
    EXPECT_EQ(g.engine.time.timeScale, 1.0f);

    g.gm->coins = 77;  // unsaved until the next saving event
    h.FocusLost();
    EXPECT_TRUE(Shown(h.pauseMenu));
    EXPECT_EQ(g.engine.time.timeScale, 0.0f);
    g.Frames(120);
    EXPECT_EQ(g.engine.time.timeScale, 0.0f) << "it never resumes by itself";
    g.gm->coins = 0;
    g.gm->Load();
    EXPECT_EQ(g.gm->coins, 77) << "the save holds what the game held";
}

// A HUD without a pause menu (the sandbox's) never freezes on focus loss: nothing could
// take it out of the pause.
TEST(GameHudPause, NoPauseMenuNoFreeze) {
    Game g(1);
    Hud& h = *g.hud;
    g.Tap(*h.startLevel->FindChild("Start"));
    g.Frames(30);
    ASSERT_TRUE(h.InPlay());
    h.pauseMenu = nullptr;
    h.FocusLost();
    EXPECT_EQ(g.engine.time.timeScale, 1.0f);
    EXPECT_TRUE(h.InPlay());
}

TEST(GameHudEndless, ScoreStarsAndGameOver) {
    Game g(1);
    Hud& h = *g.hud;
    h.ScoreText(1234, 6);
    EXPECT_EQ(h.scoreText->text, "1234");
    EXPECT_EQ(h.carpanText->text, "x6");
    for (int lit : {0, 3, 9}) {
        h.StarsLevel(lit);
        for (size_t i = 0; i < h.stars.size(); ++i)
            EXPECT_EQ(h.stars[i]->color.r == 1.0f, static_cast<int>(i) < lit) << lit << " " << i;
    }
    int reports = 0, interstitials = 0;
    h.leaderboard.authenticated = [] { return true; };
    h.leaderboard.report = [&](int64_t) { ++reports; };
    h.adRequests.interstitial = [&] { ++interstitials; };
    g.gm->highScore = 0;  // a score equal to the best is a new best
    h.ShowEndOver();
    h.ShowEndOver();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(h.finalScoreText->text, "Score : 0");
    EXPECT_EQ(h.highScoreT->text, "High Score : 0");
    EXPECT_TRUE(Shown(h.arcOver));
}

}  // namespace sky::test
