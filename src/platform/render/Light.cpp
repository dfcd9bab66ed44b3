/*
 * Keeps the light in its engine's RenderWorld list while enabled. The destructor removes it too;
 * without a world, adding and removing are skipped.
 */
#include "platform/render/Light.h"

#include "platform/engine/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace sky {

Light::~Light() {
    if (world_) world_->lights.Remove(slot_);
}

Vec3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    world_ = RenderWorld::Of(engine());
    if (world_) world_->lights.Add(this, slot_);
}

void Light::OnDisable() {
    if (world_) world_->lights.Remove(slot_);
}

}  // namespace sky
