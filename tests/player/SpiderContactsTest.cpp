// The spider's contacts by trigger code, fly mode, the finish, failure and the continue,
// played in a headless story scene through real trigger volumes.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "endless/ArcadeManager.h"
#include "hud/TutorialSc.h"
#include "level/Portal.h"
#include "level/QuesMark.h"
#include "level/StoryScene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace sky::test {

namespace {

// A pickup as the look dresses it: its sprite is what vanishes when it is taken.
GameObject& DressedVolume(StoryScene& s, int code) {
    // The trigger code sits on the parent and the sprite on a child, so a test can tell a pickup
    // that has merely vanished from one that has been switched off. The contact itself is reported
    // only when the caller runs frames.
    GameObject& v = s.VolumeAtSpider(code);
    s.engine.CreateObject("Sprite", &v).AddComponent<SpriteRenderer>();
    return v;
}

bool SpriteShown(GameObject& v) {
    // The flag widens the search to inactive objects, because the coin case asks again after the
    // volume has been switched off. The result is dereferenced unchecked, so the volume must come
    // from DressedVolume.
    return v.GetComponentInChildren<SpriteRenderer>(true)->enabled();
}

}  // namespace

// What one contact does to the player's spider and the HUD, code by code.
TEST(SpiderContacts, EachCodeHasItsEffectOnThePlayersSpider) {
    // One row of the table: before prepares the scene while there is no volume yet, and after
    // checks it two frames after the volume appears on the spider.
    struct Case {
        const char* what;
        int code;
        std::function<void(StoryScene&)> before;
        std::function<void(StoryScene&, GameObject&)> after;
    };
    auto nothing = [](StoryScene&) {};
    // Shared by the codes that must do nothing: no coin, coil, flight or failure, the volume still
    // there and time at its normal rate.
    auto unchanged = [](StoryScene& s, GameObject& v) {
        EXPECT_EQ(s.hud->totalCoins, 0);
        EXPECT_EQ(s.hud->coils, 0);
        EXPECT_FALSE(s.spider().flyMod);
        EXPECT_FALSE(s.hud->levelFail->activeSelf());
        EXPECT_TRUE(v.activeSelf());
        EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.0f);
    };
    const Case cases[] = {
        {"coin", 5, nothing,
         [](StoryScene& s, GameObject& v) {
             EXPECT_EQ(s.hud->totalCoins, 1);
             EXPECT_FALSE(SpriteShown(v)) << "vanishes at once";
             EXPECT_TRUE(v.activeSelf()) << "but stays active for a second";
             // At 60 frames a second this is a little over 1 s, enough for the delayed switch-off
             // to fire.
             s.Frames(62);
             EXPECT_FALSE(v.activeSelf());
             EXPECT_TRUE(SpriteShown(v)) << "shown again for the next life";
         }},
        {"coil spring", 17, nothing,
         [](StoryScene& s, GameObject& v) {
             EXPECT_EQ(s.hud->coils, 1);
             EXPECT_TRUE(s.hud->inv->activeSelf());
             EXPECT_TRUE(s.hud->coilP->activeSelf());
             EXPECT_FALSE(s.hud->shieldP->activeSelf());
             s.Frames(62);
             EXPECT_FALSE(v.activeSelf());
         }},
        {"hazard with a coil spring", 0, [](StoryScene& s) { s.hud->InventoryCheck(0, 1); },
         [](StoryScene& s, GameObject&) {
             // The coil given beforehand is spent on the hazard, 1 down to 0, and that is what
             // keeps the fail panel away and time running.
             EXPECT_EQ(s.hud->coils, 0);
             EXPECT_FALSE(s.hud->inv->activeSelf()) << "no shield either: the inventory hides";
             EXPECT_GT(s.spider().rigid->velocity().y, 5.0f) << "bounced up";
             EXPECT_FALSE(s.spider().canSwing);
             EXPECT_FALSE(s.hud->levelFail->activeSelf());
             EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.0f);
             s.Frames(62);
             EXPECT_TRUE(s.spider().canSwing) << "the swing comes back after a second";
         }},
        {"hazard after the finish line, coil or not", 0,
         [](StoryScene& s) {
             s.hud->InventoryCheck(0, 1);
             // This flag is what separates the case from the one above: with the same single coil
             // in hand the hazard now fails the level, and the coil count stays at 1.
             s.spider().isFinish = true;
             // Set so that the later check for false shows the failure clearing it, not a value it
             // had from the beginning.
             s.spider().isStart = true;
         },
         [](StoryScene& s, GameObject&) {
             EXPECT_TRUE(s.hud->levelFail->activeSelf());
             EXPECT_EQ(s.hud->coils, 1);
             EXPECT_FALSE(s.spider().isStart);
             EXPECT_FLOAT_EQ(s.engine.time.timeScale, 0.0f);
         }},
        {"fly capsule", 1,
         [](StoryScene& s) {
             s.gm->ups[3] = true;
             // Long enough that the flight is still on when after runs, two frames later.
             s.spider().flyTime = 3.0f;
         },
         [](StoryScene& s, GameObject& v) {
             EXPECT_TRUE(s.spider().flyMod);
             EXPECT_FALSE(v.activeSelf()) << "a capsule goes at once";
             EXPECT_EQ(s.gm->coins, 1) << "booster 3 pays a coin per capsule";
             EXPECT_TRUE(s.hud->flyPanel->activeSelf());
         }},
        {"pizza outside the endless run", 7, nothing,
         [](StoryScene& s, GameObject&) { EXPECT_EQ(s.hud->totalCoins, 0); }},
        {"web breaker", 100, nothing, unchanged},
        {"unused code 4", 4, nothing, unchanged},
        {"unused code 16", 16, nothing, unchanged},
        {"unknown code", 42, nothing, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each row, so coins, coils and a stopped clock from one case can't leak
        // into the next.
        StoryScene s(1);
        c.before(s);
        GameObject& v = DressedVolume(s, c.code);
        s.Frames(2);
        // The code is recorded on the spider even where it has no effect, which proves that the
        // unchanged cases did touch their volume.
        EXPECT_EQ(s.spider().trigNum, c.code);
        c.after(s, v);
    }
}

