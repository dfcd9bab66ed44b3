// The swing cycle, played through the real templates, animation data and physics.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "player/SwingScene.h"

namespace sky::test {

TEST(SpiderThrowAngle, FivePerUnitOfPowerRoundedHalfToEvenAndClamped) {
    struct Case {
        float power, angle;
    };
    const Case cases[] = {{2.5f, 15},   {2.75f, 14}, {3.5f, 18}, {6.125f, 31},
                          {6.375f, 30}, {6.5f, 30},  {4, 20},    {5, 25},
                          {6, 30},      {7, 30},     {6.4f, 30}, {10.4f, 30}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Spider::ThrowAngleFor(c.power), c.angle) << "power " << c.power;
}

// One whole swing: throw, fix, attach with the push, the automatic release.
TEST(SpiderSwing, ThrowFixAttachAndReleaseAtTheCharactersAngle) {
    SwingScene s(false, true, true);
    Spider& sp = *s.spider;
    ASSERT_TRUE(sp.canSwing);
    sp.isStart = true;
    sp.Swing(8.0f);
    EXPECT_FALSE(sp.canSwing);
    ASSERT_TRUE(s.RunUntil([&] { return sp.currentWeb != nullptr; }, 0.5f))
        << "the throw's event shoots";
    EXPECT_FLOAT_EQ(sp.throwAngle, 30.0f);
    EXPECT_TRUE(sp.isJumped);
    EXPECT_TRUE(sp.startingWeb);
    EXPECT_FLOAT_EQ(sp.webAngle, 45.0f) << "police, level 0";
    EXPECT_FLOAT_EQ(sp.swingPower, 0.9f);
    EXPECT_FLOAT_EQ(sp.flyTime, 5.0f);
    EXPECT_FLOAT_EQ(sp.flyspeed, 1.9f);
    EXPECT_FLOAT_EQ(s.hud->flyTimeSli->maxValue(), 3.0f);

    ASSERT_TRUE(s.RunUntil([&] { return s.strand() && s.strand()->hitTavan; }, 1.0f))
        << "fixes to the ceiling";
    Ref<WebStrand> strand = s.strand();
    WebStrand& w = *strand;
    EXPECT_TRUE(w.fix);
    ASSERT_TRUE(w.webHinge);
    EXPECT_FLOAT_EQ(w.webHinge->spring.spring, 2000.0f);
    EXPECT_TRUE(w.webHinge->useSpring);
    // The tip reached the ceiling, which keeps 12 units above the falling spider.
    EXPECT_NEAR(w.fix->transform.position().y, s.spiderObj->transform.position().y + 12.0f, 1.0f);

    const float vzBefore = sp.rigid->velocity().z;
    ASSERT_TRUE(s.RunUntil([&] { return s.Hanging(); }, 0.2f));
    EXPECT_FALSE(sp.shootTop);
    EXPECT_FLOAT_EQ(sp.hinge->massScale, 1.5f);
    EXPECT_FLOAT_EQ(sp.hinge->connectedMassScale, 2.0f);
    EXPECT_GT(sp.rigid->velocity().z - vzBefore, 0.5f * 8.0f * 1000.0f * 0.9f * 0.02f / 20.0f);

    ASSERT_TRUE(s.RunUntil([&] { return !s.Hanging(); }, 1.5f)) << "lets go by itself";
    ASSERT_TRUE(strand) << "before its strand's 2 s are up";
    EXPECT_FALSE(sp.currentWeb);
    EXPECT_FALSE(sp.isJumped) << "a release makes the air jump possible";
    EXPECT_TRUE(w.tempWeight) << "the let-go strand hangs on with its weight";
}

// From the street the arc's first half would run below it: the strand is a rope while the
// spider runs in under its anchor, and the swing begins there. A full throw from a standstill
// lifts the spider's centre 2.5 units above the street (before: 1.4) and carries it on; with a
// run-up it lets go at the release angle, 4 units up. The strand never reaches past its
// anchor (the slack it took up is off its length), and it is gone 2 s after its shot.
TEST(SpiderSwing, FromTheStreetTheSwingLiftsTheSpiderIntoTheAir) {
    struct Case {
        float runUp;    // the spider's speed along the street at the throw
        float height;   // its centre at least this far above the street ...
        float within;   // ... within this many seconds of the throw
        float forward;  // and at least this far on 3 s after the throw
        bool atReleaseAngle;
    };
    const Case cases[] = {{0.0f, 2.5f, 2.6f, 15.0f, false}, {4.0f, 4.0f, 2.5f, 20.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "run-up " << c.runUp);
        SwingScene s(false, true, true);
        GameObject& street = s.engine.CreateObject("Street");
        street.transform.SetPosition(Vec3(0, -0.5f, 0));  // its top at y 0
        street.AddComponent<BoxCollider>().size = Vec3(40, 1, 400);
        s.spiderObj->transform.SetPosition(Vec3(0, 0.81f, 0));
        Spider& sp = *s.spider;
        sp.isStart = true;
        s.Frames(30);
        ASSERT_NEAR(s.spiderObj->transform.position().y, 0.8f, 0.02f) << "standing";
        sp.rigid->SetVelocity(Vec3(0, 0, c.runUp));
        s.Frames(1);
        const float z0 = s.spiderObj->transform.position().z;
        const double t0 = s.engine.time.time;
        sp.Swing(10.4f);

        float highest = 0.0f, highestAt = 0.0f, overshoot = 0.0f;
        bool hung = false, letGoWithStrand = false;
        double shotAt = -1.0, letGoAt = -1.0, goneAt = -1.0;
        Ref<GameObject> web;
        while (s.engine.time.time - t0 < 3.0) {
            s.Frames(1);
            const double now = s.engine.time.time - t0;
            if (!web && sp.currentWeb) {
                web = sp.currentWeb;
                shotAt = now;
            }
            if (shotAt >= 0.0 && goneAt < 0.0 && !web) goneAt = now;
            if (WebStrand* w = web ? web->GetComponent<WebStrand>() : nullptr; w && w->fix) {
                // How far the tip reaches past the anchor, along the strand.
                const Vec3 past = w->fixPos->transform.position() - w->fix->transform.position();
                overshoot = std::max(overshoot, glm::dot(past, web->transform.up()));
            }
            if (s.Hanging()) hung = true;
            if (hung && !s.Hanging() && letGoAt < 0.0) {
                letGoAt = now;
                letGoWithStrand = static_cast<bool>(web);
            }
            const float y = s.spiderObj->transform.position().y;
            if (y > highest) highest = y, highestAt = static_cast<float>(now);
        }
        ASSERT_TRUE(hung) << "it took the strand";
        ASSERT_GE(letGoAt, 0.0) << "and let go";
        EXPECT_GE(highest, c.height) << "peak at " << highestAt << " s";
        EXPECT_LE(highestAt, c.within);
        EXPECT_GT(s.spiderObj->transform.position().z - z0, c.forward);
        EXPECT_FALSE(sp.isJumped) << "a release: the air jump is free again";
        EXPECT_EQ(letGoWithStrand, c.atReleaseAngle)
            << "let go " << (letGoWithStrand ? "at the release angle" : "as its time ran out");
        EXPECT_LT(overshoot, 0.05f) << "the strand ends at its anchor";
        EXPECT_FALSE(web) << "gone with its 2 s";
        EXPECT_LT(goneAt - shotAt, 2.05);
    }
}

// StartSwing reads the selected character's figures at its upgrade levels.
TEST(SpiderStartSwing, ReadsTheSelectedCharactersFigures) {
    struct Case {
        int selectedChar;
        std::vector<int> levels;
        float swingPower, webAngle, flyTime, flyspeed;
    };
    const Case cases[] = {{0, {0, 0, 0, 0}, 0.9f, 45, 5, 1.9f},
                          {2, {2, 2, 2, 2}, 1.6f, 55, 12, 2.3f},
                          {1, {1, 0, 2}, 1.18f, 48, 8.5f, 2.0f},     // a short array: level 0
                          {2, {9, -4, 1, 0}, 1.6f, 52, 11, 2.16f}};  // a damaged save: clamped
    for (const Case& c : cases) {
        SwingScene s;
        GameObject& gmObj = s.engine.CreateObject("GameManager");
        auto& gm = gmObj.AddComponent<GameManager>();
        gm.selectedChar = c.selectedChar;
        std::vector<int32_t>& powers = c.selectedChar == 0   ? gm.policePowers
                                       : c.selectedChar == 1 ? gm.ghostPowers
                                                             : gm.lightPowers;
        powers.assign(c.levels.begin(), c.levels.end());
        s.spider->StartSwing();
        EXPECT_TRUE(s.spider->startingWeb);
        EXPECT_FLOAT_EQ(s.spider->swingPower, c.swingPower) << "character " << c.selectedChar;
        EXPECT_FLOAT_EQ(s.spider->webAngle, c.webAngle);
        EXPECT_FLOAT_EQ(s.spider->flyTime, c.flyTime);
        EXPECT_NEAR(s.spider->flyspeed, c.flyspeed, 1e-6f);
        EXPECT_FLOAT_EQ(s.hud->flyTimeSli->maxValue(), c.flyTime - 2.0f);
    }
}

// The first release of a spider pushes up and forward; every later one only forward,
// and more gently.
TEST(SpiderSwing, FirstReleasePushesUpLaterOnesOnlyForward) {
    SwingScene s;
    Spider& sp = *s.spider;
    sp.isStart = true;
    struct Case {
        float dvy, dvz;
    };
    const float k = 8.0f * 0.9f * 0.02f / 20.0f;  // power x swing power x dt / mass
    const Case expected[] = {{200 * k, 600 * k}, {0, 150 * k}, {0, 150 * k}};
    for (const Case& c : expected) {
        s.RunUntil([&] { return sp.canSwing; }, 1.0f);
        sp.Swing(8.0f);
        ASSERT_TRUE(s.RunUntil([&] { return s.Hanging(); }, 1.5f));
        const Vec3 v0 = sp.rigid->velocity();
        sp.LeaveWeb();
        const Vec3 dv = sp.rigid->velocity() - v0;
        EXPECT_NEAR(dv.y, c.dvy, 1e-3f);
        EXPECT_NEAR(dv.z, c.dvz, 1e-3f);
        EXPECT_TRUE(sp.firstWeb);
        s.RunUntil([&] { return !s.Hanging(); }, 0.2f);
    }
}

// LeaveWeb without both a live joint and a current strand does nothing.
TEST(SpiderSwing, LeaveWebNeedsAJointAndAStrand) {
    SwingScene s;
    Spider& sp = *s.spider;
    sp.isStart = true;
    const Vec3 v0 = sp.rigid->velocity();
    sp.LeaveWeb();
    EXPECT_EQ(sp.rigid->velocity(), v0);
    EXPECT_FALSE(sp.firstWeb);
}

// Alternate swings alternate hands: the "S1" set throws from the left hand, "S2" from
// the right, with the layer weights to match.
TEST(SpiderSwing, AlternateSwingsAlternateHandsAndSets) {
    SwingScene s(false, false);
    Spider& sp = *s.spider;
    sp.isStart = true;
    struct Expect {
        const char* hand;
        float layer1, layer2;
        char set;
    };
    for (Expect e :
         {Expect{"armL", 1, 0, '1'}, Expect{"armR", 0, 1, '2'}, Expect{"armL", 1, 0, '1'}}) {
        ASSERT_TRUE(s.RunUntil([&] { return sp.canSwing; }, 1.0f));
        const Ref<GameObject> last = sp.currentWeb;
        sp.Swing(7.0f);
        EXPECT_FLOAT_EQ(sp.animator->GetLayerWeight(1), e.layer1);
        EXPECT_FLOAT_EQ(sp.animator->GetLayerWeight(2), e.layer2);
        ASSERT_TRUE(s.RunUntil([&] { return sp.currentWeb && !(sp.currentWeb == last); }, 0.5f));
        const int layer = e.set == '1' ? 1 : 2;
        const std::string clip = sp.animator->layerState(layer).clip;
        EXPECT_EQ(clip.substr(0, 2), std::string("S") + e.set) << clip;
        const Vec3 hand = s.spiderObj->FindChild(e.hand)->transform.position();
        EXPECT_NEAR(glm::length(sp.currentWeb->transform.position() - hand), 0.0f, 0.05f) << e.hand;
        s.Frames(40);  // past "EnableSwing"
    }
}

// A strand that finds no ceiling goes after 2 s; the next swing then skips the release.
TEST(SpiderSwing, StrandThatNeverFixesIsRemovedAfterTwoSeconds) {
    SwingScene s(false, false);
    Spider& sp = *s.spider;
    sp.isStart = true;
    sp.Swing(9.0f);
    ASSERT_TRUE(s.RunUntil([&] { return sp.currentWeb != nullptr; }, 0.5f));
    Ref<GameObject> web = sp.currentWeb;
    s.RunUntil([&] { return !web; }, 1.95f);
    EXPECT_TRUE(web) << "still there before its 2 s";
    EXPECT_FALSE(web->GetComponent<WebStrand>()->hitTavan);
    EXPECT_GT(web->transform.localScale().y, 50.0f) << "it kept growing, 40 a second";
    s.Frames(12);
    EXPECT_FALSE(web);
    EXPECT_FALSE(sp.currentWeb);
    sp.Swing(9.0f);
    EXPECT_FALSE(sp.canSwing) << "the swing went ahead";
}

// A web breaker takes a strand even in its first moments (while newBorn).
TEST(SpiderSwing, BreakerRemovesAStrandEvenWhileNewBorn) {
    SwingScene s;
    Spider& sp = *s.spider;
    sp.isStart = true;
    s.AddBreaker(Vec3(0, 21, 0.5f), Vec3(4, 3, 3));  // around the hands
    sp.Swing(8.0f);
    ASSERT_TRUE(s.RunUntil([&] { return sp.currentWeb != nullptr; }, 0.5f));
    Ref<GameObject> web = sp.currentWeb;
    ASSERT_TRUE(web->GetComponent<WebStrand>()->newBorn);
    s.Frames(3);
    EXPECT_FALSE(web) << "gone in the first 0.08 s";
    s.Frames(60);
    EXPECT_FALSE(sp.shootTop);
    EXPECT_FALSE(s.Hanging());
}

// Each strand kind fixes only to its own spider's ceilings.
TEST(SpiderSwing, EachStrandKindIgnoresTheOthersCeilings) {
    struct Case {
        bool isAI;
        bool playerCeiling, rivalCeiling;
        bool fixes;
    };
    for (Case c : {Case{false, false, true, false}, Case{true, true, false, false},
                   Case{true, false, true, true}, Case{false, true, false, true}}) {
        SwingScene s(c.isAI, false);
        s.AddBuilding(0, 200, 60, c.playerCeiling, c.rivalCeiling);
        for (auto* e : s.engine.FindObjectsOfType<CeilingVolume>()) e->FindSpider(*s.spiderObj);
        s.Frames(1);
        Spider& sp = *s.spider;
        sp.isStart = true;
        sp.Swing(8.0f);
        ASSERT_TRUE(s.RunUntil([&] { return sp.currentWeb != nullptr; }, 0.5f));
        if (c.isAI)
            EXPECT_NE(sp.currentWeb->GetComponent<Web1>(), nullptr);
        else
            EXPECT_NE(sp.currentWeb->GetComponent<Web>(), nullptr);
        const bool fixed = s.RunUntil([&] { return s.strand() && s.strand()->hitTavan; }, 1.2f);
        EXPECT_EQ(fixed, c.fixes) << "AI " << c.isAI << " player ceiling " << c.playerCeiling;
    }
}

// A strand inside a ceiling when it stops being newborn does not fix: that overlap began
// too early, and no new entry comes while it stays inside.
TEST(SpiderSwing, NewBornStrandInsideACeilingKeepsGrowing) {
    SwingScene s(false, false);
    Spider& sp = *s.spider;
    sp.isStart = true;
    // A ceiling that holds the whole first stretch of the strand, from the hand up.
    s.AddBuilding(-5, 40, 60);
    for (auto* e : s.engine.FindObjectsOfType<Elevator>()) e->FindSpider(*s.spiderObj);
    // Keep the box where it was placed: from the street up to the top.
    for (auto* e : s.engine.FindObjectsOfType<Elevator>()) e->SetEnabled(false);
    s.Frames(1);
    sp.Swing(8.0f);
    ASSERT_TRUE(s.RunUntil([&] { return sp.currentWeb != nullptr; }, 0.5f));
    s.Frames(30);
    ASSERT_TRUE(s.strand());
    EXPECT_FALSE(s.strand()->hitTavan);
    EXPECT_FALSE(s.strand()->newBorn);
}

// With a joint still alive, shootTop waits: no second joint and no push.
TEST(SpiderSwing, NoSecondJointWhileTheFirstLives) {
    SwingScene s;
    Spider& sp = *s.spider;
    sp.isStart = true;
    sp.Swing(8.0f);
    ASSERT_TRUE(s.RunUntil([&] { return s.Hanging(); }, 1.5f));
    sp.startingWeb = false;  // no automatic release in this test
    sp.shootTop = true;
    const Vec3 v0 = sp.rigid->velocity();
    s.Frames(1);
    int joints = 0;
    for (auto& c : s.spiderObj->components())
        joints += dynamic_cast<HingeJoint*>(c.get()) != nullptr;
    EXPECT_EQ(joints, 1);
    EXPECT_TRUE(sp.shootTop) << "still waiting";
    EXPECT_LT(std::fabs(sp.rigid->velocity().z - v0.z), 1.0f) << "no attach push";
}

// The release test runs before the attachment: a spider with a strand past its release
// angle and shootTop set attaches in that step and is not let go in the same step.
TEST(SpiderSwing, ReleaseTestComesBeforeAttachment) {
    SwingScene s;
    Spider& sp = *s.spider;
    sp.isStart = true;
    sp.Swing(8.0f);
    ASSERT_TRUE(s.RunUntil([&] { return s.strand() && s.strand()->hitTavan; }, 1.0f));
    // Before the spider's step attaches it, make the strand read past the release angle.
    sp.webAngle = -10.0f;  // any angle the strand reads, even 0, is past this
    ASSERT_TRUE(sp.shootTop);
    ASSERT_TRUE(s.RunUntil([&] { return s.Hanging(); }, 0.2f));
    EXPECT_TRUE(sp.currentWeb) << "attached, not let go in the same step";
    EXPECT_TRUE(std::isinf(sp.hinge->breakForce));
    s.Frames(3);
    EXPECT_FALSE(s.Hanging()) << "let go at a later step";
}

// A flight taken between the strand's fix and the attachment (a question mark touched in
// that step, or here a paid continue) destroys the strand: the spider flies on, held by no
// joint, and does not hang from the place where the strand was.
TEST(SpiderSwing, AFlightBeforeTheAttachmentLeavesNothingToHangFrom) {
    SwingScene s;
    Spider& sp = *s.spider;
    sp.isStart = true;
    sp.Swing(8.0f);
    ASSERT_TRUE(s.RunUntil([&] { return s.strand() && s.strand()->hitTavan; }, 1.0f));
    ASSERT_TRUE(sp.shootTop);
    ASSERT_FALSE(s.Hanging());
    sp.flyspeed = 1.9f;
    sp.RewardContinue();
    s.engine.RunFrame(0.001f);  // no physics step: the strand's removal takes effect first
    ASSERT_FALSE(sp.currentWeb);
    const float z0 = s.spiderObj->transform.position().z;
    s.Frames(10);
    EXPECT_FALSE(s.Hanging()) << "no joint to a strand that is gone";
    EXPECT_FALSE(sp.shootTop);
    EXPECT_GT(s.spiderObj->transform.position().z - z0, 3.0f) << "flies on down the street";
}

// Before the level starts the physics step leaves everything alone.
TEST(SpiderStep, BeforeStartNothingButThePortalShrink) {
    SwingScene s;
    Spider& sp = *s.spider;
    s.hud->canSwi = false;
    sp.shootTop = true;
    s.Frames(10);
    EXPECT_FALSE(s.hud->canSwi);
    EXPECT_FALSE(s.Hanging());

    sp.portalSmalling = true;
    std::vector<float> scaleBefore;
    while (sp.portalSmalling && scaleBefore.size() < 400) {
        scaleBefore.push_back(s.spiderObj->transform.localScale().x);
        sp.OnPhysicsStep();
    }
    // 0.2 x 0.02 = 0.004 a step; the finish comes at the first step that starts below 0.3.
    ASSERT_GE(scaleBefore.size(), 2u);
    EXPECT_NEAR(scaleBefore[1], 0.996f, 1e-6f);
    EXPECT_LT(scaleBefore.back(), 0.3f);
    EXPECT_GE(scaleBefore[scaleBefore.size() - 2], 0.3f);
    EXPECT_NEAR(static_cast<float>(scaleBefore.size()), 176.5f, 1.0f);
    EXPECT_EQ(s.spiderObj->transform.localScale(), Vec3(0.0f));
    EXPECT_FALSE(s.hud->canSwi);
}

TEST(SpiderStep, StartLevelHopsAndRunsTheStep) {
    SwingScene s(false, true, true);
    Spider& sp = *s.spider;
    s.Frames(2);
    const Vec3 v0 = sp.rigid->velocity();
    sp.StartLevel();
    EXPECT_TRUE(sp.isStart);
    EXPECT_FALSE(s.hud->canSwi);
    EXPECT_NEAR(sp.rigid->velocity().y - v0.y, 160.0f / 20.0f, 1e-4f);
    EXPECT_NEAR(sp.rigid->velocity().z - v0.z, 24.0f / 20.0f, 1e-4f);
    s.Frames(2);
    EXPECT_TRUE(s.hud->canSwi) << "copied from canSwing every step";
}

// A jump while hanging lets go with the release push and adds the jump push to a stop:
// the stop takes the old motion, not the release push. Charge 10, police (swing power 0.9),
// mass 20: the first release gives (1.8, 5.4), a later one (0, 1.35), the jump (12, 7).
TEST(SpiderJump, WhileHangingKeepsTheReleasePush) {
    struct Case {
        bool firstWeb;  // an earlier release happened
        float vy, vz;
    };
    for (const Case c : {Case{false, 13.8f, 12.4f}, Case{true, 12.0f, 8.35f}}) {
        SwingScene s(false, true, true);
        Spider& sp = *s.spider;
        sp.isStart = true;
        sp.firstWeb = c.firstWeb;
        sp.Swing(10.0f);
        ASSERT_TRUE(s.RunUntil([&] { return s.Hanging() && !sp.isJumped; }, 1.5f));
        ASSERT_LT(sp.rigid->velocity().y, 0.0f) << "falling into the swing before the jump";
        sp.Jump();
        EXPECT_NEAR(sp.rigid->velocity().y, c.vy, 1e-3f) << "first release " << !c.firstWeb;
        EXPECT_NEAR(sp.rigid->velocity().z, c.vz, 1e-3f) << "first release " << !c.firstWeb;
        EXPECT_TRUE(sp.firstWeb);
        const double t0 = s.engine.time.fixedTime;
        s.RunUntil([&] { return s.engine.time.fixedTime > t0; }, 0.1f);
        EXPECT_FALSE(s.Hanging());
        // Only gravity and drag act on the way out: the breaking joint takes nothing.
        EXPECT_NEAR(sp.rigid->velocity().y, c.vy - 9.81f * 0.02f, 0.05f);
        EXPECT_NEAR(sp.rigid->velocity().z, c.vz, 0.05f);
    }
}

TEST(SpiderJump, OnceUntilEnabledAgain) {
    SwingScene s;
    Spider& sp = *s.spider;
    sp.isStart = true;
    s.Frames(2);
    sp.rigid->SetVelocity(Vec3(0, -5, 3));
    sp.Jump();
    EXPECT_NEAR(sp.rigid->velocity().y, 12000 * 0.02f / 20, 1e-3f);
    EXPECT_NEAR(sp.rigid->velocity().z, 7000 * 0.02f / 20, 1e-3f);
    EXPECT_TRUE(sp.isJumped);
    EXPECT_EQ(sp.animator->GetLayerWeight(1), 0.0f);
    const Vec3 v = sp.rigid->velocity();
    sp.Jump();
    EXPECT_EQ(sp.rigid->velocity(), v) << "a second jump is ignored";
}

}  // namespace sky::test
