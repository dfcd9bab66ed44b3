// Vector and rotation types shared by the engine and the game.
//
// The world is left-handed (x right, y up, z forward); rotations follow the plain rotation
// formulas, so a positive yaw turns +z toward +x and a positive pitch turns +y toward +z.
// Only the renderer needs to know that GL is right-handed; it mirrors z in one place.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees: z about z first, then x about x, then y about y.
Quat EulerToQuat(const Vec3& degrees);
/// The inverse of EulerToQuat: x in [-90, 90], y and z in [0, 360).
Vec3 QuatToEuler(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised).
Quat AngleAxis(float degrees, const Vec3& axis);

/// A colour written as four floats (the scenes' palettes) as a vector.
inline Vec4 ToVec4(const float (&c)[4]) {
    return Vec4(c[0], c[1], c[2], c[3]);
}

}  // namespace sky
