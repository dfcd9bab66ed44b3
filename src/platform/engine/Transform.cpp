#include "platform/engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace sky {

Vec3 Transform::position() const {
    const GameObject* parent = owner_.parent();
    if (!parent) return localPosition;
    return parent->transform.TransformPoint(localPosition);
}

void Transform::SetPosition(const Vec3& world) {
    const GameObject* parent = owner_.parent();
    localPosition = parent ? parent->transform.InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const GameObject* parent = owner_.parent();
    return parent ? parent->transform.rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quat& world) {
    const GameObject* parent = owner_.parent();
    localRotation = parent ? glm::inverse(parent->transform.rotation()) * world : world;
}

Vec3 Transform::lossyScale() const {
    const GameObject* parent = owner_.parent();
    return parent ? parent->transform.lossyScale() * localScale : localScale;
}

Mat4 Transform::localToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1.0f), localScale);
    const GameObject* parent = owner_.parent();
    return parent ? parent->transform.localToWorld() * local : local;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

}  // namespace sky
