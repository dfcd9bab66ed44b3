#include <gtest/gtest.h>

#include "platform/Probe.h"

namespace sky::test {

namespace {

// A recipe: a root with a probe, and one child with a probe.
Template TwoLevelRecipe(Journal& j, bool rootActive = true, bool childActive = true) {
    return {"pair", [&j, rootActive, childActive](GameObject& root) {
                root.AddComponent<Probe>(j, "root");
                root.SetActive(rootActive);
                GameObject& child = root.engine().CreateObject("child", &root);
                child.AddComponent<Probe>(j, "child");
                child.SetActive(childActive);
            }};
}

}  // namespace

TEST(EngineLifecycle, FrameRunsPhasesInOrder) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    engine.CreateObject("a").AddComponent<Probe>(j, "a");
    // Creation and enabling happen at once; the start waits for the frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.create", "a.enable"}));
    j.lines.clear();
    engine.time.fixedDeltaTime = 1.0f / 60.0f;
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "a.step", "a.update", "a.late"}));
}

// Only types that override a per-frame call are walked for it: one that inherits its
// override, or hides it, must still be called, in creation order with the rest.
class QuietTag : public Component {};
class InheritsProbe : public Probe {
  public:
    using Probe::Probe;
};
class HiddenUpdate : public Component {
  public:
    explicit HiddenUpdate(Journal& j) : journal(j) {}
    Journal& journal;

  private:
    void OnUpdate() override { journal.Add("hidden.update"); }
};

TEST(EngineLifecycle, PerFrameCallsReachOverridesHoweverTheyAreDeclared) {
    Journal j;
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    o.AddComponent<Probe>(j, "a");
    o.AddComponent<QuietTag>();
    o.AddComponent<InheritsProbe>(j, "b");
    o.AddComponent<HiddenUpdate>(j);
    engine.time.fixedDeltaTime = 1.0f / 60.0f;
    engine.RunFrame(1.0f / 60.0f);
    j.lines.erase(j.lines.begin(), j.lines.begin() + j.IndexOf("a.step"));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.step", "b.step", "a.update", "b.update",
                                                 "hidden.update", "a.late", "b.late"}));
}

TEST(EngineLifecycle, SpawnedActiveTemplateIsCreatedBeforeSpawnReturnsButStartsLater) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    Template recipe = TwoLevelRecipe(j);
    GameObject& root = engine.Spawn(recipe, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    EXPECT_EQ(j.Count("root.create"), 1);
    EXPECT_EQ(j.Count("child.create"), 1);
    EXPECT_EQ(j.Count("root.start"), 0);
    EXPECT_EQ(root.transform.position(), Vec3(1, 2, 3));
    engine.RunFrame(0.02f);
    // Started before its first step.
    EXPECT_LT(j.IndexOf("root.start"), j.IndexOf("root.step"));
    EXPECT_EQ(j.Count("root.start"), 1);
}

TEST(EngineLifecycle, InactiveTemplateIsCreatedAtItsFirstActivation) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    Template recipe = TwoLevelRecipe(j, /*rootActive=*/false);
    GameObject& root = engine.Spawn(recipe);
    engine.RunFrame(0.02f);
    EXPECT_TRUE(j.lines.empty());
    root.SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"root.create", "root.enable", "child.create",
                                                 "child.enable"}));
    engine.RunFrame(0.02f);
    EXPECT_EQ(j.Count("root.start"), 1);
    EXPECT_EQ(j.Count("child.start"), 1);
}

TEST(EngineLifecycle, FieldsSetByTheRecipeAreSeenAtCreation) {
    struct Configured : Component {
        int value = 0;
        int seenAtCreate = -1;
        void OnCreate() override { seenAtCreate = value; }
    };
    Engine engine;
    Template recipe{"c", [](GameObject& root) { root.AddComponent<Configured>().value = 7; }};
    GameObject& obj = engine.Spawn(recipe);
    EXPECT_EQ(obj.GetComponent<Configured>()->seenAtCreate, 7);
}