// The rival keeps to its own column: it takes nothing and breaks nothing of the player's.
TEST(SpiderContacts, TheRivalTakesNoPickups) {
    StoryScene s(1);
    Spider& rival = *s.pm->aiSpider->spider;
    for (int code : {5, 17, 1, 18}) {
        // The rival's position is read anew for each code, since 70 frames go by between two
        // volumes.
        GameObject& v = AddTriggerBox(s.engine, &s.takes(), "Pickup", rival.transform().position(),
                                      Vec3(1, 1, 1), code);
        if (code == 18) v.AddComponent<QuesMark>();
        // A pickup that is taken goes inactive within about a second, or 60 frames, so one still
        // active after 70 was not taken.
        s.Frames(70);
        EXPECT_TRUE(v.activeSelf()) << "code " << code;
        // The contact did happen: without this check a volume that missed the rival would pass as
        // well.
        EXPECT_EQ(rival.trigNum, code);
    }
    EXPECT_EQ(s.hud->totalCoins, 0);
    EXPECT_EQ(s.hud->coils, 0);
    EXPECT_FALSE(rival.flyMod);
}

// What a mark gives depends on the scene's seed, so the test tries seeds 1 to 39 and stops early
// once all four takes have turned up. The size check at the end fails if the seeds run out first.
TEST(SpiderContacts, AQuestionMarkGivesWhatItsRevealedTakeSays) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed < 40 && seen.size() < 4; ++seed) {
        StoryScene s(1, seed);
        s.spider().flyTime = 3.0f;
        QuestionMarkDef def;
        def.at = s.spiderObj().transform.position();
        def.dressed = false;
        GameObject& q = AddQuestionMark(s.engine, &s.takes(), def);
        s.Frames(2);
        // The take picks the one effect allowed: with 2 there must be one shield, while flight,
        // coins and coils stay as they were. Each check therefore covers both its own take and the
        // other three.
        const int take = s.spider().quesNum;
        seen.insert(take);
        SCOPED_TRACE(take);
        EXPECT_EQ(s.spider().flyMod, take == 0);
        EXPECT_EQ(s.gm->coins, take == 1 ? 1 : 0);
        EXPECT_EQ(s.hud->shields, take == 2 ? 1 : 0);
        EXPECT_EQ(s.hud->coils, take == 3 ? 1 : 0);
        s.Frames(62);
        EXPECT_FALSE(q.activeSelf());
    }
    EXPECT_EQ(seen.size(), 4u);
}

