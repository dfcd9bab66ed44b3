// The fly-mode part of the spider's physics step, and the strand family's follower.
#include <gtest/gtest.h>

#include <cmath>

#include "player/FixWeb.h"
#include "player/SwingScene.h"

namespace sky::test {

namespace {

// Runs frames until at least `steps` physics steps have passed; returns how many did.
int Steps(SwingScene& s, int steps) {
    const double t0 = s.engine.time.fixedTime, dt = s.engine.time.fixedDeltaTime;
    s.RunUntil([&] { return s.engine.time.fixedTime >= t0 + (steps - 0.5) * dt; }, 1.0f);
    return static_cast<int>(std::lround((s.engine.time.fixedTime - t0) / dt));
}

}  // namespace

// Each step in fly mode: swings locked, the body sent straight down the street, moved up
// or down 10 units a second by the held buttons, the time left counted down and the time
// flown shown on the HUD's slider. Outside fly mode the buttons do nothing.
TEST(SpiderFlyStep, SteersCountsDownAndShowsTheTimeFlown) {
    struct Case {
        const char* name;
        bool flyMod, upFly, downFly, isAI;
        float climbPerSecond;
    };
    const Case cases[] = {
        {"up", true, true, false, false, 10.0f},      {"down", true, false, true, false, -10.0f},
        {"both", true, true, true, false, 0.0f},      {"neither", true, false, false, false, 0.0f},
        {"not flying", false, true, false, false, 0}, {"rival, up", true, true, false, true, 10.0f},
    };
    for (const Case& c : cases) {
        SwingScene s(c.isAI);
        Spider& sp = *s.spider;
        sp.isStart = true;
        sp.canSwing = true;
        sp.flyMod = c.flyMod;
        sp.upFly = c.upFly;
        sp.downFly = c.downFly;
        sp.flyTime = 5.0f;
        sp.flyTCnt = 5.0f;
        sp.flyspeed = 1.9f;
        s.hud->flyTimeSli->SetMaxValue(10.0f);
        s.hud->flyTimeSli->SetValue(0.0f);
        const Vec3 p0 = s.spiderObj->transform.position();

        const int n = Steps(s, 10);
        const float flown = 0.02f * static_cast<float>(n);
        const Vec3 p = s.spiderObj->transform.position();
        EXPECT_NEAR(p.y - p0.y, c.climbPerSecond * flown, 1e-3f) << c.name;
        if (!c.flyMod) {
            EXPECT_TRUE(sp.canSwing) << c.name;
            EXPECT_FLOAT_EQ(sp.flyTCnt, 5.0f) << c.name;
            continue;
        }
        EXPECT_FALSE(sp.canSwing) << c.name;
        EXPECT_NEAR(sp.rigid->velocity().y, 0.0f, 1e-4f) << c.name;
        // flyspeed x 1000 x dt = 38 units a second, less the step's drag.
        EXPECT_NEAR(sp.rigid->velocity().z, 38.0f / (1.0f + 0.1f * 0.02f), 1e-3f) << c.name;
        EXPECT_NEAR(p.z - p0.z, 0.76f * static_cast<float>(n), 0.01f * static_cast<float>(n))
            << c.name;
        EXPECT_NEAR(sp.flyTCnt, 5.0f - flown, 1e-4f) << c.name;
        // The rival flies the same way but leaves the HUD alone.
        EXPECT_NEAR(s.hud->flyTimeSli->value(), c.isAI ? 0.0f : flown, 1e-4f) << c.name;
    }
}

// FixWeb moves toward its target by at most 11 units a second, landing on it when nearer,
// and shrinks by 0.02 a step while its scale's x is above 0.5.
TEST(FixWeb, FollowsItsTargetAtBoundedSpeedAndShrinksToHalf) {
    struct Case {
        const char* name;
        bool active;
        float distance, scale;
        float moved, scaleAfter;  // after one step
    };
    const Case cases[] = {
        {"far", true, 10.0f, 1.0f, 0.22f, 0.98f},
        {"nearer than a step", true, 0.1f, 1.0f, 0.1f, 0.98f},
        {"just above half", true, 5.0f, 0.51f, 0.22f, 0.49f},
        {"at half", true, 5.0f, 0.5f, 0.22f, 0.5f},
        {"below half", true, 5.0f, 0.3f, 0.22f, 0.3f},
        {"inactive", false, 5.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SwingScene s(false, false);
        const Vec3 from(0.0f, 30.0f, 0.0f), dir = glm::normalize(Vec3(0.0f, 3.0f, 4.0f));
        GameObject& target = s.engine.CreateObject("Top");
        target.transform.SetPosition(from + dir * c.distance);
        GameObject& o = s.engine.CreateObject("Follower");
        o.transform.SetPosition(from);
        o.transform.SetLocalScale(Vec3(c.scale));
        auto& fw = o.AddComponent<FixWeb>();
        if (c.active) fw.SetTarget(target);
        EXPECT_EQ(fw.isActive, c.active) << c.name;
        ASSERT_EQ(Steps(s, 1), 1);
        const Vec3 p = o.transform.position();
        EXPECT_NEAR(glm::length(p - from), c.moved, 1e-4f) << c.name;
        if (c.moved > 0.0f) {
            EXPECT_NEAR(glm::dot(glm::normalize(p - from), dir), 1.0f, 1e-5f) << c.name;
        }
        if (c.distance < 0.22f) {
            EXPECT_EQ(p, target.transform.position()) << c.name;
        }
        EXPECT_NEAR(o.transform.localScale().x, c.scaleAfter, 1e-6f) << c.name;
        EXPECT_EQ(o.transform.localScale().y, o.transform.localScale().x) << c.name;

        // With its target gone it stays where it is.
        Ref<GameObject> gone = &target;
        s.engine.Remove(target);
        ASSERT_TRUE(s.RunUntil([&] { return !gone; }, 0.1f));
        const Vec3 left = o.transform.position();
        Steps(s, 2);
        EXPECT_EQ(o.transform.position(), left) << c.name;
    }
}

}  // namespace sky::test
