#include "look/StrandLine.h"

#include <cmath>

#include "look/SpiderLook.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PositionConstraint.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "player/Spider.h"
#include "player/WebStrand.h"

namespace sky {
namespace {

// The turn that takes +y onto the unit vector `d`.
Quat UpTo(const Vec3& d) {
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const float c = glm::clamp(glm::dot(up, d), -1.0f, 1.0f);
    Vec3 axis = glm::cross(up, d);
    const float s = glm::length(axis);
    if (s < 1e-6f) return c > 0.0f ? Quat(1, 0, 0, 0) : AngleAxis(180.0f, Vec3(1, 0, 0));
    axis /= s;
    return glm::angleAxis(std::atan2(s, c), axis);
}

}  // namespace

void StrandLine::OnStart() {
    if (const WebStrand* strand = gameObject().GetComponent<WebStrand>())
        if (Spider* sp = strand->spider.get())
            if (auto* look = sp->gameObject().GetComponent<SpiderLook>())
                hand_ = look->HandNear(transform().position());
    GameObject& o = engine().CreateObject(gameObject().name + "Line");
    if (!material)
        material = Material::Make("Strand", ShaderKind::Glow, Vec4(0.92f, 0.97f, 1.0f, 1.0f));
    o.AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Cylinder), material);
    line_ = &o;
    Place();
}

void StrandLine::OnLateUpdate() {
    // The line is only drawn: nothing else looks at it, so a headless run leaves it where
    // its strand started.
    if (RenderWorld::Of(engine())) Place();
}

void StrandLine::OnRemove() {
    if (GameObject* o = line_.get()) engine().Remove(*o);
}

void StrandLine::Place() {
    GameObject* o = line_.get();
    if (!o) return;
    // Held: from the hand that threw it. Let go (or the hand gone): from its own base.
    const auto* follow = gameObject().GetComponent<PositionConstraint>();
    const bool held = follow && follow->constraintActive;
    from_ = held && hand_ ? hand_->transform.position() : transform().position();
    to_ = tip ? tip->transform.position() : transform().position() + transform().up();
    const Vec3 d = to_ - from_;
    const float len = glm::length(d);
    o->transform.SetPosition(0.5f * (from_ + to_));
    o->transform.SetRotation(len > 1e-5f ? UpTo(d / len) : Quat(1, 0, 0, 0));
    o->transform.SetLocalScale(Vec3(width, std::max(len, 1e-4f), width));
}

}  // namespace sky
