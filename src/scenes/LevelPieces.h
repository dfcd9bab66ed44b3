// Level pieces: everything a street is made of, each built by one function from a small
// definition with defaults, its look applied as it is built:
//
//     BuildingDef def;
//     def.z = 120.0f;
//     def.height = 40.0f;
//     AddBuilding(engine, builds, def);
//
// The level loader, the sandbox, the tests and the benchmarks all build through these.
// Coordinates are world units: x across the street (0 its middle line, where the spiders
// run), y up from the road, z along the street toward the finish. Pickups go straight under
// the level's pickups container, one object per pickup, since a restart re-activates its
// direct children.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace sky {

/// The street's cross-section that every piece shares.
struct StreetShape {
    /// Building faces stand this far from the middle line, on both sides.
    static constexpr float kFaceX = 7.0f;
    /// The ceiling volumes reach this wide across the street, centred on the middle line.
    static constexpr float kCeilingWidth = 14.0f;
};

struct BuildingDef {
    float z = 0.0f;        // its start-side face
    float depth = 14.0f;   // along the street
    float width = 10.0f;   // away from the street (its look only)
    float height = 60.0f;  // the roof: where its "Top" child stands
    int side = -1;         // -1 the left of the street, +1 the right
    float faceX = StreetShape::kFaceX;
    bool playerCeiling = true;  // an Elevator
    bool rivalCeiling = true;   // an Elevator1
    uint32_t paint = 0;         // picks the facade colour from the street's palette
    bool dressed = true;        // false: no renderers (bare physics tests)
    std::string name = "Building";
};

/// A building: its object at the middle of its footprint, its "Top" child at the roof and
/// its ceiling volumes (children, scene placement the building's whole height until a spider
/// is handed over) over the street.
GameObject& AddBuilding(Engine& engine, GameObject* parent, const BuildingDef& def);

struct CoinDef {
    Vec3 at{0.0f, 20.0f, 0.0f};
    bool dressed = true;
};
struct CoinRowDef {
    Vec3 from{0.0f, 20.0f, 0.0f};
    Vec3 to{0.0f, 20.0f, 20.0f};
    int count = 5;  // coins evenly from `from` to `to`, both ends included
    bool dressed = true;
};
/// A row bent into an arc: the middle stands `bend` above the straight line from `from` to
/// `to` (negative sags, the way a swing dips), along a parabola.
struct CoinArcDef {
    Vec3 from{0.0f, 22.0f, 0.0f};
    Vec3 to{0.0f, 22.0f, 24.0f};
    float bend = -6.0f;
    int count = 7;
    bool dressed = true;
};
GameObject& AddCoin(Engine& engine, GameObject* takes, const CoinDef& def);
void AddCoinRow(Engine& engine, GameObject* takes, const CoinRowDef& def);
void AddCoinArc(Engine& engine, GameObject* takes, const CoinArcDef& def);
/// Where coin `i` of an arc stands (the loader and the tests share it).
Vec3 CoinArcPoint(const CoinArcDef& def, int i);

struct PickupDef {
    Vec3 at{0.0f, 20.0f, 0.0f};
    bool dressed = true;
};
/// Trigger code 17: one coil spring for the inventory.
GameObject& AddCoilSpring(Engine& engine, GameObject* takes, const PickupDef& def);
/// Trigger code 1: a flight.
GameObject& AddFlyCapsule(Engine& engine, GameObject* takes, const PickupDef& def);
struct QuestionMarkDef {
    Vec3 at{0.0f, 20.0f, 0.0f};
    int takes = 4;  // what it may reveal: the first `takes` of fly, coin, shield, coil spring
    bool dressed = true;
};
/// Trigger code 18: a question mark with its takes, from the question-mark template (which
/// the look wraps).
GameObject& AddQuestionMark(Engine& engine, GameObject* takes, const QuestionMarkDef& def);

enum class HazardKind {
    SpikeBar,  // a beam across the street bristling with spikes
    Saw,       // a spinning toothed blade that sweeps up and down
    Mine,      // a floating spiked ball that drifts
};
struct HazardDef {
    HazardKind kind = HazardKind::SpikeBar;
    Vec3 at{0.0f, 20.0f, 0.0f};               // its middle (a moving hazard's middle of travel)
    float size = 2.0f;                        // a bar's thickness, a blade's or a mine's radius
    float span = StreetShape::kCeilingWidth;  // a bar's length across the street
    Vec3 travel{0.0f};  // the sweep from the middle to each end; zero stands still
    float period = 3.0f;
    float phase = 0.0f;
    bool dressed = true;
};
/// Trigger code 0. A saw with no travel given sweeps 4 units up and down.
GameObject& AddHazard(Engine& engine, GameObject* parent, const HazardDef& def);

/// Trigger code 100 over the whole height: strands that enter it are lost.
struct BreakerStretchDef {
    float fromZ = 0.0f;
    float toZ = 30.0f;
    float height = 200.0f;
    bool dressed = true;
};
GameObject& AddBreakerStretch(Engine& engine, GameObject* parent, const BreakerStretchDef& def);

/// Trigger code 10: the tutorial advances one step as the spider passes.
struct TutorialMarkerDef {
    float z = 0.0f;
    float height = 200.0f;
    bool dressed = true;
};
GameObject& AddTutorialMarker(Engine& engine, GameObject* parent, const TutorialMarkerDef& def);

/// Trigger code 2: a gate across the street, from the road up to `height`.
struct FinishLineDef {
    float z = 0.0f;
    float height = 120.0f;
    bool dressed = true;
};
GameObject& AddFinishLine(Engine& engine, GameObject* parent, const FinishLineDef& def);

/// Trigger code 3: where the spider starts its dance, between the finish line and the
/// portal that draws it in (the portal stands 20 units past where the spider crossed).
struct DanceSpotDef {
    float z = 0.0f;
    float height = 200.0f;
    float depth = 4.0f;
    bool dressed = true;
};
GameObject& AddDanceSpot(Engine& engine, GameObject* parent, const DanceSpotDef& def);

/// The ledge the spiders stand on until the run starts, just under the spawn `born`.
struct StartLedgeDef {
    Vec3 born{0.0f, 22.0f, 0.0f};
    bool dressed = true;
};
GameObject& AddStartLedge(Engine& engine, GameObject* parent, const StartLedgeDef& def);

/// The box trigger every volume piece uses, with its Triggerer code.
GameObject& AddTriggerBox(Engine& engine, GameObject* parent, const char* name, const Vec3& at,
                          const Vec3& size, int code);

}  // namespace sky
