/*
 * Feeds an engine frames of a chosen length and checks how scaled game time drives physics steps,
 * delayed calls and routines. Each test builds a new engine, puts a component that counts what
 * reaches it on an object, schedules work, runs frames and compares the counts. Scheduled work
 * moves on only as frames run, except the part of a routine before its first wait, which runs at
 * once.
 */
#include <gtest/gtest.h>

#include "platform/Probe.h"

namespace sky::test {

namespace {

class Counter : public Component {
  public:
    Counter() {
        RegisterMethod("Tick", [this] { ++ticks; });
        RegisterMethod("Other", [this] { ++others; });
    }
    int steps = 0, ticks = 0, others = 0, routineSteps = 0, checks = 0;
    bool flag = false;
    void OnPhysicsStep() override { ++steps; }

    // The count tells how far a routine got: 1 as soon as it starts, 2 after 0.5 s of game time, 3
    // after 1 s.
    Routine ThreeWaits() {
        ++routineSteps;
        co_await WaitSeconds{0.5f};
        ++routineSteps;
        co_await WaitSeconds{0.5f};
        ++routineSteps;
    }
    Routine UntilFlag() {
        co_await WaitUntil{[this] {
            ++checks;
            return flag;
        }};
        ++routineSteps;
    }
    Routine StopsItself() {
        co_await NextFrame{};
        StopAllRoutines();
        ++routineSteps;  // runs: the stop takes effect at the next wait
        co_await NextFrame{};
        ++routineSteps;  // never
    }
};

// dt is real time, before the time scale. The default 0.02 makes one physics step a frame at scale
// 1.
void Frames(Engine& e, int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) e.RunFrame(dt);
}

}  // namespace

TEST(EngineTime, TimeScaleZeroFreezesStepsCallsAndRoutinesButNotFrames) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Counter>();
    c.Invoke("Tick", 0.1f);
    c.StartRoutine(c.ThreeWaits());
    engine.time.timeScale = 0.0f;
    Frames(engine, 50);
    EXPECT_EQ(c.steps, 0);
    EXPECT_EQ(c.ticks, 0);
    EXPECT_EQ(c.routineSteps, 1);
    EXPECT_EQ(engine.time.frameCount, 50);
    EXPECT_EQ(engine.time.time, 0.0);

    engine.time.timeScale = 1.0f;
    Frames(engine, 50);  // 1 s of game time
    EXPECT_EQ(c.steps, 50);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(c.routineSteps, 3);
}

TEST(EngineTime, ScaleGivesProportionallyMoreSteps) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Counter>();
    engine.time.timeScale = 1.8f;
    Frames(engine, 600, 1.0f / 60.0f);  // 10 s real, 18 s game
    // 18 s of game time in steps of 0.02 s make 900; the sum of float frame times may land one
    // step to either side.
    EXPECT_NEAR(c.steps, 900, 1);
    EXPECT_NEAR(engine.time.time, 18.0, 1e-3);
}

TEST(EngineTime, CatchUpStepsAreBoundedPerFrame) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Counter>();
    engine.time.maxStepsPerFrame = 4;
    engine.RunFrame(0.25f);  // would need 12 steps
    EXPECT_EQ(c.steps, 4);
    engine.RunFrame(0.02f);  // and the debt is not paid back later
    // Paying back the 8 dropped steps would take this frame to the limit again, 8 in all; 6 leaves
    // room for its own step and one from a remainder.
    EXPECT_LE(c.steps, 6);
}

TEST(EngineTime, DelayedCallsRunByNameAndCancel) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Counter>();
    c.Invoke("Tick", 0.1f);
    c.Invoke("Tick", 0.3f);
    c.Invoke("Other", 0.1f);
    EXPECT_TRUE(c.IsInvoking("Tick"));
    Frames(engine, 6);  // 0.12 s
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(c.others, 1);
    // Drops the call still waiting for 0.3 s; the 20 frames below run to 0.52 s and would show it.
    c.CancelInvoke("Tick");
    EXPECT_FALSE(c.IsInvoking("Tick"));
    Frames(engine, 20);
    EXPECT_EQ(c.ticks, 1);
}

TEST(EngineTime, CallsAndRoutinesOfARemovedObjectNeverRun) {
    Engine engine;
    GameObject& obj = engine.CreateObject("c");
    auto& c = obj.AddComponent<Counter>();
    Journal j;
    auto& probe = obj.AddComponent<Probe>(j, "p");
    probe.Invoke("Ping", 0.2f);
    c.StartRoutine(c.ThreeWaits());
    engine.Remove(obj);
    // The object goes at the end of the first frame, before either the 0.2 s call or the first 0.5
    // s wait is due; 60 frames are 1.2 s, enough for both.
    Frames(engine, 60);
    EXPECT_EQ(j.Count("p.Ping"), 0);
    EXPECT_EQ(engine.objectCount(), 0);
}

TEST(EngineTime, StopAllRoutinesDestroysThemWhereTheyWait) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Counter>();
    c.StartRoutine(c.ThreeWaits());
    c.StartRoutine(c.ThreeWaits());
    EXPECT_EQ(c.runningRoutines(), 2);
    c.StopAllRoutines();
    EXPECT_EQ(c.runningRoutines(), 0);
    Frames(engine, 100);
    EXPECT_EQ(c.routineSteps, 2);  // only the parts before the first wait

    c.routineSteps = 0;
    c.StartRoutine(c.StopsItself());
    c.StartRoutine(c.ThreeWaits());
    // The stop comes in the first frame, well before ThreeWaits' 0.5 s is up, so it takes that
    // routine down as well.
    Frames(engine, 100);
    EXPECT_EQ(c.routineSteps, 2);  // StopsItself's one line after the stop, ThreeWaits' first
    EXPECT_EQ(c.runningRoutines(), 0);
}

TEST(EngineTime, StoppingOneTagLeavesTheOtherRoutinesRunning) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Counter>();
    c.StartRoutine(c.ThreeWaits(), "a");
    c.StartRoutine(c.ThreeWaits(), "b");
    c.StartRoutine(c.ThreeWaits());
    EXPECT_EQ(c.runningRoutines("a"), 1);
    c.StopRoutines("a");
    EXPECT_EQ(c.runningRoutines("a"), 0);
    EXPECT_EQ(c.runningRoutines(), 2);
    Frames(engine, 100);
    EXPECT_EQ(c.routineSteps, 1 + 3 + 3);  // "a" stopped at its first wait, the others ran out
    EXPECT_EQ(c.runningRoutines(), 0);
}

TEST(EngineTime, WaitUntilIsTestedOncePerFrame) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Counter>();
    c.StartRoutine(c.UntilFlag());
    Frames(engine, 10, 0.05f);  // each frame runs 2 or 3 physics steps
    EXPECT_EQ(c.checks, 10);
    c.flag = true;
    Frames(engine, 1);
    EXPECT_EQ(c.routineSteps, 1);
    Frames(engine, 5);
    // The eleventh check passed and ended the wait, so the five frames after it ask no more.
    EXPECT_EQ(c.checks, 11);
}

TEST(EngineTime, CallScheduledWithNoDelayDuringThePassWaitsForTheNext) {
    struct Chain : Component {
        int calls = 0;
        Chain() {
            RegisterMethod("Again", [this] {
                ++calls;
                // Due at once, while the calls of this pass are being run. If the same pass picked
                // it up, the frame would never end.
                Invoke("Again", 0.0f);
            });
        }
    };
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<Chain>();
    c.Invoke("Again", 0.0f);
    Frames(engine, 3);
    EXPECT_EQ(c.calls, 3);
}

}  // namespace sky::test
