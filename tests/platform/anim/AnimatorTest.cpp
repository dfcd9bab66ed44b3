// The animation controller: triggers, end transitions, cross-fades, events on game time.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"

namespace sky::test {

namespace {

// Records, in order, the methods that animation events call by name, so the tests can tell when
// each event fired. It shares an object with an Animator, whose controller has a looping idle
// clip, a throw started by a trigger, and a hanging pose that follows by itself. Tests move the
// animator either directly with Advance or through engine frames, then compare the log and the
// layer's state.
class EventLog : public Component {
  public:
    std::vector<std::string> calls;
    EventLog() {
        // These names must match the event names in the controller below, as that is how an event
        // finds its method.
        RegisterMethod("Shoot", [this] { calls.push_back("Shoot"); });
        RegisterMethod("Step", [this] { calls.push_back("Step"); });
    }
};

std::shared_ptr<const AnimController> Controller() {
    auto c = std::make_shared<AnimController>();
    AnimLayerDef base;
    base.defaultState = "Idle";
    base.states = {{"Idle", 1.0f, true, {{0.5f, "Step"}}},
                   {"Throw", 0.4f, false, {{0.1f, "Shoot"}}},
                   {"Hang", 1.0f, true, {}}};
    // An empty source state matches whichever state is playing, and an empty trigger means the
    // move happens at the clip's end. The last number is the cross-fade in seconds.
    base.transitions = {
        {"", "Throw", "throw", 0.1f}, {"Throw", "Hang", "", 0.2f}, {"", "Idle", "exit", 0.0f}};
    c->layers.push_back(base);
    AnimLayerDef second;
    second.defaultState = "Empty";
    second.defaultWeight = 0.0f;
    second.states = {{"Empty", 1.0f, true, {}}};
    c->layers.push_back(second);
    return c;
}

// Members are built in this order: the object needs the engine, and both components need the
// object.
struct AnimScene {
    Engine engine;
    GameObject& obj = engine.CreateObject("spider");
    EventLog& log = obj.AddComponent<EventLog>();
    Animator& anim = [this]() -> Animator& {
        auto& a = obj.AddComponent<Animator>();
        return a;
    }();
    AnimScene() {
        anim.controller = Controller();
        anim.OnCreate();  // the controller came after the component: set up again
    }
};

}  // namespace

TEST(Animator, TriggerStartsAClipWhoseEventFiresAtItsTime) {
    AnimScene s;
    ASSERT_EQ(s.anim.layerCount(), 2);
    EXPECT_EQ(s.anim.layerState(0).clip, "Idle");
    EXPECT_FLOAT_EQ(s.anim.GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(s.anim.GetLayerWeight(1), 0.0f);
    s.anim.SetTrigger("throw");
    s.anim.Advance(0.05f);
    EXPECT_EQ(s.anim.layerState(0).clip, "Throw");
    EXPECT_EQ(s.anim.layerState(0).fromClip, "Idle");
    // 0.05 s into a cross-fade of 0.1 s is half way.
    EXPECT_NEAR(s.anim.layerState(0).blend, 0.5f, 1e-5f);
    EXPECT_FALSE(s.anim.IsTriggerSet("throw")) << "used up by the transition";
    EXPECT_TRUE(s.log.calls.empty());
    s.anim.Advance(0.05f);
    EXPECT_FLOAT_EQ(s.anim.layerState(0).blend, 1.0f);
    EXPECT_TRUE(s.anim.layerState(0).fromClip.empty());
    // The clip now stands at about 0.1 s, right on its event, so the log is checked only after
    // this further step.
    s.anim.Advance(0.05f);
    EXPECT_EQ(s.log.calls, std::vector<std::string>{"Shoot"});
    // 0.15 + 0.3 = 0.45 s, beyond the clip's 0.4 s.
    s.anim.Advance(0.3f);  // past the end: on to the hanging pose
    EXPECT_EQ(s.anim.layerState(0).clip, "Hang");
    EXPECT_EQ(s.log.calls.size(), 1u) << "an event fires once";
}

TEST(Animator, RunsOnGameTimeAndLoopsFireEveryRound) {
    AnimScene s;
    s.engine.RunFrame(0.25f);  // the first frame runs the update on 0.25 s of game time
    // Eleven frames of 0.25 s make 2.75 s, which passes the event at 0.5, 1.5 and 2.5 s.
    for (int i = 0; i < 10; ++i) s.engine.RunFrame(0.25f);
    EXPECT_EQ(static_cast<int>(s.log.calls.size()), 3) << "Idle's event at 0.5 s of each second";
    s.engine.time.timeScale = 0.0f;
    const float t = s.anim.layerState(0).time;
    for (int i = 0; i < 10; ++i) s.engine.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(s.anim.layerState(0).time, t) << "paused with the game";
}

TEST(Animator, UnusedTriggersWaitAndResetClearsThem) {
    AnimScene s;
    s.anim.SetTrigger("nothing wants this");
    s.anim.Advance(0.1f);
    EXPECT_TRUE(s.anim.IsTriggerSet("nothing wants this"));
    s.anim.ResetTrigger("nothing wants this");
    EXPECT_FALSE(s.anim.IsTriggerSet("nothing wants this"));
    s.anim.SetLayerWeight(1, 0.75f);
    EXPECT_FLOAT_EQ(s.anim.GetLayerWeight(1), 0.75f);
    s.anim.SetLayerWeight(7, 1.0f);  // no such layer: ignored
    EXPECT_FLOAT_EQ(s.anim.GetLayerWeight(7), 0.0f);
    // A trigger taken again restarts the clip from its start.
    s.anim.SetTrigger("throw");
    s.anim.Advance(0.2f);
    // Throw is still playing, at 0.2 of its 0.4 s. Without a restart the time below would read
    // 0.21.
    s.anim.SetTrigger("throw");
    s.anim.Advance(0.01f);
    EXPECT_NEAR(s.anim.layerState(0).time, 0.01f, 1e-6f);
}

}  // namespace sky::test
