// Camera: a perspective view of the scene into a rectangle of the screen.
//
// The camera looks along its object's +z with +x to its right and +y up. Cameras draw in
// order of `depth`, each clearing its viewport rectangle to `backgroundColor` first.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class RenderWorld;

/// A rectangle in normalised screen units: x, y from the bottom-left corner, width, height.
struct ViewRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

class Camera : public Component {
  public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 320.0f;
    Vec4 backgroundColor{0.45f, 0.7f, 0.95f, 1.0f};
    ViewRect rect;
    float depth = 0.0f;
    /// What this camera keeps in sight (a followed spider), if anything: meshes that come
    /// between the two, or brush past the camera, are drawn see-through rather than covering
    /// the picture. The object's own renderers are never faded.
    Ref<GameObject> keepInSight;

    /// Width over height of this camera's viewport on a screen of the given pixel size.
    float Aspect(int screenWidth, int screenHeight) const;
    /// World to GL eye space.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    /// Where a world point lands: x, y in 0..1 across the viewport (0, 0 bottom left), z the
    /// distance in front of the camera along its view direction (negative behind it).
    Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace sky
