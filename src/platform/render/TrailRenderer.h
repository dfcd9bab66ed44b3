// TrailRenderer: a ribbon left behind by a moving object (the fly trails).
//
// Every frame, after everything has moved, the trail records its object's position when it
// has moved far enough, and forgets points older than `time` seconds of game time, so
// lowering `time` shortens the trail at once. Points are recorded headless too. Switching
// the trail off (SetEnabled(false)) stops recording and drawing; switching it on starts a
// fresh ribbon.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"

namespace sky {

class RenderWorld;

class TrailRenderer : public Component {
  public:
    struct Point {
        Vec3 position;
        double born;  // game time
    };

    ~TrailRenderer() override;

    float time = 5.0f;  // seconds a point lives
    float startWidth = 0.4f;
    float endWidth = 0.0f;
    Vec4 startColor{1.0f, 1.0f, 1.0f, 0.9f};
    Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.25f;
    bool emitting = true;

    const std::vector<Point>& points() const { return points_; }
    void Clear() { points_.clear(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

  private:
    std::vector<Point> points_;
    RenderWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace sky
