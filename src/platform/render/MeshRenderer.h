// MeshRenderer: draws a shared mesh with a material at its object's transform.
//
// Renderers that share a mesh and a shader are drawn together in one instanced call, each
// with its own transform and its material's "_BaseColor", so a street of buildings or a line
// of cars costs one draw call per shape. Switch drawing off with SetEnabled(false).
#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sky {

class RenderWorld;

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef mesh, MaterialRef material)
        : mesh(std::move(mesh)), sharedMaterial(std::move(material)) {}
    ~MeshRenderer() override;

    MeshRef mesh;
    MaterialRef sharedMaterial;

    /// This renderer's own material: a copy of the shared one, made on first use, so that
    /// changing it changes this renderer only.
    Material& material();

    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
    bool ownsMaterial_ = false;
};

}  // namespace sky
