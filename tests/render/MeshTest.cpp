/*
 * Checks the winding of the built-in shapes and of meshes joined together. A triangle's facing is
 * taken from the cross product of its edges and compared with the normals stored in its vertices,
 * so index order and normals must agree. The joining test also covers the bone numbers and index
 * ranges given to the parts.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"

namespace sky::test {

// Every generated triangle faces the way its vertices' normals say: culling relies on it.
TEST(Mesh, EveryShapesTrianglesFaceOutward) {
    for (const Mesh& m :
         {Mesh::Box(), Mesh::Cylinder(), Mesh::Cone(), Mesh::Sphere(), Mesh::Capsule(0.3f, 1.5f),
          Mesh::Torus(), Mesh::Disc(), Mesh::Quad(), Mesh::Helix()}) {
        ASSERT_FALSE(m.indices.empty()) << m.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << m.name;
        int wrong = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& c = m.vertices[m.indices[i + 2]];
            const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle with no area has no direction to compare, so it is passed over, not
            // counted as wrong.
            if (glm::length(n) < 1e-9f) continue;  // the poles' slivers
            if (glm::dot(n, a.normal + b.normal + c.normal) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << m.name;
    }
}

// Scaling x by -1 turns the winding round, so Append has to reverse the index order of such a
// part.
TEST(Mesh, AppendPlacesBindsAndKeepsFacingUnderAMirror) {
    Mesh m;
    m.Append(Mesh::Box(), glm::translate(Mat4(1.0f), Vec3(0, 2, 0)), 3, 0);
    m.Append(Mesh::Box(), glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)), 5, 1);
    ASSERT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.subMesh(0).indexCount, 36u);
    EXPECT_EQ(m.subMesh(1).firstIndex, 36u);
    EXPECT_EQ(m.subMesh(5).indexCount, 0u);  // no such slot
    EXPECT_FLOAT_EQ(m.vertices.front().bone, 3.0f);
    EXPECT_FLOAT_EQ(m.vertices.back().bone, 5.0f);
    // The box reaches from -0.5 to 0.5, so its first corner, lifted by 2, is at 1.5.
    EXPECT_NEAR(m.vertices.front().position.y, 1.5f, 1e-6f);
    for (size_t i = 36; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal),
                  0.0f);
    }
}

}  // namespace sky::test
