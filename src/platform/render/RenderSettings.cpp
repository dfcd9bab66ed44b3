/*
 * Lists the settings for drawing while enabled; Find() searches the engine's objects instead of
 * that list, so it also works without a render world.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderWorld.h"

namespace sky {

RenderSettings::~RenderSettings() {
    if (world_) world_->settings.Remove(slot_);
}

RenderSettings* RenderSettings::Find(const Engine& engine) {
    return engine.FindObjectOfType<RenderSettings>();
}

void RenderSettings::OnEnable() {
    world_ = RenderWorld::Of(engine());
    if (world_) world_->settings.Add(this, slot_);
}

void RenderSettings::OnDisable() {
    if (world_) world_->settings.Remove(slot_);
}

}  // namespace sky
