// Mesh: triangles made by code, shared by every renderer that draws the same shape.
//
// Vertices are in the world's left-handed convention (x right, y up, z forward); a triangle
// (a, b, c) faces the side its normal (b - a) x (c - a) points to. Each vertex carries the
// index of the bone it follows, so one mesh type serves plain and skinned renderers.
// Meshes are immutable once built: share them through MeshRef, the GL back end uploads each
// one once and instanced drawing groups renderers by mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    float bone = 0.0f;  // bone index for skinned meshes, 0 otherwise
};

/// One material slot's range of the index list.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Mesh;
using MeshRef = std::shared_ptr<const Mesh>;

class Mesh {
  public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    /// Material slots; an empty list means one slot covering every index.
    std::vector<SubMesh> subMeshes;
    /// Distance of the farthest vertex from the origin (for culling); set by Finish().
    float radius = 0.0f;
    /// The box around the vertices; set by Finish().
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};

    /// Works out `radius` and the bounds from the vertices; the builders call it.
    Mesh& Finish();

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int slot) const;

    /// Appends `other` moved by `placement`, bound to `bone`, into slot `slot` (slots are
    /// created as needed; appending must go in slot order).
    void Append(const Mesh& other, const Mat4& placement, int bone = 0, int slot = 0);

    // --- Unit shapes, centred on the origin unless said otherwise -------------------------
    /// A 1 x 1 x 1 box; uv on each face runs 0..1.
    static Mesh Box();
    /// A cylinder of radius 0.5 and height 1 along y, with caps.
    static Mesh Cylinder(int segments = 16);
    /// A cone of base radius 0.5 at y = -0.5 and apex at y = 0.5.
    static Mesh Cone(int segments = 16);
    /// A UV sphere of radius 0.5.
    static Mesh Sphere(int segments = 16, int rings = 10);
    /// A capsule along y, total height `height`, radius `radius`.
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 4);
    /// A torus in the x-y plane (facing z): ring radius `major`, tube radius `minor`.
    static Mesh Torus(float major = 0.5f, float minor = 0.1f, int segments = 32, int sides = 8);
    /// A disc of radius 0.5 in the x-y plane facing -z (toward a camera behind it), both sides.
    static Mesh Disc(int segments = 24);
    /// A 1 x 1 quad in the x-z plane facing up (+y).
    static Mesh Quad();
    /// A coil spring along y: `turns` turns of radius `radius` over height 1, wire `wire`.
    static Mesh Helix(float turns = 4.0f, float radius = 0.35f, float wire = 0.07f,
                      int segmentsPerTurn = 16, int sides = 6);

    /// Cached shared copies of the unit shapes above with their default arguments.
    enum class Shape { Box, Cylinder, Cone, Sphere, Capsule, Torus, Disc, Quad, Helix };
    static MeshRef Shared(Shape shape);
};

}  // namespace sky
