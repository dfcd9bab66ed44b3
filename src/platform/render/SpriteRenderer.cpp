/*
 * Only keeps the sprite's place in the render world's list, joined on enable and left on disable
 * or destruction.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderWorld.h"

namespace sky {

SpriteRenderer::~SpriteRenderer() {
    if (world_) world_->sprites.Remove(slot_);
}

void SpriteRenderer::OnEnable() {
    world_ = RenderWorld::Of(engine());
    if (world_) world_->sprites.Add(this, slot_);
}

void SpriteRenderer::OnDisable() {
    if (world_) world_->sprites.Remove(slot_);
}

}  // namespace sky
