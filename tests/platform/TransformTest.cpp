// World values are kept between moves: after any change to an object or one of its
// ancestors they must be what a fresh walk up the chain gives, bit for bit, and watchers
// hear of every change once until they look again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/engine/Engine.h"

namespace sky::test {
namespace {

// The world matrix and rotation worked out from the local values alone.
Mat4 FreshMatrix(const GameObject& o) {
    const Transform& t = o.transform;
    const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) *
                       glm::mat4_cast(t.localRotation()) * glm::scale(Mat4(1.0f), t.localScale());
    return o.parent() ? FreshMatrix(*o.parent()) * local : local;
}
Quat FreshRotation(const GameObject& o) {
    const Quat q = o.transform.localRotation();
    return o.parent() ? FreshRotation(*o.parent()) * q : q;
}

Vec3 FreshScale(const GameObject& o) {
    const Vec3 s = o.transform.localScale();
    return o.parent() ? FreshScale(*o.parent()) * s : s;
}
Vec3 FreshComposed(const GameObject& o) {
    const Vec3 p = o.transform.localPosition();
    const GameObject* up = o.parent();
    return up ? FreshComposed(*up) + FreshRotation(*up) * (FreshScale(*up) * p) : p;
}

struct MoveCounter : TransformWatcher {
    const Transform* watched = nullptr;
    int told = 0;
    void TransformMoved() override { ++told; }
    void Look() const { (void)watched->position(); }
};

TEST(Transform, CachedWorldValuesFollowEveryKindOfMove) {
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& mid = engine.CreateObject("mid", &root);
    GameObject& leaf = engine.CreateObject("leaf", &mid);
    GameObject& other = engine.CreateObject("other");
    other.transform.SetPosition({0, 7, -3});
    mid.transform.SetLocalPosition({1, 2, 3});
    leaf.transform.SetLocalPosition({0, 0, 4});

    const std::pair<std::string, std::function<void()>> moves[] = {
        {"root moves",
         [&] {
             root.transform.SetPosition({5, 0, 0});
         }},
        {"root turns",
         [&] {
             root.transform.SetEulerAngles({10, 30, 0});
         }},
        {"mid scales",
         [&] {
             mid.transform.SetLocalScale({2, 1, 0.5f});
         }},
        {"mid turns",
         [&] {
             mid.transform.RotateSelf({0, 0, 45});
         }},
        {"leaf set in world",
         [&] {
             leaf.transform.SetPosition({3, 3, 3});
         }},
        {"root under other", [&] { root.SetParent(&other); }},
        {"other moves",
         [&] {
             other.transform.TranslateWorld({0, -2, 9});
         }},
        {"leaf to the root, world kept", [&] { leaf.SetParent(nullptr); }},
    };
    // Before each move the cache is filled in one of several ways (everything, only the
    // leaf's pose as physics reads it, nothing), so that a move meets whole caches, parts
    // kept below an object that was never asked, and children that cached nothing.
    using Fill = std::function<void()>;
    const std::pair<std::string, Fill> fills[] = {
        {"all read",
         [&] {
             for (GameObject* o : {&root, &mid, &leaf}) {
                 (void)o->transform.localToWorld();
                 (void)o->transform.worldToLocal();
                 (void)o->transform.rotation();
                 (void)o->transform.lossyScale();
                 (void)o->transform.composedPosition();
             }
         }},
        {"leaf's pose read",
         [&] {
             (void)leaf.transform.composedPosition();
             (void)leaf.transform.rotation();
             (void)leaf.transform.lossyScale();
         }},
        {"root read", [&] { (void)root.transform.position(); }},
    };
    for (const auto& [fillName, fill] : fills)
        for (const auto& [what, move] : moves) {
            for (GameObject* o : {&root, &mid, &leaf, &other})  // an empty cache to fill
                o->transform.SetLocalScale(o->transform.localScale());
            fill();
            move();
            for (GameObject* o : {&root, &mid, &leaf}) {
                EXPECT_EQ(o->transform.lossyScale(), FreshScale(*o)) << what << ", " << fillName;
                EXPECT_EQ(o->transform.composedPosition(), FreshComposed(*o))
                    << what << ", " << fillName << ": " << o->name;
                const Mat4 m = FreshMatrix(*o);
                EXPECT_EQ(o->transform.localToWorld(), m)
                    << what << ", " << fillName << ": " << o->name;
                EXPECT_EQ(o->transform.worldToLocal(), glm::inverse(m))
                    << what << ", " << fillName << ": " << o->name;
                EXPECT_EQ(o->transform.rotation(), FreshRotation(*o))
                    << what << ", " << fillName << ": " << o->name;
                const Vec3 p =
                    o->parent()
                        ? Vec3(FreshMatrix(*o->parent()) * Vec4(o->transform.localPosition(), 1.0f))
                        : o->transform.localPosition();
                EXPECT_EQ(o->transform.position(), p)
                    << what << ", " << fillName << ": " << o->name;
            }
        }
}

TEST(Transform, WatchersAreToldOfAncestorMovesOnceUntilTheyLookAgain) {
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& child = engine.CreateObject("child", &root);
    MoveCounter c;
    c.watched = &child.transform;
    child.transform.AddWatcher(c);
    c.Look();

    root.transform.SetPosition({1, 0, 0});
    EXPECT_EQ(c.told, 1);
    root.transform.SetPosition({2, 0, 0});
    EXPECT_EQ(c.told, 1) << "not looked since: nothing new to tell";
    c.Look();
    root.transform.SetLocalScale({2, 2, 2});
    EXPECT_EQ(c.told, 2);
    c.Look();
    GameObject& elsewhere = engine.CreateObject("elsewhere");
    child.SetParent(&elsewhere, /*keepWorld=*/false);
    EXPECT_EQ(c.told, 3) << "a new parent is a move";
    c.Look();
    elsewhere.transform.SetPosition({0, 1, 0});
    EXPECT_EQ(c.told, 4);
    root.transform.SetPosition({9, 9, 9});
    EXPECT_EQ(c.told, 4) << "the old parent is no longer an ancestor";
    child.transform.RemoveWatcher(c);
}

bool SameBits(const Vec3& a, const Vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Moves repeated in one call must land where the moves one by one land, to the bit: under
// identity matrices (made as plain sums), under a parent that turns, scales and stands
// elsewhere (made through the matrices), and with zeros of either sign on the way.
TEST(Transform, RepeatedMovesLandWhereMovesOneByOneDo) {
    struct Case {
        const char* what;
        bool parent;
        Vec3 parentAt, parentEuler, parentScale;
        Vec3 from, step;
    };
    const Case cases[] = {
        {"no parent", false, {}, {}, Vec3(1), {3, 0, -20}, {0, 0, 0.0833333f}},
        {"identity parent", true, {}, {}, Vec3(1), {-0.0f, 0, -0.25f}, {1e-9f, 0, 0.125f}},
        {"identity parent, -0 step", true, {}, {}, Vec3(1), {2, -0.0f, 0}, {0, -0.0f, -0.07f}},
        {"identity parent, +0 step", true, {}, {}, Vec3(1), {2, -0.0f, 5}, {0.0f, 0.0f, -0.5f}},
        {"turned parent", true, {3, 1, 400}, {0, 90, 0}, Vec3(1), {0, 0, 7}, {0.01f, 0, 0.2f}},
        {"scaled parent", true, {0, 0, -9}, {10, 20, 30}, {2, 0.5f, 3}, {1, 2, 3}, {-0.3f, 0, 0}},
    };
    for (const Case& c : cases)
        for (int64_t n : {1, 7, 250}) {
            Engine engine;
            GameObject* parent = c.parent ? &engine.CreateObject("parent") : nullptr;
            if (parent) {
                parent->transform.SetPosition(c.parentAt);
                parent->transform.SetEulerAngles(c.parentEuler);
                parent->transform.SetLocalScale(c.parentScale);
            }
            GameObject& once = engine.CreateObject("once", parent);
            GameObject& each = engine.CreateObject("each", parent);
            for (GameObject* o : {&once, &each}) o->transform.SetLocalPosition(c.from);
            once.transform.RepeatTranslateWorld(c.step, n);
            for (int64_t i = 0; i < n; ++i) each.transform.TranslateWorld(c.step);
            EXPECT_TRUE(SameBits(once.transform.localPosition(), each.transform.localPosition()))
                << c.what << ", " << n << " moves";
            EXPECT_TRUE(SameBits(once.transform.position(), each.transform.position()))
                << c.what << ", " << n << " moves";
        }
}

// Holds a step per frame back, as the traffic does, and makes them good when asked.
struct StepHolder : HeldMoves {
    Transform* held = nullptr;
    Vec3 step{0.0f};
    int64_t frames = 0;
    int madeGood = 0;
    void Hold(Transform& t, const Vec3& s) {
        held = &t;
        step = s;
        frames = 0;
        t.HoldMoves(*this);
    }
    void ApplyHeldMoves() override {
        ++madeGood;
        held->RepeatTranslateWorld(step, frames);
    }
    void HeldRange(int /*axis*/, float& lo, float& hi) const override {
        lo = -INFINITY;
        hi = INFINITY;
    }
};

// Held moves are made before anything can see the pose they lead to: a question about it
// (here or below), a move of the object or its parent, a change of parent, a watcher. Each
// time the object must stand where a twin moved frame by frame stands, and the parent's
// change must come after the moves, as it did in time.
TEST(Transform, HeldMovesAreMadeBeforeAnythingSeesThePose) {
    struct Case {
        const char* what;
        std::function<void(GameObject& street, GameObject& car)> look;
    };
    const Case cases[] = {
        {"its position", [](GameObject&, GameObject& car) { (void)car.transform.position(); }},
        {"its local position",
         [](GameObject&, GameObject& car) { (void)car.transform.localPosition(); }},
        {"its matrix", [](GameObject&, GameObject& car) { (void)car.transform.localToWorld(); }},
        {"a child's position",
         [](GameObject&, GameObject& car) { (void)car.GetChild(0)->transform.position(); }},
        {"a move of its own",
         [](GameObject&, GameObject& car) {
             car.transform.TranslateWorld({0, 1, 0});
         }},
        {"the parent's move",
         [](GameObject& street, GameObject&) {
             street.transform.SetPosition({0, 0, 50});
         }},
        {"the parent's turn",
         [](GameObject& street, GameObject&) {
             street.transform.SetEulerAngles({0, 30, 0});
         }},
        {"a change of parent",
         [](GameObject& street, GameObject& car) {
             car.SetParent(&street.engine().CreateObject("elsewhere"), /*keepWorld=*/true);
         }},
        {"the parent's change of parent",
         [](GameObject& street, GameObject&) {
             GameObject& up = street.engine().CreateObject("up");
             up.transform.SetPosition({0, 5, 0});
             street.SetParent(&up, /*keepWorld=*/false);
         }},
        {"a watcher",
         [](GameObject&, GameObject& car) {
             MoveCounter c;
             c.watched = &car.transform;
             car.transform.AddWatcher(c);
             car.transform.RemoveWatcher(c);
         }},
    };
    const Vec3 step(0.0f, 0.0f, 5.0f / 60.0f);
    for (const Case& c : cases) {
        Engine engine;
        GameObject* cars[2];
        GameObject* streets[2];
        for (int k = 0; k < 2; ++k) {
            streets[k] = &engine.CreateObject("street");
            cars[k] = &engine.CreateObject("car", streets[k]);
            engine.CreateObject("wheel", cars[k]).transform.SetLocalPosition({1, 0, 1});
            cars[k]->transform.SetLocalPosition({2, 0, -30});
        }
        StepHolder holder;
        holder.Hold(cars[0]->transform, step);
        for (int frame = 0; frame < 90; ++frame) {
            ++holder.frames;
            cars[1]->transform.TranslateWorld(step);
        }
        EXPECT_EQ(holder.madeGood, 0) << c.what;
        for (int k = 0; k < 2; ++k) c.look(*streets[k], *cars[k]);
        EXPECT_EQ(holder.madeGood, 1) << c.what;
        EXPECT_FALSE(cars[0]->transform.movesHeld()) << c.what;
        EXPECT_TRUE(SameBits(cars[0]->transform.position(), cars[1]->transform.position()))
            << c.what;
        EXPECT_TRUE(SameBits(cars[0]->GetChild(0)->transform.position(),
                             cars[1]->GetChild(0)->transform.position()))
            << c.what;
    }
}

}  // namespace
}  // namespace sky::test