TEST(EngineLifecycle, ActivationCascadesButDoesNotWakeAnInactiveChild) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    Template recipe = TwoLevelRecipe(j, true, /*childActive=*/false);
    GameObject& root = engine.Spawn(recipe);
    engine.RunFrame(0.02f);
    j.lines.clear();

    root.SetActive(false);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"root.disable"}));
    root.SetActive(true);
    EXPECT_EQ(j.Count("root.enable"), 1);
    EXPECT_EQ(j.Count("child.create"), 0);  // still inactive itself
    EXPECT_FALSE(root.GetChild(0)->activeInHierarchy());

    root.GetChild(0)->SetActive(true);
    EXPECT_EQ(j.Count("child.create"), 1);
    root.SetActive(false);
    EXPECT_EQ(j.Count("child.disable"), 1);
    EXPECT_FALSE(root.GetChild(0)->activeInHierarchy());
    EXPECT_TRUE(root.GetChild(0)->activeSelf());
}

TEST(EngineLifecycle, SpawnDuringUpdateStartsNextFrameNotInTheSpawningCall) {
    struct Spawner : Component {
        Journal* j;
        Template* recipe;
        bool done = false;
        void OnUpdate() override {
            if (done) return;
            done = true;
            engine().Spawn(*recipe);
            j->Add("spawned");
        }
    };
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    Template child{"p", [&j](GameObject& r) { r.AddComponent<Probe>(j, "p"); }};
    auto& s = engine.CreateObject("s").AddComponent<Spawner>();
    s.j = &j;
    s.recipe = &child;
    engine.RunFrame(0.01f);  // no physics step this frame
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p.create", "p.enable", "spawned"}));
    engine.RunFrame(0.01f);  // the step of this frame is the first to reach it
    EXPECT_EQ(j.IndexOf("p.start") + 1, j.IndexOf("p.step"));
}

TEST(EngineLifecycle, RemovalTakesEffectAtEndOfFrameAndEmptiesHandles) {
    struct RemoveChildren : Component {
        int seen = -1;
        void OnUpdate() override {
            GameObject& me = gameObject();
            for (int i = 0; i < me.childCount(); ++i) engine().Remove(*me.GetChild(i));
            seen = me.childCount();  // removing in a loop does not shift the list
        }
    };
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    GameObject& parent = engine.CreateObject("parent");
    for (int i = 0; i < 3; ++i) engine.CreateObject("c", &parent).AddComponent<Probe>(j, "c");
    Ref<GameObject> first = parent.GetChild(0);
    Ref<Probe> probe = parent.GetChild(0)->GetComponent<Probe>();
    auto& remover = parent.AddComponent<RemoveChildren>();
    int before = engine.objectCount();

    engine.RunFrame(0.01f);
    EXPECT_EQ(remover.seen, 3);
    EXPECT_FALSE(first);
    EXPECT_FALSE(probe);
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_EQ(engine.objectCount(), before - 3);
    EXPECT_EQ(j.Count("c.disable"), 3);
    EXPECT_EQ(j.Count("c.remove"), 3);
    EXPECT_LT(j.IndexOf("c.disable"), j.IndexOf("c.remove"));
}

TEST(EngineLifecycle, DelayedRemovalWaitsForGameTime) {
    Engine engine;
    Ref<GameObject> obj = &engine.CreateObject("o");
    engine.Remove(*obj, 0.5f);
    for (int i = 0; i < 20; ++i) engine.RunFrame(0.02f);  // 0.4 s
    EXPECT_TRUE(obj);
    engine.time.timeScale = 0.0f;
    for (int i = 0; i < 20; ++i) engine.RunFrame(0.02f);
    EXPECT_TRUE(obj);
    engine.time.timeScale = 1.0f;
    for (int i = 0; i < 6; ++i) engine.RunFrame(0.02f);
    EXPECT_FALSE(obj);
}

