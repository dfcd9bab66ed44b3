/*
 * Builds the camera matrices, with the z mirror applied last in the view: a point 5 units ahead of
 * the camera ends at z = -5.
 */
#include "platform/render/RenderSpace.h"

#include <glm/gtc/matrix_transform.hpp>

namespace sky {

Mat4 GlViewMatrix(const Vec3& position, const Quat& rotation) {
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return GlEyeFromCameraFrame() * glm::inverse(cameraToWorld);
}

Mat4 GlProjection(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspective(fovDegrees * kDeg2Rad, aspect, nearPlane, farPlane);
}

}  // namespace sky
