/*
 * Keeps the renderer listed in its engine's render world while enabled, and gives it a private
 * material the first time one is asked for.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderWorld.h"

namespace sky {

MeshRenderer::~MeshRenderer() {
    if (world_) world_->meshes.Remove(slot_);
}

Material& MeshRenderer::material() {
    if (!ownsMaterial_) {
        // With no shared material, the copy starts from a default Material.
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

void MeshRenderer::OnEnable() {
    world_ = RenderWorld::Of(engine());
    if (world_) world_->meshes.Add(this, slot_);
}

void MeshRenderer::OnDisable() {
    if (world_) world_->meshes.Remove(slot_);
}

}  // namespace sky