TEST(EngineLifecycle, DisabledComponentGetsNoFramesAndStartsWhenEnabled) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    auto& p = engine.CreateObject("a").AddComponent<Probe>(j, "a");
    p.SetEnabled(false);
    engine.RunFrame(0.02f);
    EXPECT_EQ(j.Count("a.update"), 0);
    EXPECT_EQ(j.Count("a.start"), 0);
    p.SetEnabled(true);
    engine.RunFrame(0.02f);
    EXPECT_EQ(j.Count("a.start"), 1);
    EXPECT_EQ(j.Count("a.update"), 1);
}

// Parked objects, their children and components added to them later get no per-frame
// calls; brought back, they are called again in creation order with the rest.
TEST(EngineLifecycle, ParkedComponentsSkipFramesAndComeBackInOrder) {
    Journal j;
    Engine engine;
    engine.CreateObject("a").AddComponent<Probe>(j, "a");
    GameObject& b = engine.CreateObject("b");
    b.AddComponent<Probe>(j, "b");
    GameObject& child = engine.CreateObject("child", &b);
    child.AddComponent<Probe>(j, "child");
    engine.CreateObject("c").AddComponent<Probe>(j, "c");
    engine.RunFrame(0.02f);
    auto updates = [&] {
        j.lines.clear();
        engine.RunFrame(0.02f);
        std::vector<std::string> out;
        for (const std::string& line : j.lines)
            if (line.ends_with(".update") || line.ends_with(".late")) out.push_back(line);
        return out;
    };
    engine.SetParked(b, true);
    b.AddComponent<Probe>(j, "b2");  // starts, but parked
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.update", "c.update", "a.late", "c.late"}));
    EXPECT_EQ(j.Count("b2.start"), 1);
    engine.SetParked(b, false);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.update", "b.update", "child.update",
                                                   "c.update", "b2.update", "a.late", "b.late",
                                                   "child.late", "c.late", "b2.late"}));
    engine.SetParked(child, true);
    child.SetActive(false);
    child.SetActive(true);  // coming back active does not unpark it
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.update", "b.update", "c.update", "b2.update",
                                                   "a.late", "b.late", "c.late", "b2.late"}));
}

// What a parked object leaves behind when it goes: objects made afterwards (in its place)
// are not parked, and those made under a parked one are.
TEST(EngineLifecycle, ObjectsMadeAfterAParkedOneWentAreNotParked) {
    Journal j;
    Engine engine;
    GameObject& piece = engine.CreateObject("piece");
    engine.CreateObject("part", &piece);
    engine.SetParked(piece, true);
    EXPECT_TRUE(engine.CreateObject("late", &piece).parked());
    engine.Remove(piece);
    engine.RunFrame(0.02f);
    for (const char* tag : {"x", "y", "z"}) {
        GameObject& o = engine.CreateObject(tag);
        EXPECT_FALSE(o.parked()) << tag;
        o.AddComponent<Probe>(j, tag);
    }
    engine.RunFrame(0.02f);
    EXPECT_EQ(j.Count("x.update") + j.Count("y.update") + j.Count("z.update"), 3);
}

TEST(EngineLifecycle, SearchesSkipInactiveObjects) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    GameObject& off = engine.CreateObject("off");
    off.AddComponent<Probe>(j, "off");
    off.SetActive(false);
    GameObject& on = engine.CreateObject("on");
    GameObject& deep = engine.CreateObject("deep", &engine.CreateObject("mid", &on));
    deep.AddComponent<Probe>(j, "deep");

    EXPECT_EQ(engine.FindObjectOfType<Probe>()->tag, "deep");
    EXPECT_EQ(engine.FindObject("off"), nullptr);
    EXPECT_EQ(engine.FindObject("deep"), &deep);
    EXPECT_EQ(on.FindChild("mid/deep"), &deep);
    EXPECT_EQ(on.FindChild("deep"), nullptr);
    EXPECT_EQ(on.GetComponentInChildren<Probe>()->tag, "deep");
    EXPECT_EQ(deep.GetComponentInParent<Probe>()->tag, "deep");
    off.SetActive(true);
    EXPECT_EQ(engine.FindObjectOfType<Probe>()->tag, "off");  // creation order
    deep.SetActive(false);
    EXPECT_EQ(on.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(on.GetComponentInChildren<Probe>(/*includeInactive=*/true), nullptr);
}

