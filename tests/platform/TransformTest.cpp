// World values are kept between moves: after any change to an object or one of its
// ancestors they must be what a fresh walk up the chain gives, bit for bit, and watchers
// hear of every change once until they look again.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sky::test
