/*
 * Builds triangle meshes in code: flat shapes from explicit corners, curved ones by sampling a
 * formula over a grid. The builders share helpers that add vertices and settle each triangle's
 * winding from its outward normal, then call Finish() to measure the result. Append() merges one
 * mesh into another under a placement, a bone and a slot, and measures again. Shared() hands out
 * one cached copy of each shape.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

namespace sky {
namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle turned so that it faces `facing` (its intended outward normal).
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& facing) {
    const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position,
               pc = m.vertices[c].position;
    // Winding ends up counter-clockwise seen from the side `facing` points to, so callers may pass
    // corners in either order. A triangle without area gives 0 and keeps its order.
    if (glm::dot(glm::cross(pb - pa, pc - pa), facing) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back({p, n, uv, 0.0f});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A parametric surface sampled on a (cols + 1) x (rows + 1) grid; `at` gives the position
// and outward normal for u, v in [0, 1].
void AddSurface(Mesh& m, int cols, int rows,
                const std::function<void(float u, float v, Vec3& p, Vec3& n)>& at) {
    // Indices count from here, so a surface can be added to a mesh that already has vertices.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // The last column of a closed surface repeats the first one's positions with u = 1 instead of
    // 0; sharing them would run the texture backwards across the final strip. With 16 columns and
    // 1 row this makes 34 vertices.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const float u = static_cast<float>(i) / cols, v = static_cast<float>(j) / rows;
            Vec3 p, n;
            at(u, v, p, n);
            AddVertex(m, p, n, {u, v});
        }
    const auto idx = [&](int i, int j) { return base + static_cast<uint32_t>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const uint32_t a = idx(i, j), b = idx(i + 1, j), c = idx(i + 1, j + 1),
                           d = idx(i, j + 1);
            // The sum points outward even where two corners coincide. AddTriangle uses only the
            // sign of its dot product, so it need not be unit length.
            Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal +
                     m.vertices[d].normal;
            // Degenerate quads at the poles still need a facing: use the first real triangle.
            AddTriangle(m, a, b, c, n);
            AddTriangle(m, a, c, d, n);
        }
}

// A flat disc cap of `segments` sides at height y, facing `up` (+1 or -1 in y).
void AddCap(Mesh& m, int segments, float radius, float y, float up) {
    const Vec3 n(0, up, 0);
    const uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    // The rim gets its own vertices, since the wall's have sideways normals and sharing them would
    // round off the edge's shading.
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * i / segments;
        AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i)
        AddTriangle(m, centre, first + static_cast<uint32_t>(i),
                    first + static_cast<uint32_t>(i + 1), n);
}

}  // namespace

Mesh& Mesh::Finish() {
    // The radius is measured from the mesh's own origin, not the centre of its bounds: a unit box
    // gives about 0.866. Call this again after changing vertices. An empty mesh gets zero for
    // everything.
    radius = 0.0f;
    boundsMin = boundsMax = vertices.empty() ? Vec3(0.0f) : vertices.front().position;
    for (const MeshVertex& v : vertices) {
        radius = std::max(radius, glm::length(v.position));
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
    return *this;
}

SubMesh Mesh::subMesh(int slot) const {
    // A mesh without a slot list counts as one range, whatever slot is asked for.
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    if (slot < 0 || slot >= static_cast<int>(subMeshes.size())) return {};
    return subMeshes[static_cast<size_t>(slot)];
}

void Mesh::Append(const Mesh& other, const Mat4& placement, int bone, int slot) {
    // Existing triangles become slot 0 before a second range is added. A mesh of 36 indices given
    // 36 more in slot 1 ends with ranges {0, 36} and {36, 36}.
    if (subMeshes.empty()) subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    // New ranges start at the current end, and later indices also go to the end. Slots must
    // therefore be filled in ascending order, or a range would cover another slot's triangles.
    while (static_cast<int>(subMeshes.size()) <= slot)
        subMeshes.push_back({static_cast<uint32_t>(indices.size()), 0});
    // The placement must be invertible, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    // A mirroring placement flips every triangle; keep them facing outward.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (const MeshVertex& v : other.vertices) {
        MeshVertex w = v;
        w.position = Vec3(placement * Vec4(v.position, 1.0f));
        w.normal = glm::normalize(normalMatrix * v.normal);
        // The whole part follows a single bone; bone numbers in the source mesh are replaced.
        w.bone = static_cast<float>(bone);
        vertices.push_back(w);
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = base + other.indices[i], b = base + other.indices[i + 1],
                 c = base + other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    subMeshes[static_cast<size_t>(slot)].indexCount += static_cast<uint32_t>(other.indices.size());
    Finish();
}

Mesh Mesh::Box() {
    Mesh m;
    m.name = "Box";
    const std::array<Vec3, 6> normals = {Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                         Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
    for (const Vec3& n : normals) {
        // Two axes across the face; uv.x runs along the horizontal one where there is one.
        const Vec3 t = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), n);
        // For the +x face t is (0, 0, -1) and s is (0, 1, 0), so uv.y runs upward. Each face has
        // four vertices of its own, 24 in all, to keep the edges hard.
        const Vec3 s = glm::cross(n, t);
        const uint32_t a = AddVertex(m, 0.5f * (n - t - s), n, {0, 0});
        const uint32_t b = AddVertex(m, 0.5f * (n + t - s), n, {1, 0});
        const uint32_t c = AddVertex(m, 0.5f * (n + t + s), n, {1, 1});
        const uint32_t d = AddVertex(m, 0.5f * (n - t + s), n, {0, 1});
        AddTriangle(m, a, b, c, n);
        AddTriangle(m, a, c, d, n);
    }
    m.Finish();
    return m;
}

Mesh Mesh::Cylinder(int segments) {
    Mesh m;
    m.name = "Cylinder";
    AddSurface(m, segments, 1, [](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2 * kPi * u;
        n = Vec3(std::cos(a), 0, std::sin(a));
        p = Vec3(0.5f * n.x, v - 0.5f, 0.5f * n.z);
    });
    AddCap(m, segments, 0.5f, 0.5f, 1.0f);
    AddCap(m, segments, 0.5f, -0.5f, -1.0f);
    m.Finish();
    return m;
}

Mesh Mesh::Cone(int segments) {
    Mesh m;
    m.name = "Cone";
    const float slope = 0.5f;  // radius over height
    AddSurface(m, segments, 1, [&](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2 * kPi * u;
        const float r = 0.5f * (1.0f - v);
        // The side runs inward 0.5 for each 1 of height, and (1, 0.5) is perpendicular to (-0.5,
        // 1). The tip is repeated per column so that each copy keeps its own normal.
        n = glm::normalize(Vec3(std::cos(a), slope, std::sin(a)));
        p = Vec3(r * std::cos(a), v - 0.5f, r * std::sin(a));
    });
    AddCap(m, segments, 0.5f, -0.5f, -1.0f);
    m.Finish();
    return m;
}

Mesh Mesh::Sphere(int segments, int rings) {
    Mesh m;
    m.name = "Sphere";
    AddSurface(m, segments, rings, [](float u, float v, Vec3& p, Vec3& n) {
        // a goes around the y axis and b climbs from -90 to 90 degrees, pole to pole.
        const float a = 2 * kPi * u, b = kPi * (v - 0.5f);
        n = Vec3(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
        p = 0.5f * n;
    });
    m.Finish();
    return m;
}

Mesh Mesh::Capsule(float radius, float height, int segments, int rings) {
    Mesh m;
    m.name = "Capsule";
    // `height` includes both round ends: height 2 with radius 0.5 leaves half = 0.5. A height
    // below twice the radius gives a plain sphere.
    const float half = std::max(0.0f, 0.5f * height - radius);
    // One surface: the lower hemisphere, the straight part and the upper hemisphere.
    const int rows = 2 * rings + 1;
    AddSurface(m, segments, rows, [&](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2 * kPi * u;
        // Rounding recovers the row exactly; plain truncation could drop to the row below when v *
        // rows lands just under a whole number. With 4 rings, rows 4 and 5 both lie at b = 0, and
        // the strip between them is the straight part. `rings` must be at least 1, as it divides
        // below.
        const int row = static_cast<int>(std::lround(v * rows));
        float b, y;
        if (row <= rings) {
            b = -0.5f * kPi + 0.5f * kPi * row / rings;
            y = -half;
        } else {
            b = 0.5f * kPi * (row - rings - 1) / rings;
            y = half;
        }
        n = Vec3(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
        p = radius * n + Vec3(0, y, 0);
    });
    m.Finish();
    return m;
}

Mesh Mesh::Torus(float major, float minor, int segments, int sides) {
    Mesh m;
    m.name = "Torus";
    AddSurface(m, segments, sides, [&](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2 * kPi * u, b = 2 * kPi * v;
        // The ring lies in the xy plane around z, and the outer edge is at major + minor.
        const Vec3 ring(std::cos(a), std::sin(a), 0);
        n = std::cos(b) * ring + Vec3(0, 0, std::sin(b));
        p = major * ring + minor * n;
    });
    m.Finish();
    return m;
}

Mesh Mesh::Disc(int segments) {
    Mesh m;
    m.name = "Disc";
    // Two faces lie back to back with opposite normals, so the disc shows and is lit from both
    // sides even with back faces culled.
    for (float facing : {-1.0f, 1.0f}) {
        const Vec3 n(0, 0, facing);
        const uint32_t centre = AddVertex(m, {0, 0, 0}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * i / segments;
            AddVertex(m, {0.5f * std::cos(a), 0.5f * std::sin(a), 0}, n,
                      {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i)
            AddTriangle(m, centre, first + static_cast<uint32_t>(i),
                        first + static_cast<uint32_t>(i + 1), n);
    }
    m.Finish();
    return m;
}

Mesh Mesh::Quad() {
    Mesh m;
    m.name = "Quad";
    // One face only, lying flat and facing up.
    const Vec3 n(0, 1, 0);
    const uint32_t a = AddVertex(m, {-0.5f, 0, -0.5f}, n, {0, 0});
    const uint32_t b = AddVertex(m, {0.5f, 0, -0.5f}, n, {1, 0});
    const uint32_t c = AddVertex(m, {0.5f, 0, 0.5f}, n, {1, 1});
    const uint32_t d = AddVertex(m, {-0.5f, 0, 0.5f}, n, {0, 1});
    AddTriangle(m, a, b, c, n);
    AddTriangle(m, a, c, d, n);
    m.Finish();
    return m;
}

Mesh Mesh::Helix(float turns, float radius, float wire, int segmentsPerTurn, int sides) {
    Mesh m;
    m.name = "Helix";
    const int cols = std::max(1, static_cast<int>(turns * segmentsPerTurn));
    // Leaves room for the wire's thickness at both ends: with wire 0.05 the centre line runs from
    // -0.45 to 0.45, and the tube stays within +-0.5. The tube's ends are left open.
    const float rise = 1.0f - 2 * wire;
    AddSurface(m, cols, sides, [&](float u, float v, Vec3& p, Vec3& n) {
        const float a = 2 * kPi * turns * u;
        const Vec3 centre(radius * std::cos(a), -0.5f + wire + rise * u, radius * std::sin(a));
        // Frame of the wire: outward from the axis and along y (the tube is thin, so the
        // small lean of the coil does not matter for shading).
        const Vec3 out(std::cos(a), 0, std::sin(a));
        const float b = 2 * kPi * v;
        n = std::cos(b) * out + std::sin(b) * Vec3(0, 1, 0);
        p = centre + wire * n;
    });
    m.Finish();
    return m;
}

MeshRef Mesh::Shared(Shape shape) {
    // Immutable unit shapes, built on first use; sharing them is what lets the GL back end
    // draw every box of a frame in one instanced call.
    static const std::array<MeshRef, 9> cache = {
        std::make_shared<const Mesh>(Box()),     std::make_shared<const Mesh>(Cylinder()),
        std::make_shared<const Mesh>(Cone()),    std::make_shared<const Mesh>(Sphere()),
        std::make_shared<const Mesh>(Capsule()), std::make_shared<const Mesh>(Torus()),
        std::make_shared<const Mesh>(Disc()),    std::make_shared<const Mesh>(Quad()),
        std::make_shared<const Mesh>(Helix())};
    // The enum value is the index, so the list above must keep the order of Shape.
    return cache[static_cast<size_t>(shape)];
}

}  // namespace sky
