/*
 * Moves the object toward its target in capped steps, shrinking it as it goes.
 */
#include "player/FixWeb.h"

#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"

namespace sky {

void FixWeb::SetTarget(GameObject& fixPosTra) {
    webTopTra = &fixPosTra;
    isActive = true;
}

void FixWeb::OnPhysicsStep() {
    if (!isActive || !webTopTra) return;
    const float step = 11.0f * engine().time.fixedDeltaTime;
    const Vec3 from = transform().position();
    const Vec3 to = webTopTra->transform.position();
    const Vec3 d = to - from;
    const float dist = glm::length(d);
    // Within one step it lands exactly on the target, which also keeps a zero distance out of the
    // division.
    transform().SetPosition(dist <= step ? to : from + d * (step / dist));
    if (transform().localScale().x > 0.5f)
        transform().SetLocalScale(transform().localScale() - Vec3(0.02f));
}

}  // namespace sky
