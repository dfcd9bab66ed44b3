// The rival's template: its spider body with the steering, the two aim points of its
// building sensor, and the sensor itself. Together the sensor's flight and the aim set how
// far ahead and how high the rival looks for a ceiling, and so how well it races.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/MathTypes.h"

namespace sky {

// Chosen by racing the rival on the 32 story levels it races on, seeds 1 to 3, against the
// game's own player and against a short fixed hold that never jumps (the table is in
// docs/rival.md): with these it comes in after the game's own player and before the short
// hold in 36 of the 96 level and seed pairs (the earlier figures: 4), and the game's own
// player beats it on every level with seed 1. What keeps it from more is falling: a strand
// lost in a web breaker, then the traffic, or a saw on its line; each fall sends it back to
// the start, so the figures buy a steady line more than speed.
struct RivalTuning {
    // The sensor: a small trigger ball, thrown and left to fall.
    float sensorMass = 1.0f;
    float sensorDrag = 0.0f;
    float sensorRadius = 0.5f;
    // The throw, in the rival's own space: from `lookFrom` toward `lookAt`; the push is 8
    // times the difference, so the sensor leaves at 8 (lookAt - lookFrom) / sensorMass:
    // about 83 up and 44 ahead. It meets the ceiling 12 units up within a sixth of a second,
    // so the rival throws about when it looks, wherever it is in its flight, and the look
    // finds the building its strand will reach, not one far ahead.
    Vec3 lookFrom{0.0f, 0.6f, 0.4f};
    Vec3 lookAt{0.0f, 11.0f, 5.9f};
    // The rival's throws are weaker than a player's (a strength of 4 to 7, where a player
    // charges from 6.4 up): half the player's mass lets the same pushes carry it at about a
    // good player's pace. Drag a little under the player's: at 0.05 it beats the game's own
    // player in three times as many pairs, at 0.12 it sinks to the street and finishes half
    // as many races.
    float bodyMass = 10.0f;
    float bodyDrag = 0.08f;
};

inline constexpr const char* kRivalRacer = "RivalRacer";
inline constexpr const char* kRivalSensor = "RivalSensor";

/// Defines the sensor and the racer (the rival's body from the spider family, which must be
/// defined already, with its steering).
void DefineRivalTemplates(Engine& engine, const RivalTuning& tune = RivalTuning{});

}  // namespace sky
