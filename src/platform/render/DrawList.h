// DrawList: everything one camera will draw this frame, gathered from the render world into
// flat arrays that a back end uploads as they are. Building it is all the renderer's own CPU
// work; it needs no GL, so benchmarks and tests build it headless.
//
// Renderers that share a mesh and a shader become one batch of instances (transform, colour
// and a per-shader extra). Meshes that stand between the camera and what it keeps in sight,
// or brush past the camera, go to see-through batches instead (glowing ones are dimmed), so
// a strand, a bar or a car passing the lens never covers the picture. Sprites and particles become
// billboards, trails become ribbons of triangles facing the camera. The arrays keep their capacity
// between frames: a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sky {

class Camera;
class RenderWorld;
class SkinnedMeshRenderer;

struct InstanceData {
    Mat4 model;
    Vec4 color;
    Vec4 extra;  // Facade: object scale and a per-building seed; others: emission colour
};

struct MeshBatch {
    MeshRef mesh;
    ShaderKind shader = ShaderKind::Lit;
    std::vector<InstanceData> instances;
};

struct SkinnedDraw {
    MeshRef mesh;
    uint32_t firstBone = 0;  // into DrawList::bones
    uint32_t boneCount = 0;
    std::vector<MaterialRef> materials;
};

struct Billboard {
    Vec3 centre;
    float shape;  // SpriteShape as a float
    Vec2 size;
    float flip;
    float spin;
    Vec4 color;
};

struct TrailVertex {
    Vec3 position;
    Vec4 color;
};

struct FrameLighting {
    Vec3 lightDirection{0.3f, -0.8f, 0.5f};
    Vec4 lightColor{1.0f};
    Vec4 ambient{0.4f, 0.4f, 0.45f, 1.0f};
    bool fog = false;
    Vec4 fogColor{0.6f, 0.7f, 0.8f, 1.0f};
    float fogStart = 50.0f, fogEnd = 250.0f;
};

class DrawList {
  public:
    /// Gathers what `camera` sees on a screen of the given size.
    void Build(const RenderWorld& world, const Camera& camera, int screenWidth, int screenHeight);

    // The camera's frame.
    Mat4 view{1.0f}, projection{1.0f};
    Vec3 cameraPosition{0.0f};
    Vec4 background{0.0f};
    int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
    FrameLighting lighting;

    std::vector<MeshBatch> batches;  // opaque and glowing mesh instances, by (mesh, shader)
    std::vector<MeshBatch> faded;    // opaque ones in the way, drawn see-through at kFadeAlpha
    std::vector<SkinnedDraw> skinned;
    std::vector<Mat4> bones;
    std::vector<Billboard> sprites;          // alpha-tested
    std::vector<Billboard> particles;        // additive
    std::vector<TrailVertex> trailVertices;  // triangle list

    /// Instances across all batches, faded ones included (for statistics).
    size_t instanceCount() const;

    /// How much of a mesh in the way still shows, and how wide the way is: a tube of this
    /// radius from the camera to what it keeps in sight, stopping this short of it (the
    /// spider's own size, so the ceiling or the floor it is close to stays solid).
    static constexpr float kFadeAlpha = 0.28f;
    static constexpr float kSightRadius = 0.8f;
    static constexpr float kSightClearance = 1.2f;
    /// Thin things (a strand left hanging, a barrier's bar, a car's parts) that cross the
    /// view this close to the lens fade as well, wherever they are: so near, one would lay a
    /// slab across the picture. The near view is sampled by a grid of rays across the
    /// picture, this long and this wide. A thing is thin when its box is this small along
    /// some axis; the street's buildings, which the camera may pass as closely, are not.
    static constexpr float kNearRadius = 3.0f;
    static constexpr float kNearRayRadius = 0.3f;
    static constexpr int kNearRaysAcross = 5;
    static constexpr float kThinSize = 1.0f;

  private:
    static MeshBatch& BatchFor(std::vector<MeshBatch>& list, size_t& last, const MeshRef& mesh,
                               ShaderKind shader);
    void AddTrails(const RenderWorld& world);
    size_t lastBatch_ = 0, lastFaded_ = 0;
    struct SortKey {
        float distance;
        uint32_t index;
    };
    std::vector<SortKey> sortKeys_, batchOrder_;
    std::vector<InstanceData> sorted_;
};

}  // namespace sky