namespace {
class LoudProbe : public Probe {
  public:
    using Probe::Probe;
};

std::vector<std::string> Tags(const std::vector<Probe*>& found) {
    std::vector<std::string> out;
    for (const Probe* p : found) out.push_back(p->tag);
    return out;
}
}  // namespace

// Searches remember what they found: they must still follow components added after them,
// removed ones (with the registry closing its gaps), and subclasses, in creation order.
TEST(EngineLifecycle, SearchesFollowComponentsThatComeAndGo) {
    Journal j;
    Engine engine;
    engine.CreateObject("a").AddComponent<Probe>(j, "a");
    GameObject& b = engine.CreateObject("b");
    b.AddComponent<LoudProbe>(j, "b");
    GameObject& c = engine.CreateObject("c");
    Probe& cp = c.AddComponent<Probe>(j, "c");
    EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(engine.FindObjectOfType<LoudProbe>()->tag, "b");

    // A test over the same components in the same order, stopping at the first pass.
    auto asked = [&](const std::string& passing) {
        std::vector<std::string> tags;
        engine.AnyObjectOfType<Probe>([&](const Probe& p) {
            tags.push_back(p.tag);
            return p.tag == passing;
        });
        return tags;
    };
    EXPECT_EQ(asked("b"), (std::vector<std::string>{"a", "b"}));
    c.SetActive(false);
    EXPECT_EQ(asked("c"), (std::vector<std::string>{"a", "b"}));
    c.SetActive(true);

    engine.Remove(b);
    engine.Remove(cp);
    engine.CreateObject("d").AddComponent<LoudProbe>(j, "d");
    engine.RunFrame(0.02f);
    EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>()), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(asked(""), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(engine.FindObjectOfType<LoudProbe>()->tag, "d");

    // New ones after the gaps closed, on an old object too.
    c.AddComponent<Probe>(j, "c2");
    engine.CreateObject("e").AddComponent<Probe>(j, "e");
    engine.RunFrame(0.02f);
    EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>()),
              (std::vector<std::string>{"a", "d", "c2", "e"}));
    engine.Remove(*engine.FindObject("a"));
    engine.RunFrame(0.02f);
    EXPECT_EQ(engine.FindObjectOfType<Probe>()->tag, "d");
}

// Subsystem searches are answered from what was found before, until a subsystem is added.
struct FirstSystem : Subsystem {};
struct SecondSystem : Subsystem {};
struct SecondSystemToo : SecondSystem {};

TEST(EngineLifecycle, SubsystemSearchesFollowSubsystemsAdded) {
    Engine engine;
    EXPECT_EQ(engine.GetSubsystem<FirstSystem>(), nullptr);
    EXPECT_EQ(engine.GetSubsystem<SecondSystem>(), nullptr);
    FirstSystem& first = engine.AddSubsystem(std::make_unique<FirstSystem>());
    EXPECT_EQ(engine.GetSubsystem<FirstSystem>(), &first);
    EXPECT_EQ(engine.GetSubsystem<SecondSystem>(), nullptr);
    SecondSystemToo& second = engine.AddSubsystem(std::make_unique<SecondSystemToo>());
    EXPECT_EQ(engine.GetSubsystem<SecondSystem>(), &second);
    engine.AddSubsystem(std::make_unique<SecondSystem>());
    EXPECT_EQ(engine.GetSubsystem<SecondSystem>(), &second) << "the first of the type";
    EXPECT_EQ(engine.GetSubsystem<Subsystem>(), &first);
}

