/*
 * Derives view and projection matrices from the object's pose and the lens fields, and lists the
 * camera in the render world while enabled. The slot filled on adding is what removal needs.
 */
#include "platform/render/Camera.h"

#include "platform/engine/GameObject.h"
#include "platform/render/RenderSpace.h"
#include "platform/render/RenderWorld.h"

namespace sky {

Camera::~Camera() {
    if (world_) world_->cameras.Remove(slot_);
}

float Camera::Aspect(int screenWidth, int screenHeight) const {
    const float w = rect.width * static_cast<float>(screenWidth);
    const float h = rect.height * static_cast<float>(screenHeight);
    // An empty viewport falls back to 16:9 rather than dividing by zero.
    return h > 0.0f && w > 0.0f ? w / h : 16.0f / 9.0f;
}

Mat4 Camera::ViewMatrix() const {
    return GlViewMatrix(transform().position(), transform().rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return GlProjection(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
    const Vec4 eye = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(aspect) * eye;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    // Clip x / w of 0.5 lands at 0.75; eye space looks down -z, hence the sign flip for distance.
    return Vec3(0.5f + 0.5f * clip.x / w, 0.5f + 0.5f * clip.y / w, -eye.z);
}

void Camera::OnEnable() {
    world_ = RenderWorld::Of(engine());
    if (world_) world_->cameras.Add(this, slot_);
}

void Camera::OnDisable() {
    if (world_) world_->cameras.Remove(slot_);
}

}  // namespace sky