// A tutorial marker advances the tutorial on screen; the endless run's codes reach the run.
TEST(SpiderContacts, MarkersAndEndlessGatesReachTheirReceivers) {
    StoryScene s(1);
    auto& tuto = s.engine.CreateObject("Tutorial").AddComponent<TutorialSc>();
    s.Touch(10);
    EXPECT_EQ(tuto.tutoNum, 1);

    // The same spider in a scene with an endless run instead of a level session.
    auto& run = s.engine.CreateObject("Run").AddComponent<ArcadeManager>();
    // Links the run by hand. Without this link a pizza has no effect, as the case table above
    // shows.
    s.spider().arcadeManager = &run;
    s.Touch(7);
    EXPECT_EQ(run.carpan, 2) << "a pizza adds one";
    s.Touch(11);
    EXPECT_EQ(run.partNum, 2);
    EXPECT_EQ(run.carpan, 4) << "a part boundary multiplies by the part's number";
    s.Touch(15);
    EXPECT_EQ(run.partNum, 6);
    // The multiplication uses the new part number: 4 times 6 is 24.
    EXPECT_EQ(run.carpan, 24);
    s.Touch(8);
    s.Touch(9);
    EXPECT_EQ(run.sectionMoves(), 1) << "a second section trigger within 2 s is ignored";
}

// A pickup taken just before a second capsule of the same flight must still retire: the
// new flight cancels only the old flight's end, not the pickups' retiring.
TEST(SpiderFlight, ASecondCapsuleRestartsTheFlightAndPickupsStillRetire) {
    StoryScene s(1);
    Spider& sp = s.spider();
    // Three seconds are 180 frames, so a second capsule about 90 frames in leaves a long stretch
    // where only the newer flight can still be running.
    sp.flyTime = 3.0f;
    s.Touch(1);
    ASSERT_TRUE(sp.flyMod);
    s.Frames(60);
    GameObject& coin = DressedVolume(s, 5);
    s.Frames(2);
    ASSERT_EQ(s.hud->totalCoins, 1);
    s.Frames(28);
    s.Touch(1);  // 1.5 s into the first flight, 0.5 s after the coin
    // With the 28 frames before the capsule this makes at least 63 since the coin was taken, just
    // past its one-second retire.
    s.Frames(35);
    EXPECT_FALSE(coin.activeSelf()) << "the coin's retire survived the new flight";
    s.Frames(50);  // past the first flight's end
    EXPECT_TRUE(sp.flyMod) << "the first flight's end never fires";
    // 35, 50 and 100 frames after the second capsule add up to 185, just over the 180 of a full
    // flight.
    s.Frames(100);  // past the second flight's full 3 s
    EXPECT_FALSE(sp.flyMod);
    EXPECT_TRUE(sp.canSwing);
}

TEST(SpiderFlight, FlightMovesDownTheStreetThenTheTrailsFade) {
    StoryScene s(1);
    Spider& sp = s.spider();
    // Taken by reference, so the new trails land in the spider's own slots. They start switched
    // off, so that finding them on later shows the flight did it.
    for (auto& t : sp.flyTrail) {
        t = &s.engine.CreateObject("Trail", &s.spiderObj()).AddComponent<TrailRenderer>();
        t->SetEnabled(false);
    }
    sp.isStart = true;
    sp.flyTime = 2.0f;
    sp.flyspeed = 1.0f;  // 20 units a second
    // Read before the touch, so any distance flown while the touch is played counts too. The
    // tolerance of 1.5 below leaves room for about 4 extra frames at 20 units a second.
    const float z0 = s.spiderObj().transform.position().z;
    s.Touch(1);
    ASSERT_TRUE(sp.flyMod);
    EXPECT_TRUE(sp.flyTrail[0]->enabled());
    EXPECT_FLOAT_EQ(sp.flyTrail[1]->time, 5.0f);
    sp.upFly = true;
    const float y0 = s.spiderObj().transform.position().y;
    // Half a second at 20 units a second gives the 10 units expected next.
    s.Frames(30);
    EXPECT_NEAR(s.spiderObj().transform.position().z - z0, 10.0f, 1.5f);
    EXPECT_GT(s.spiderObj().transform.position().y, y0 + 3.0f) << "steered up";
    EXPECT_FALSE(sp.canSwing);
    EXPECT_GT(s.hud->flyTimeSli->value(), 0.4f);
    // About 1.5 s of the 2 s flight are left here, so the limit leaves some slack without hiding a
    // flight that never ends.
    ASSERT_TRUE(s.RunUntil([&] { return !sp.flyMod; }, 2.0f));
    EXPECT_FALSE(sp.upFly) << "the end clears the fly buttons";
    EXPECT_FALSE(s.hud->flyPanel->activeSelf());
    // 167 steps of 0.03 s each bring the trails from 5 s to nothing.
    ASSERT_TRUE(s.RunUntil([&] { return !sp.shutingR; }, 4.0f));
    // Read only once shutingR has dropped, since the fade goes on after the flight itself is over.
    EXPECT_FALSE(sp.flyTrail[0]->enabled());
    EXPECT_FALSE(sp.flyTrail[1]->enabled());
}

