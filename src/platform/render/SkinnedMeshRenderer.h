// SkinnedMeshRenderer: a mesh whose vertices follow the bones of a rig (the spider's body).
//
// Each vertex names one bone (MeshVertex::bone) and is stored in that bone's rest frame
// multiplied by its bind pose: world = bone's world matrix x bindPoses[bone] x vertex. With
// no bind poses a vertex is taken in its bone's own frame. Each of the mesh's sub-meshes is
// drawn with the material in the same slot of `materials`; `material` reads and sets slot 0,
// the one outfits change.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sky {

class RenderWorld;

class SkinnedMeshRenderer : public Component {
  public:
    static constexpr int kMaxBones = 24;

    ~SkinnedMeshRenderer() override;

    MeshRef mesh;
    std::vector<Ref<GameObject>> bones;
    std::vector<Mat4> bindPoses;  // empty: vertices are in their bone's own frame
    std::vector<MaterialRef> materials;

    const MaterialRef& material() const;
    void SetMaterial(MaterialRef m);

    /// The matrices that move each bone's vertices to the world now (a missing bone stays
    /// at this renderer's object).
    void BoneMatrices(std::vector<Mat4>& out) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace sky
