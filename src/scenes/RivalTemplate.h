// The rival's template: its spider body with the steering, the two aim points of its
// building sensor, and the sensor itself. Together the sensor's flight and the aim set how
// far ahead and how high the rival looks for a ceiling, and so how well it races.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/MathTypes.h"

namespace sky {

// Chosen by racing the rival against the game's own players over many seeds: with these it
// beats a player who throws with a short fixed hold about seven times in eight, and loses to
// the searching player about as often (figures in docs/rival.md).
struct RivalTuning {
    // The sensor: a small trigger ball, thrown and left to fall.
    float sensorMass = 1.0f;
    float sensorDrag = 0.0f;
    float sensorRadius = 0.5f;
    // The throw, in the rival's own space: from `lookFrom` toward `lookAt`; the push is 8
    // times the difference, so the sensor leaves at 8 (lookAt - lookFrom) / sensorMass.
    Vec3 lookFrom{0.0f, 0.6f, 0.4f};
    // A steep throw: the sensor meets the ceiling 12 units up in about a quarter of a second,
    // and meets it sooner while the rival is falling (the ceiling drops with it), so the
    // rival tends to throw from the top of its flight.
    Vec3 lookAt{0.0f, 7.0f, 2.9f};
    // The rival's body is lighter than the player's: its throws are weaker (a strength of 4
    // to 7, where a player charges from 6.4 up), and the same pushes carry a lighter body as
    // far as a good player's.
    float bodyMass = 12.0f;
    float bodyDrag = 0.1f;
};

inline constexpr const char* kRivalRacer = "RivalRacer";
inline constexpr const char* kRivalSensor = "RivalSensor";

/// Defines the sensor and the racer (the rival's body from the spider family, which must be
/// defined already, with its steering).
void DefineRivalTemplates(Engine& engine, const RivalTuning& tune = RivalTuning{});

}  // namespace sky