// Gaps left by removals are closed only once there are many; before and after, searches
// and per-frame calls go in creation order over what is left.
namespace {

// Rounds of removals, a few gaps and then enough to close them (unless the engine is told
// to keep them): searches and frames must reach the live components, in order, either way.
void RemoveInRounds(bool keepHoles) {
    Journal j;
    Engine engine;
    engine.KeepTableHoles(keepHoles);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 900; ++i) {
        objects.push_back(&engine.CreateObject("o"));
        objects.back()->AddComponent<Probe>(j, std::to_string(i));
    }
    engine.RunFrame(0.02f);
    // A caller's own list of some of them (tags ending in 0 or 5), made before the gaps
    // and refined after each round.
    Engine::Subset<Probe> fives;
    auto isFive = [](const Probe& p) { return p.tag.ends_with('0') || p.tag.ends_with('5'); };
    auto refined = [&] {
        engine.Refine(fives, isFive);
        std::vector<std::string> tags;
        engine.AnyInSubset(fives, [&](const Probe& p, auto&) {
            tags.push_back(p.tag);
            return false;
        });
        return tags;
    };
    auto fivesOf = [&](const std::vector<std::string>& tags) {
        std::vector<std::string> out;
        for (const std::string& t : tags)
            if (t.ends_with('0') || t.ends_with('5')) out.push_back(t);
        return out;
    };
    refined();
    std::vector<std::string> kept;
    for (int round = 0; round < 3; ++round) {  // a few gaps, then enough to close them
        kept.clear();
        for (int i = 0; i < 900; ++i) {
            const bool gone = i % 3 != 0 && (round > 0 || i < 30) && (round > 1 || i < 600);
            if (!gone)
                kept.push_back(std::to_string(i));
            else if (objects[static_cast<size_t>(i)]) {
                engine.Remove(*objects[static_cast<size_t>(i)]);
                objects[static_cast<size_t>(i)] = nullptr;
            }
        }
        engine.RunFrame(0.02f);
        EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>()), kept) << "round " << round;
        EXPECT_EQ(engine.tableSizes().components, kept.size()) << "round " << round;
        EXPECT_EQ(refined(), fivesOf(kept)) << "round " << round;
        j.lines.clear();
        engine.RunFrame(0.02f);
        std::vector<std::string> updates;
        for (const std::string& line : j.lines)
            if (line.ends_with(".update")) updates.push_back(line.substr(0, line.size() - 7));
        EXPECT_EQ(updates, kept) << "round " << round;
    }
    engine.CreateObject("late").AddComponent<Probe>(j, "late");
    engine.CreateObject("late5").AddComponent<Probe>(j, "late5");
    kept.push_back("late");
    kept.push_back("late5");
    EXPECT_EQ(Tags(engine.FindObjectsOfType<Probe>()), kept);
    EXPECT_EQ(refined(), fivesOf(kept)) << "a new one joins the list";
}

}  // namespace

TEST(EngineLifecycle, ManyRemovalsKeepSearchesAndFramesInOrder) {
    RemoveInRounds(false);
}

// A forked look-ahead leaves the holes open: the walks skip them all.
TEST(EngineLifecycle, ManyRemovalsWithTheHolesKeptKeepSearchesAndFramesInOrder) {
    RemoveInRounds(true);
}

TEST(EngineLifecycle, SetParentKeepsWorldPose) {
    Engine engine;
    GameObject& a = engine.CreateObject("a");
    a.transform.SetLocalPosition({10, 0, 0});
    a.transform.SetEulerAngles({0, 90, 0});
    GameObject& b = engine.CreateObject("b");
    b.transform.SetLocalPosition({10, 0, 5});
    b.SetParent(&a);
    EXPECT_NEAR(glm::distance(b.transform.position(), Vec3(10, 0, 5)), 0.0f, 1e-5f);
    // Yaw 90 turns +z toward +x, so a point 5 ahead in world z is 5 to a's left (-x local).
    EXPECT_NEAR(glm::distance(b.transform.localPosition(), Vec3(-5, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(a.GetChild(0), &b);
    EXPECT_EQ(b.siblingIndex(), 0);
}

}  // namespace sky::test
