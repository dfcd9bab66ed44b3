/*
 * Computes the bone matrices for drawing, treats the first material slot as the main one, and
 * lists the renderer while it is enabled.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/render/RenderWorld.h"

namespace sky {

SkinnedMeshRenderer::~SkinnedMeshRenderer() {
    if (world_) world_->skinned.Remove(slot_);
}

const MaterialRef& SkinnedMeshRenderer::material() const {
    // Static, so the returned reference stays valid when there are no materials.
    static const MaterialRef none;
    return materials.empty() ? none : materials.front();
}

void SkinnedMeshRenderer::SetMaterial(MaterialRef m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<Mat4>& out) const {
    out.resize(bones.size());
    const Mat4 fallback = transform().localToWorld();
    for (size_t i = 0; i < bones.size(); ++i) {
        const GameObject* bone = bones[i].get();
        Mat4 m = bone ? bone->transform.localToWorld() : fallback;
        // The bind pose stands on the right so that it acts on the vertex before the bone's world
        // matrix; bones beyond the end of bindPoses go without one.
        if (i < bindPoses.size()) m = m * bindPoses[i];
        out[i] = m;
    }
}

void SkinnedMeshRenderer::OnEnable() {
    world_ = RenderWorld::Of(engine());
    if (world_) world_->skinned.Add(this, slot_);
}

void SkinnedMeshRenderer::OnDisable() {
    if (world_) world_->skinned.Remove(slot_);
}

}  // namespace sky
