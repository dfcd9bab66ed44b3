// The level session: opening the chosen level, colours and lengths, lives, the rival.
#include <gtest/gtest.h>

#include "level/Elevator.h"
#include "level/Elevator1.h"
#include "level/QuesMark.h"
#include "level/StoryScene.h"
#include "platform/render/SpriteRenderer.h"

namespace sky::test {

TEST(PlayManager, CityBandsByLevel) {
    struct Case {
        int level, band;
    };
    for (Case c : {Case{0, 0}, Case{8, 0}, Case{9, 2}, Case{22, 2}, Case{23, 1}, Case{32, 1}})
        EXPECT_EQ(PlayManager::BandOf(c.level), c.band) << "level " << c.level;
}

TEST(PlayManager, OpensTheChosenLevelTintedAndStretchedToItsLength) {
    StoryScene s(9);
    for (int i = 0; i < s.pm->levels->childCount(); ++i)
        EXPECT_EQ(s.pm->levels->GetChild(i)->activeSelf(), i == 9) << "level " << i;
    EXPECT_EQ(s.pm->takes.get(), s.levelTakes[9]);
    EXPECT_EQ(RenderSettings::Find(s.engine)->fogColor, s.pm->fogColors[2]);
    EXPECT_EQ(s.mainCam->gameObject().GetComponent<Camera>()->backgroundColor,
              s.pm->cameraBackgroundColors[2]);
    // Born at z 0, the finish at z 300.
    EXPECT_EQ(s.floor->transform.localScale(), Vec3(14, 300 + 2500, 4));
    EXPECT_EQ(s.sky->transform.localScale(), Vec3(31, 4, 300 + 500));
    EXPECT_FLOAT_EQ(s.floor->transform.position().z, 150.0f);
    EXPECT_FLOAT_EQ(s.sky->transform.position().z, 150.0f);
    EXPECT_NEAR(s.spiderObj().transform.position().z, 0.0f, 1e-3f) << "spawned at the start";
}

// Each life: a new spider handed to the ceilings and cameras, the inventory emptied and
// refilled by the boosters owned, every pickup back, an interstitial every fourth restart.
// A save that points past the last level (or below the first) opens the nearest level.
TEST(PlayManager, ALevelOutsideTheContainerOpensTheNearestOne) {
    for (int stored : {5, -3}) {
        StoryScene s(1);
        s.gm->selectedLevel = stored;
        GameObject& levels = *s.pm->levels;
        auto& other = s.engine.CreateObject("Session").AddComponent<PlayManager>();
        other.levels = &levels;
        other.OnCreate();
        EXPECT_EQ(other.levelName, stored > 0 ? 1 : 0) << "stored " << stored;
        s.engine.Remove(other.gameObject());
    }
}

TEST(PlayManager, EachStartResetsTheAttempt) {
    StoryScene s(1, 1, {true, true, false, false, false, false});
    EXPECT_EQ(s.hud->shields, 1);
    EXPECT_EQ(s.hud->coils, 1);
    GameObject& pickup = s.engine.CreateObject("Coin", &s.takes());
    pickup.SetActive(false);
    s.hud->InventoryCheck(3, 2);
    s.hud->totalCoins = 9;

    Ref<Spider> old = s.pm->spider;
    s.pm->StartGame();
    s.Frames(1);
    EXPECT_FALSE(old) << "the old spider is removed";
    EXPECT_EQ(s.hud->shields, 1);
    EXPECT_EQ(s.hud->coils, 1);
    EXPECT_EQ(s.hud->totalCoins, 0);
    EXPECT_TRUE(pickup.activeSelf());
    EXPECT_EQ(s.mainCam->target.get(), &s.spiderObj());
    EXPECT_EQ(s.tDCam->target.get(), &s.spiderObj());
    ASSERT_EQ(s.pm->elevators.size(), 1u);
    s.Frames(1);
    EXPECT_NEAR(s.pm->elevators[0]->playerY, StoryScene::kBornY + 12, 0.1f)
        << "the ceiling follows the new spider";

    EXPECT_EQ(s.interstitials, 0) << "starts 1 and 2";
    for (int start = 3; start <= 5; ++start) s.pm->StartGame();
    EXPECT_EQ(s.interstitials, 1) << "on the fifth start";
    EXPECT_EQ(s.pm->deadCount, 1);
}

// A pickup taken less than a second before a new life (the first level restarts at once)
// comes back whole: shown, takeable, and not retired later by the old take.
TEST(PlayManager, APickupTakenJustBeforeARestartComesBackWhole) {
    StoryScene s(0);
    QuestionMarkDef at;
    at.at = s.spiderObj().transform.position();
    at.dressed = false;
    GameObject& q = AddQuestionMark(s.engine, &s.takes(), at);
    GameObject& coin = s.VolumeAtSpider(5);
    s.engine.CreateObject("Sprite", &coin).AddComponent<SpriteRenderer>();
    s.Frames(2);
    ASSERT_EQ(s.hud->totalCoins, 1);
    ASSERT_FALSE(coin.GetComponentInChildren<SpriteRenderer>(true)->enabled());
    s.pm->StartGame();
    // The new spider is born inside both pickups again: move them off its start.
    coin.transform.SetPosition(Vec3(0, 40, 100));
    q.transform.SetPosition(Vec3(0, 40, 110));
    s.Frames(120);
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_TRUE(coin.GetComponentInChildren<SpriteRenderer>(true)->enabled());
    EXPECT_TRUE(q.activeSelf());
    EXPECT_TRUE(q.GetComponent<QuesMark>()->ques->activeSelf());
}

TEST(PlayManager, TheFirstLevelHasNoRival) {
    StoryScene s(0);
    EXPECT_FALSE(s.pm->aiSpider);
    s.spider().StartLevel();
    s.pm->StartGame();
    s.Frames(2);
    EXPECT_FALSE(s.pm->firstStart);
    EXPECT_EQ(s.engine.FindObjectsOfType<Spider>().size(), 1u);
}

// From the second level on one rival waits behind the start, sets off with the player's
// first start, and keeps racing through the player's restarts.
TEST(PlayManager, OneRivalFromTheSecondLevelOn) {
    StoryScene s(1);
    ASSERT_TRUE(s.pm->aiSpider);
    Ref<AISpider> rival = s.pm->aiSpider;
    EXPECT_NEAR(rival->transform().position().z, -1.0f, 1e-3f);
    EXPECT_FALSE(rival->playing());
    ASSERT_EQ(s.pm->elevators1.size(), 1u);
    s.Frames(1);
    EXPECT_NEAR(s.pm->elevators1[0]->playerY, rival->transform().position().y + 12, 0.1f);

    s.spider().StartLevel();
    EXPECT_TRUE(s.pm->firstStart);
    EXPECT_TRUE(rival->playing());
    s.pm->StartGame();
    s.pm->StartGame();
    s.Frames(1);
    EXPECT_EQ(s.pm->aiSpider.get(), rival.get()) << "restarts keep the running rival";
    EXPECT_EQ(s.engine.FindObjectsOfType<AISpider>().size(), 1u);
}

}  // namespace sky::test
