// The HUD's inventory, jump button rules and the level-complete rewards and scene changes.
#include <gtest/gtest.h>

#include "level/StoryScene.h"
#include "platform/ui/Text.h"

namespace sky::test {

// The inventory shows exactly while something is held, each entry while its count is up.
TEST(HudInventory, ShownWhileSomethingIsHeld) {
    StoryScene s(1);
    Hud& h = *s.hud;
    h.shieldT = &s.engine.CreateObject("shieldT", h.inv.get()).AddComponent<Text>();
    h.coilT = &s.engine.CreateObject("coilT", h.inv.get()).AddComponent<Text>();
    h.InventoryCheck(0, 0);
    EXPECT_FALSE(h.inv->activeSelf());
    h.InventoryCheck(0, 1);
    EXPECT_TRUE(h.inv->activeSelf());
    EXPECT_TRUE(h.coilP->activeSelf());
    EXPECT_FALSE(h.shieldP->activeSelf());
    EXPECT_EQ(h.coilT->text, "1");
    h.InventoryCheck(2, 0);
    EXPECT_TRUE(h.shieldP->activeSelf());
    EXPECT_EQ(h.shieldT->text, "2");
    h.InventoryCheck(-2, -1);
    EXPECT_FALSE(h.inv->activeSelf());
    EXPECT_EQ(h.coilT->text, "1") << "the labels are left as they were";
}

TEST(HudJumpButton, NoneInTheFirstLevelFollowsTheFlagLater) {
    {
        StoryScene first(0);
        first.hud->ShowJumpButton(true);
        EXPECT_FALSE(first.hud->jumpB->activeSelf()) << "left as authored";
    }
    StoryScene second(1);  // one scene at a time: the game manager is the only one
    second.hud->ShowJumpButton(true);
    EXPECT_TRUE(second.hud->jumpB->activeSelf());
    second.hud->ShowJumpButton(false);
    EXPECT_FALSE(second.hud->jumpB->activeSelf());
}

// Star coins fall with the failures shown since the scene was loaded; the coins paid are
// the star coins and five; the record keeps the best.
TEST(HudLevelEnd, StarCoinsCoinsAndTheUnlock) {
    struct Case {
        int failures, stored, stars, best;
    };
    for (Case c : {Case{0, 0, 2, 2}, Case{2, 0, 2, 2}, Case{3, 0, 1, 1}, Case{5, 2, 1, 2},
                   Case{6, 0, 0, 0}}) {
        SCOPED_TRACE(c.failures);
        StoryScene s(3);
        s.hud->failCounter = c.failures;
        s.gm->coinStars[3] = c.stored;
        s.hud->ShowNextPanel();
        EXPECT_EQ(s.hud->totalCoins, c.stars);
        EXPECT_EQ(s.gm->coins, c.stars + 5);
        EXPECT_EQ(s.gm->coinStars[3], c.best);
        EXPECT_EQ(s.hud->starCoin1->activeSelf(), c.stars >= 1);
        EXPECT_EQ(s.hud->starCoin2->activeSelf(), c.stars == 2);
        EXPECT_EQ(s.gm->lastLevel, 4);
        EXPECT_EQ(s.gm->selectedLevel, 4);
        EXPECT_TRUE(s.hud->nextPanel->activeSelf());
        EXPECT_FALSE(s.hud->inv->activeSelf());
    }
}

// A level replayed below the furthest one unlocks nothing.
TEST(HudLevelEnd, AReplayUnlocksNothing) {
    StoryScene replay(2);
    replay.gm->lastLevel = 5;
    replay.hud->ShowNextPanel();
    EXPECT_EQ(replay.gm->lastLevel, 5);
    EXPECT_EQ(replay.gm->selectedLevel, 3);
}

TEST(HudLevelEnd, TheFirstLevelShowsNoInterstitial) {
    StoryScene s(0);
    s.hud->ShowNextPanel();
    s.Frames(60);
    EXPECT_EQ(s.interstitials, 0);
}

// Past the first level the interstitial comes 0.8 s of game time after the panel opens.
TEST(HudLevelEnd, TheInterstitialWaitsItsDelay) {
    StoryScene s(3);
    s.hud->ShowNextPanel();
    s.Frames(42);
    EXPECT_EQ(s.interstitials, 0);
    s.Frames(12);
    EXPECT_EQ(s.interstitials, 1);
}

// The rate panel is asked for from the level with index 3 on, at every completion, until
// the player has rated.
TEST(HudLevelEnd, TheRatePanelFromTheFourthLevelUntilRated) {
    struct Case {
        int level;
        bool rated;
        size_t panels;
    };
    for (Case c : {Case{2, false, 0}, Case{3, false, 1}, Case{20, false, 1}, Case{5, true, 0}}) {
        SCOPED_TRACE(c.level);
        StoryScene s(c.level);
        s.engine.templates().Define("RateProbe", [](GameObject& o) { o.name = "RateProbe"; });
        s.hud->rateUsPAndroid = s.engine.templates().Find("RateProbe");
        s.gm->isRated = c.rated;
        s.hud->ShowNextPanel();
        size_t n = 0;
        for (const auto& r : s.engine.roots()) n += r && r->name == "RateProbe" ? 1 : 0;
        EXPECT_EQ(n, c.panels);
    }
}

// Any reward continues the spider and spends the attempt's continue; 3 closes the story
// fail panel, 4 the endless one, any other number neither.
TEST(HudContinue, TheRewardContinuesAndClosesItsPanel) {
    struct Case {
        int num;
        bool storyOpen, endlessOpen;
    };
    for (Case c : {Case{3, false, true}, Case{4, true, false}, Case{7, true, true}}) {
        SCOPED_TRACE(c.num);
        StoryScene s(2);
        Hud& h = *s.hud;
        h.arcFail = &StoryScene::Panel(s.engine, h.gameObject(), "arcFail");
        h.levelFail->SetActive(true);
        h.arcFail->SetActive(true);
        s.engine.time.timeScale = 0.0f;
        h.RewardEarn(c.num);
        EXPECT_TRUE(h.isContinued());
        EXPECT_EQ(s.engine.time.timeScale, 1.0f) << "the spider goes on";
        EXPECT_TRUE(s.spider().flyMod);
        EXPECT_EQ(h.levelFail->activeSelf(), c.storyOpen);
        EXPECT_EQ(h.arcFail->activeSelf(), c.endlessOpen);
        h.StartGame();
        EXPECT_FALSE(h.isContinued()) << "a retry gives the next attempt its continue";
    }
}

TEST(HudLevelEnd, NextLeadsToTheMenuAfterEachCityAndToTheEndlessRunAfterTheLast) {
    struct Case {
        int level, scene;
    };
    for (Case c : {Case{0, 1}, Case{8, 0}, Case{9, 1}, Case{22, 0}, Case{31, 1}, Case{32, 2}}) {
        StoryScene s(c.level);
        for (int i = 0; i < 3; ++i) s.engine.RegisterScene(i, [](Engine&) {});
        s.hud->NextLevelBut();
        s.Frames(1);
        EXPECT_EQ(s.engine.activeScene(), c.scene) << "after level " << c.level;
    }
}

}  // namespace sky::test
