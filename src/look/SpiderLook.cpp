/*
 * Each late update eases the figure's tilt toward the strand's slope, or toward zero without a
 * live hinge. The hand lookup is separate and shares no state with the lean.
 */
#include "look/SpiderLook.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "player/Spider.h"
#include "player/WebStrand.h"

namespace sky {

GameObject* SpiderLook::HandNear(const Vec3& world) const {
    GameObject* r = parts.armR.get();
    GameObject* l = parts.armL.get();
    // With one hand gone the other serves; with both gone the result is null.
    if (!r || !l) return r ? r : l;
    // The physics hands are where strands start; pick the visible hand on the same side.
    const Spider* s = spider.get();
    if (s && s->armR && s->armL) {
        const float dr = glm::distance(s->armR->transform.position(), world);
        const float dl = glm::distance(s->armL->transform.position(), world);
        return dr <= dl ? r : l;
    }
    return glm::distance(r->transform.position(), world) <=
                   glm::distance(l->transform.position(), world)
               ? r
               : l;
}

void SpiderLook::OnLateUpdate() {
    GameObject* fig = figure.get();
    const Spider* s = spider.get();
    if (!fig || !s) return;
    float target = 0.0f;
    if (s->currentWeb && HingeJoint::IsLive(s->hinge)) {
        if (GameObject* tip = s->currentWeb->FindChild("fixPos")) {
            const Vec3 d = tip->transform.position() - transform().position();
            // A tip 3 up and 3 along +z gives 45 degrees; one at 0.1 up or lower leaves the target
            // upright.
            if (d.y > 0.1f) target = std::atan2(d.z, d.y) * kRad2Deg;
        }
    }
    const float dt = engine().time.deltaTime;
    // The exponential keeps the easing independent of frame rate: rate 10 over 0.1 s closes about
    // 63% of the gap.
    const float k = 1.0f - std::exp(-leanRate * dt);
    lean_ += (target - lean_) * k;
    fig->transform.SetLocalRotation(AngleAxis(lean_, Vec3(1.0f, 0.0f, 0.0f)));
}

}  // namespace sky
