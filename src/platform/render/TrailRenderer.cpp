/*
 * Each late update first drops expired points, then may record the current position, which keeps
 * points_ in age order from oldest to newest.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace sky {

TrailRenderer::~TrailRenderer() {
    if (world_) world_->trails.Remove(slot_);
}

void TrailRenderer::OnEnable() {
    // Without this, a re-enabled trail would stretch from where it was switched off.
    points_.clear();
    world_ = RenderWorld::Of(engine());
    if (world_) world_->trails.Add(this, slot_);
}

void TrailRenderer::OnDisable() {
    if (world_) world_->trails.Remove(slot_);
}

void TrailRenderer::OnLateUpdate() {
    const double now = engine().time.time;
    // A negative time counts as 0, which makes the cutoff now and expires every point.
    const double oldest = now - std::max(0.0f, time);
    // Points are in age order: drop the expired head.
    auto firstAlive = std::find_if(points_.begin(), points_.end(),
                                   [&](const Point& p) { return p.born > oldest; });
    points_.erase(points_.begin(), firstAlive);
    if (!emitting || time <= 0.0f) return;
    const Vec3 here = transform().position();
    // The distance is measured from the last recorded point, so slow steps of 0.1 add up and the
    // third passes the default 0.25.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace sky
