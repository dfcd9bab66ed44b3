// The world's left-handed axes as the GL renderer sees them: what is in front, what is to the
// right, which Euler order turns a camera, and which way triangles wind on screen.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSpace.h"

namespace sky::test {

class RenderSpace : public ::testing::Test {
  protected:
    Engine engine;
    Camera& cam = engine.CreateObject("cam").AddComponent<Camera>();
    float aspect = 16.0f / 9.0f;
    Vec3 See(const Vec3& p) { return cam.WorldToViewportPoint(p, aspect); }
};

TEST_F(RenderSpace, PlusZIsInFrontAndPlusXToTheRight) {
    const Vec3 ahead = See({0, 0, 5});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    EXPECT_GT(See({1, 0, 5}).x, 0.5f);   // right
    EXPECT_LT(See({-1, 0, 5}).x, 0.5f);  // left
    EXPECT_GT(See({0, 1, 5}).y, 0.5f);   // up
    EXPECT_LT(See({0, 0, -5}).z, 0.0f);  // behind
}

TEST_F(RenderSpace, CameraTurnsLikeTheWorldsRotations) {
    struct Case {
        Vec3 euler;
        Vec3 centre;  // a world point that must land in the middle of the view
        Vec3 right;   // a point beside it that must land right of the middle
    };
    const float t30 = 0.57735027f;
    const Case cases[] = {
        {{0, 90, 0}, {5, 0, 0}, {5, 0, -1}},  // positive yaw turns +z toward +x
        {{0, -90, 0}, {-5, 0, 0}, {-5, 0, 1}},
        {{90, 0, 0}, {0, -5, 0}, {1, -5, 0}},  // positive pitch looks down
        // z, then x, then y: pitched down 30 degrees, then turned to face +x.
        {{30, 90, 0}, {10, -10 * t30, 0}, {10, -10 * t30, -1}},
        {{0, 0, 90}, {0, 0, 5}, {0, 1, 5}},  // roll: +x turned toward +y
    };
    for (const Case& c : cases) {
        cam.transform().SetEulerAngles(c.euler);
        const Vec3 v = See(c.centre);
        EXPECT_NEAR(v.x, 0.5f, 1e-4f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_NEAR(v.y, 0.5f, 1e-4f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_GT(v.z, 0.0f);
        EXPECT_GT(See(c.right).x, 0.5f + 1e-3f)
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

// Faces turned toward the camera must come out with the winding GL is told is the front.
TEST_F(RenderSpace, FacesTowardTheCameraWindAsGlsFrontFaces) {
    cam.transform().SetPosition({0.3f, 0.4f, -4.0f});
    const Mat4 clip = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    const auto ndc = [&](const Vec3& p) {
        const Vec4 c = clip * Vec4(p, 1.0f);
        return Vec2(c.x / c.w, c.y / c.w);
    };
    for (const Mesh& m :
         {Mesh::Box(), Mesh::Sphere(), Mesh::Cylinder(), Mesh::Capsule(), Mesh::Cone()}) {
        int front = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]].position,
                       b = m.vertices[m.indices[i + 1]].position,
                       c = m.vertices[m.indices[i + 2]].position;
            const Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-7f) continue;
            const Vec3 toCam = cam.transform().position() - a;
            if (glm::dot(n, toCam) <= 1e-4f) continue;
            const Vec2 pa = ndc(a), pb = ndc(b), pc = ndc(c);
            const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
            EXPECT_EQ(area < 0.0f, GlFrontFaceIsClockwise) << m.name << " triangle " << i / 3;
            ++front;
        }
        EXPECT_GT(front, 0) << m.name;
    }
}

}  // namespace sky::test
