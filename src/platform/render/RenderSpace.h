// RenderSpace: the one place where the world's left-handed axes meet GL's right-handed ones.
//
// The world has x right, y up and z forward, and a camera looks along its own +z. GL's eye
// space looks along -z. Mirroring z between the camera's frame and eye space maps one onto
// the other; the mirror turns every triangle's winding around on screen, so front faces are
// the clockwise ones in GL (GlFrontFaceIsClockwise).
#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {

/// Eye space (GL) from a camera's own left-handed frame.
inline Mat4 GlEyeFromCameraFrame() {
    Mat4 m(1.0f);
    m[2][2] = -1.0f;
    return m;
}

/// View matrix for a camera at `position` with `rotation`, world to GL eye space.
Mat4 GlViewMatrix(const Vec3& position, const Quat& rotation);

/// A GL perspective projection (vertical field of view in degrees).
Mat4 GlProjection(float fovDegrees, float aspect, float nearPlane, float farPlane);

/// Triangles that face their normal in the world are clockwise once mirrored into GL.
inline constexpr bool GlFrontFaceIsClockwise = true;

}  // namespace sky
