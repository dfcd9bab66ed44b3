// Position, rotation and scale of a scene object, local to its parent.
//
// World values are computed from the parent chain when asked for; setting a world value
// stores the matching local one. Every object has exactly one Transform (GameObject::transform).
#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition{0.0f};
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    GameObject& gameObject() const { return owner_; }

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    /// World Euler angles in degrees (order z, x, y).
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { localRotation = EulerToQuat(degrees); }
    /// Product of the scales up the parent chain (rotation ignored, as for the lengths we need).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    /// Moves by `delta` measured along the object's own axes.
    void TranslateSelf(const Vec3& delta) { SetPosition(position() + rotation() * delta); }
    /// Moves by `delta` in world axes.
    void TranslateWorld(const Vec3& delta) { SetPosition(position() + delta); }
    /// Turns about the object's own axes by Euler angles in degrees.
    void RotateSelf(const Vec3& degrees) { localRotation = localRotation * EulerToQuat(degrees); }

    /// Local-to-world matrix (translation, rotation, scale down the parent chain).
    Mat4 localToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

private:
    GameObject& owner_;
};

}  // namespace sky
