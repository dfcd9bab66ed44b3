// Scene-data helpers that keep a level piece moving: a hazard that sweeps up and down, a
// blade that spins. They run on the physics clock, so a moving hazard stands exactly where
// the trigger test sees it, stands still while the game is paused, and replays the same.
#pragma once

#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace sky {

/// Moves its object to `origin + travel * sin(2 pi (t / period + phase))`.
class Oscillate : public Component {
  public:
    Vec3 origin{0.0f};
    Vec3 travel{0.0f, 4.0f, 0.0f};
    float period = 3.0f;  // seconds of game time for one sweep there and back
    float phase = 0.0f;   // share of a period

    void OnPhysicsStep() override { transform().SetPosition(At(engine().time.fixedTime)); }
    Vec3 At(double t) const {
        const double turn = t / static_cast<double>(period) + static_cast<double>(phase);
        return origin + travel * static_cast<float>(std::sin(6.283185307179586 * turn));
    }
};

/// Turns its object about its local z axis (a look: it carries no collider).
class Spin : public Component {
  public:
    float degreesPerSecond = 360.0f;
    void OnUpdate() override {
        transform().RotateSelf(Vec3(0.0f, 0.0f, degreesPerSecond * engine().time.deltaTime));
    }
};

}  // namespace sky
