#include "platform/engine/MathTypes.h"

#include <cmath>

namespace sky {

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat EulerToQuat(const Vec3& d) {
    // Applied right to left: z first, then x, then y.
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

namespace {
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
}  // namespace

Vec3 QuatToEuler(const Quat& q) {
    // R = Ry * Rx * Rz. Its third column is R*(0,0,1) = (sy*cx, -sx, cy*cx) and its
    // second row is (cx*sz, cx*cz, -sx).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y +- z is defined; put it all in y.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {x * kRad2Deg, Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

}  // namespace sky
