// Small builders for physics tests: an engine stepping once per frame, bodies, colliders
// and a component that writes down the trigger entries it gets.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace sky::test {

// Writes down the name of the object on the other side of each trigger entry, in order of arrival.
// Repeats are kept, so a second entry shows as a count of 2, and the 2D prefix keeps "2d:coin"
// apart from a 3D entry with "coin".
class EntryLog : public Component {
  public:
    std::vector<std::string> entries;
    void OnTriggerEnter(Collider& other) override { entries.push_back(other.gameObject().name); }
    void OnTriggerEnter2D(Collider2D& other) override {
        entries.push_back("2d:" + other.gameObject().name);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& e : entries) n += e == name;
        return n;
    }
};

struct PhysicsScene {
    Engine engine;
    // Bound from engine in its initializer, so it must stay declared after engine.
    PhysicsWorld& world = PhysicsWorld::Of(engine);

    // Must equal the frame length in Step: with 0.02 s for both, Step(150) is 150 physics steps or
    // 3 s of game time.
    PhysicsScene() { engine.time.fixedDeltaTime = 0.02f; }

    /// One frame of exactly one physics step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.02f);
    }

    GameObject& Object(const std::string& name, const Vec3& at) {
        GameObject& o = engine.CreateObject(name);
        o.transform.SetPosition(at);
        // Log dereferences this component unchecked, so an object made straight through the engine
        // needs its own EntryLog before Log may be called on it.
        o.AddComponent<EntryLog>();
        return o;
    }
    static EntryLog& Log(GameObject& o) { return *o.GetComponent<EntryLog>(); }

    Rigidbody& Body(GameObject& o, float mass = 1.0f, bool gravity = true) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = mass;
        rb.useGravity = gravity;
        return rb;
    }
    BoxCollider& Box(GameObject& o, const Vec3& size, bool trigger) {
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    SphereCollider& Sphere(GameObject& o, float radius, bool trigger = false) {
        auto& s = o.AddComponent<SphereCollider>();
        s.radius = radius;
        s.isTrigger = trigger;
        return s;
    }
};

}  // namespace sky::test