TEST(SpiderFinish, PortalDanceAndTheLevelCompletePanel) {
    StoryScene s(1);
    Spider& sp = s.spider();
    // The finish comes in two contacts: code 2 is the line, which speeds up time and sets the
    // portal ahead, and code 3 starts the dance, which brings time back to normal and swaps the
    // cameras.
    s.Touch(2);
    EXPECT_TRUE(s.pm->levelFinished);
    EXPECT_TRUE(sp.isFinish);
    EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.8f);
    EXPECT_TRUE(sp.rigid->isKinematic);
    EXPECT_FALSE(sp.rigid->useGravity);
    Portal* portal = s.engine.FindObjectOfType<Portal>();
    ASSERT_NE(portal, nullptr);
    EXPECT_NEAR(portal->transform().position().z, 20.0f, 1e-3f) << "20 ahead of the crossing";

    s.Frames(30);
    s.Touch(3);
    EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.0f);
    EXPECT_FALSE(s.mainCam->gameObject().activeSelf());
    EXPECT_TRUE(s.tDCam->gameObject().activeSelf());
    EXPECT_FALSE(s.floor->activeSelf());
    // Indexed by danceNum, so the order must match the dance numbers 0 to 2. The test reads the
    // number back from the spider, and a fourth dance would need a fourth entry here.
    const Vec3 framings[] = {{0.7f, 0.67f, 1.02f}, {0, 2.77f, 0.9f}, {1.7f, 1, 0}};
    EXPECT_EQ(s.tDCam->offset, framings[sp.danceNum]);

    ASSERT_TRUE(s.RunUntil([&] { return s.hud->nextPanel->activeSelf(); }, 5.0f));
    EXPECT_EQ(s.spiderObj().transform.localScale(), Vec3(0.0f));
    EXPECT_EQ(s.gm->coins, 7) << "two star coins and five";
    // The scene was built for level 1, so finishing it moves both the last and the selected level
    // on to 2, while the stars are stored under index 1.
    EXPECT_EQ(s.gm->lastLevel, 2);
    EXPECT_EQ(s.gm->selectedLevel, 2);
    EXPECT_EQ(s.gm->coinStars[1], 2);
    EXPECT_TRUE(s.hud->starCoin2->activeSelf());
    EXPECT_FALSE(s.hud->settingsB->activeSelf());
    // One second, which takes in the 0.8 s delay before the interstitial.
    s.Frames(60);
    EXPECT_EQ(s.interstitials, 1) << "0.8 s after a level other than the first";
}

TEST(SpiderFinish, TheRivalFirstStopsThePlayerAndDecidesTheRace) {
    StoryScene s(1);
    Spider& rival = *s.pm->aiSpider->spider;
    // Placed on the rival, not on the player, so that the rival is the one to cross first.
    AddTriggerBox(s.engine, nullptr, "Finish", rival.transform().position(), Vec3(1, 1, 1), 2);
    s.Frames(2);
    EXPECT_TRUE(s.hud->youLoseP->activeSelf());
    EXPECT_TRUE(s.pm->levelFinished);
    EXPECT_TRUE(s.spider().rigid->isKinematic);
    // The race is decided through levelFinished and the player is stopped, but the rival itself is
    // not marked as finished.
    EXPECT_FALSE(rival.isFinish);

    // Since levelFinished is already set, this crossing must bring none of the usual signs: no
    // finish flag, no faster clock and no portal.
    s.Touch(2);  // the player's own crossing comes too late
    EXPECT_FALSE(s.spider().isFinish);
    EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.0f);
    EXPECT_EQ(s.engine.FindObjectOfType<Portal>(), nullptr);
}

TEST(SpiderFail, ARivalThatFailsIsReplacedAtTheStartAndGoesOnIfTheRaceHasBegun) {
    StoryScene s(1);
    // Sets firstStart, the sign that the race has begun. It has to come before the hazard, because
    // the replacement is expected to be playing already.
    s.spider().StartLevel();
    ASSERT_TRUE(s.pm->firstStart);
    // A Ref turns false once its object is removed, which makes it possible to ask about the
    // failed rival later. A plain pointer could not tell.
    Ref<Spider> first = s.pm->aiSpider->spider;
    // A hazard met once: gone before the replacement, which starts where the first did.
    s.engine.Remove(AddTriggerBox(s.engine, nullptr, "Hazard", first->transform().position(),
                                  Vec3(1, 1, 1), 0));
    s.Frames(2);
    AISpider* next = s.pm->aiSpider.get();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(first) << "the failed rival is removed";
    EXPECT_TRUE(next->playing());
    // Placed at the start, it has steered for a frame since: a few centimetres at most.
    EXPECT_NEAR(next->transform().position().z, -1.0f, 0.1f);
    // Exactly one rival remains, so the replacement came instead of the failed one and not beside
    // it.
    EXPECT_EQ(s.engine.FindObjectsOfType<AISpider>().size(), 1u);
}

