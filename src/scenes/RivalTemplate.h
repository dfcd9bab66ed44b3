// The rival's template: its spider body with the steering, the two aim points of its
// building sensor, and the sensor itself. Together the sensor's flight and the aim set how
// far ahead and how high the rival looks for a ceiling, and so how well it races.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/MathTypes.h"

namespace sky {

struct RivalTuning {
    // The sensor: a small trigger ball, thrown and left to fall.
    float sensorMass = 1.0f;
    float sensorDrag = 0.0f;
    float sensorRadius = 0.5f;
    // The throw, in the rival's own space: from `lookFrom` toward `lookAt`; the push is 8
    // times the difference, so the sensor leaves at 8 (lookAt - lookFrom) / sensorMass.
    Vec3 lookFrom{0.0f, 0.6f, 0.4f};
    Vec3 lookAt{0.0f, 3.1f, 2.9f};
};
RivalTuning DefaultRivalTuning();

inline constexpr const char* kRivalRacer = "RivalRacer";
inline constexpr const char* kRivalSensor = "RivalSensor";

/// Defines the sensor and the racer (the rival's body from the spider family, which must be
/// defined already, with its steering).
void DefineRivalTemplates(Engine& engine, const RivalTuning& tune = DefaultRivalTuning());

}  // namespace sky