TEST(SpiderFail, TheFirstLevelRestartsAtOnceWithoutAPanel) {
    StoryScene s(0);
    Ref<Spider> first = &s.spider();
    first->isStart = true;
    // The removal is asked for at once, yet the spider still has to meet the hazard in the next
    // frames. Left in place, the volume could fail the replacement as well.
    s.engine.Remove(s.VolumeAtSpider(0));  // met once
    s.Frames(2);
    EXPECT_FALSE(first) << "replaced";
    ASSERT_TRUE(s.pm->spider);
    EXPECT_FALSE(s.hud->levelFail->activeSelf());
    // A restart in the first level is not counted as a failure, unlike in the later level tested
    // below, where the counter goes to 1.
    EXPECT_EQ(s.hud->failCounter, 0);
    EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.0f);
    EXPECT_EQ(s.engine.FindObjectsOfType<Spider>().size(), 1u) << "no rival in the first level";
}

// A failure freezes the level under the panel; the paid continue lifts the spider into a
// short flight out of reach; the next failure of the attempt shows the continue covered.
TEST(SpiderFail, FailFreezesAContinueLiftsAndFliesAndOnlyOneIsOffered) {
    StoryScene s(2);
    Spider& sp = s.spider();
    sp.isStart = true;
    // Taken just before the failure, so that its one-second retire is still pending when time
    // stops.
    GameObject& coin = DressedVolume(s, 5);
    s.Frames(2);
    s.Touch(0);
    EXPECT_TRUE(s.hud->levelFail->activeSelf());
    EXPECT_FALSE(s.hud->levelFailCntBDis->activeSelf());
    EXPECT_EQ(s.hud->failCounter, 1);
    EXPECT_FLOAT_EQ(s.engine.time.timeScale, 0.0f);
    EXPECT_FALSE(sp.isStart);
    // Two seconds' worth of frames, twice what the coin needs, but with the time scale at 0 none
    // of it counts toward the delay.
    s.Frames(120);
    EXPECT_TRUE(coin.activeSelf()) << "the retire waits while time stands still";

    // Pressing the button only asks for the rewarded ad. Nothing is granted until RewardEarn is
    // called with the same number.
    s.hud->AdsButtons(3);
    EXPECT_EQ(s.rewardedAsked, std::vector<int>{3});
    // Read after the ad request and right before the reward, so the difference is the lift alone:
    // 15 up and 5 ahead, with no frame run in between.
    const Vec3 before = s.spiderObj().transform.position();
    s.hud->RewardEarn(3);
    EXPECT_EQ(s.spiderObj().transform.position(), before + Vec3(0, 15, 5));
    EXPECT_FALSE(s.hud->levelFail->activeSelf());
    EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.0f);
    EXPECT_TRUE(sp.isStart);
    EXPECT_TRUE(sp.flyMod);
    EXPECT_FALSE(sp.capsule->enabled()) << "untouchable for a while";
    ASSERT_TRUE(s.RunUntil([&] { return !sp.flyMod; }, 3.0f));
    EXPECT_TRUE(sp.capsule->enabled()) << "the flight's end gives the body back";
    // Time runs again during the flight, so the delay held up by the failure has now finished.
    EXPECT_FALSE(coin.activeSelf());

    // A second failure in the same attempt. The panel and the counter work as before, but the
    // continue is now covered.
    s.Touch(0);
    EXPECT_TRUE(s.hud->levelFailCntBDis->activeSelf()) << "one continue an attempt";
    EXPECT_EQ(s.hud->failCounter, 2);

    // Kept only to compare addresses. StartGame puts another spider in place, so neither this
    // pointer nor sp may be used to reach the old one afterwards.
    Spider* failed = &sp;
    s.hud->StartGame();
    s.Frames(1);
    EXPECT_NE(s.pm->spider.get(), failed);
    EXPECT_FALSE(s.hud->levelFail->activeSelf());
    // The new attempt begins with the continue unused, so its first failure can offer one again.
    EXPECT_FALSE(s.hud->isContinued());
    EXPECT_FLOAT_EQ(s.engine.time.timeScale, 1.0f);
}

}  // namespace sky::test
