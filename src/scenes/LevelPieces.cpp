/*
 * Turns each small definition into scene objects under the parent it is given. Every volume piece
 * rests on one of two trigger helpers, a sphere or a box, which pair a trigger collider with a
 * Triggerer code; the start ledge is the solid exception, and a question mark comes from a
 * template. The gameplay shape is built first and the look is added afterwards, so most pieces
 * work the same with renderers left out. Positions handed to the helpers are world positions even
 * when the parent is itself offset, while looks and ceilings are placed locally under their piece.
 */
#include "scenes/LevelPieces.h"

#include <algorithm>

#include "level/Elevator.h"
#include "level/Elevator1.h"
#include "level/QuesMark.h"
#include "level/Triggerer.h"
#include "look/PieceLook.h"
#include "look/StreetLook.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/PieceMotion.h"
#include "scenes/SpiderTemplates.h"
#include "scenes/TemplateNames.h"

namespace sky {

namespace {

constexpr float kCoinRadius = 0.8f;
constexpr float kPickupRadius = 1.0f;

// Shared by coins, springs, capsules, saws and mines. The object is parented first and then placed
// in world space, so an offset parent does not shift it.
GameObject& TriggerSphere(Engine& engine, GameObject* parent, const char* name, const Vec3& at,
                          float radius, int code) {
    GameObject& o = engine.CreateObject(name, parent);
    o.transform.SetPosition(at);
    auto& s = o.AddComponent<SphereCollider>();
    s.isTrigger = true;
    s.radius = radius;
    o.AddComponent<Triggerer>().trigNum = code;
    return o;
}

}  // namespace

GameObject& AddTriggerBox(Engine& engine, GameObject* parent, const char* name, const Vec3& at,
                          const Vec3& size, int code) {
    GameObject& o = engine.CreateObject(name, parent);
    o.transform.SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    o.AddComponent<Triggerer>().trigNum = code;
    return o;
}

GameObject& AddBuilding(Engine& engine, GameObject* parent, const BuildingDef& def) {
    // Any side below zero counts as left; zero and above count as right.
    const float side = def.side < 0 ? -1.0f : 1.0f;
    // The footprint's middle lies half a width behind the face: with the default face at 7 and
    // width 10, x is 12 or -12. Changing the width therefore never moves the face toward the
    // street.
    const float x = side * (def.faceX + 0.5f * def.width);
    GameObject& b = engine.CreateObject(def.name, parent);
    b.transform.SetPosition(Vec3(x, 0.0f, def.z + 0.5f * def.depth));
    engine.CreateObject("Top", &b).transform.SetLocalPosition(Vec3(0.0f, def.height, 0.0f));
    // The ceilings reach over the street from the building; until a spider is handed over
    // they keep this placement: the building's whole height.
    auto ceiling = [&](const char* name) -> GameObject& {
        GameObject& c = engine.CreateFollower(name, &b);
        // Undoing the building's own x brings the ceiling back to the middle line, whichever side
        // the building stands on. The box centre is then raised half its height, so the volume
        // runs from the road to the roof.
        c.transform.SetLocalPosition(Vec3(-x, 0.0f, 0.0f));
        auto& box = c.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(StreetShape::kCeilingWidth, def.height, def.depth);
        box.center = Vec3(0.0f, 0.5f * def.height, 0.0f);
        return c;
    };
    if (def.playerCeiling) ceiling("Elevator").AddComponent<Elevator>();
    if (def.rivalCeiling) ceiling("Elevator1").AddComponent<Elevator1>();
    if (def.dressed)
        StreetLook::AddBuilding(engine, &b, Vec3(0.0f), Vec3(def.width, def.height, def.depth),
                                StreetLook::BuildingColor(def.paint), "Look");
    return b;
}

GameObject& AddStartLedge(Engine& engine, GameObject* parent, const StartLedgeDef& def) {
    GameObject& ledge = engine.CreateObject("Ledge", parent);
    // The ledge is 1 thick and centred 1.3 under the spawn, so its upper face is 0.8 below it: a
    // spawn at y 22 gives a centre at 20.7 and a surface at 21.2. The collider is not a trigger,
    // so it can carry weight.
    ledge.transform.SetPosition(def.born + Vec3(0.0f, -1.3f, -0.5f));
    auto& box = ledge.AddComponent<BoxCollider>();
    box.size = Vec3(4.0f, 1.0f, 4.0f);
    if (def.dressed) {
        GameObject& look = engine.CreateObject("LedgeLook", &ledge);
        look.transform.SetLocalScale(box.size);
        look.AddComponent<MeshRenderer>(
            Mesh::Shared(Mesh::Shape::Box),
            Material::Make("Ledge", ShaderKind::Lit, Rgb(150, 150, 158)));
    }
    return ledge;
}

GameObject& AddCoin(Engine& engine, GameObject* takes, const CoinDef& def) {
    GameObject& c = TriggerSphere(engine, takes, "Coin", def.at, kCoinRadius, 5);
    if (def.dressed) StreetLook::DressCoin(c);
    return c;
}

void AddCoinRow(Engine& engine, GameObject* takes, const CoinRowDef& def) {
    const int n = std::max(def.count, 1);
    for (int i = 0; i < n; ++i) {
        // A lone coin goes to the middle of the line, which also avoids dividing by zero.
        // Otherwise t runs from 0 to 1: five coins from z 0 to 20 stand at 0, 5, 10, 15 and 20.
        const float t = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
        AddCoin(engine, takes, {def.from + (def.to - def.from) * t, def.dressed});
    }
}

Vec3 CoinArcPoint(const CoinArcDef& def, int i) {
    const int n = std::max(def.count, 1);
    const float t = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
    const Vec3 onChord = def.from + (def.to - def.from) * t;
    // The factor 4t(1-t) is 0 at both ends and 1 in the middle, so the ends stay on the chord.
    // With the defaults, coin 3 of 7 has t 0.5 and drops the full 6, from 22 to 16; coin 1 has t
    // 1/6 and drops about 3.3.
    return onChord + Vec3(0.0f, def.bend * 4.0f * t * (1.0f - t), 0.0f);
}

void AddCoinArc(Engine& engine, GameObject* takes, const CoinArcDef& def) {
    for (int i = 0; i < std::max(def.count, 1); ++i)
        AddCoin(engine, takes, {CoinArcPoint(def, i), def.dressed});
}

GameObject& AddCoilSpring(Engine& engine, GameObject* takes, const PickupDef& def) {
    GameObject& c = TriggerSphere(engine, takes, "CoilSpring", def.at, kPickupRadius, 17);
    if (def.dressed) StreetLook::DressCoilSpring(c);
    return c;
}

GameObject& AddFlyCapsule(Engine& engine, GameObject* takes, const PickupDef& def) {
    GameObject& c = TriggerSphere(engine, takes, "FlyCapsule", def.at, kPickupRadius, 1);
    if (def.dressed) StreetLook::DressFlyCapsule(c);
    return c;
}

GameObject& AddQuestionMark(Engine& engine, GameObject* takes, const QuestionMarkDef& def) {
    // The template is defined on first need, so a scene that has not set up the spider templates
    // can still place question marks.
    if (!engine.templates().Find(templates::kQuesMark)) DefineSpiderTemplates(engine);
    GameObject& q = engine.Spawn(*engine.templates().Find(templates::kQuesMark), takes);
    q.name = "QuesMark";
    q.transform.SetPosition(def.at);
    if (auto* mark = q.GetComponent<QuesMark>()) {
        // At least one take stays, whatever the definition asks. Surplus ones are dropped from the
        // back, object and reference together, so the order of the rest holds: 2 keeps the first
        // two.
        const size_t keep = static_cast<size_t>(std::clamp(def.takes, 1, 4));
        while (mark->takes.size() > keep) {
            if (GameObject* t = mark->takes.back().get()) engine.Remove(*t);
            mark->takes.pop_back();
        }
    }
    return q;
}

GameObject& AddHazard(Engine& engine, GameObject* parent, const HazardDef& def) {
    GameObject* h = nullptr;
    Vec3 travel = def.travel;
    switch (def.kind) {
        case HazardKind::SpikeBar:
            h = &AddTriggerBox(engine, parent, "SpikeBar", def.at,
                               Vec3(def.span, def.size * 1.6f, def.size), 0);
            if (def.dressed) PieceLook::DressSpikeBar(*h, def.span, def.size);
            break;
        case HazardKind::Saw: {
            h = &TriggerSphere(engine, parent, "Saw", def.at, def.size, 0);
            // Zero travel means "not given" for a saw, so a saw cannot be made to stand still this
            // way, unlike the other kinds.
            if (travel == Vec3(0.0f)) travel = Vec3(0.0f, 4.0f, 0.0f);
            if (def.dressed) {
                GameObject& blade = engine.CreateObject("Blade", h);
                blade.AddComponent<Spin>().degreesPerSecond = -540.0f;
                PieceLook::DressSaw(*h, blade, def.size);
            }
            break;
        }
        case HazardKind::Mine:
            // The trigger reaches a fifth beyond the drawn ball: radius 2 gives a trigger of 2.4.
            h = &TriggerSphere(engine, parent, "Mine", def.at, def.size * 1.2f, 0);
            if (def.dressed) PieceLook::DressMine(*h, def.size);
            break;
    }
    if (travel != Vec3(0.0f)) {
        auto& move = h->AddComponent<Oscillate>();
        move.origin = def.at;
        move.travel = travel;
        move.period = def.period;
        move.phase = def.phase;
        // The piece starts where its motion will have it at time zero, phase included, so it does
        // not jump from the middle on the first step.
        h->transform.SetPosition(move.At(0.0));
    }
    return *h;
}

GameObject& AddBreakerStretch(Engine& engine, GameObject* parent, const BreakerStretchDef& def) {
    // The two ends may come in either order; sorting them keeps the box's depth from going
    // negative.
    const float z0 = std::min(def.fromZ, def.toZ), z1 = std::max(def.fromZ, def.toZ);
    const Vec3 size(StreetShape::kCeilingWidth, def.height, z1 - z0);
    GameObject& stretch = engine.CreateObject("BreakerStretch", parent);
    stretch.transform.SetPosition(Vec3(0.0f, 0.0f, 0.5f * (z0 + z1)));
    // The trigger gets the full world z although its parent already stands there, because the
    // helper places in world space.
    AddTriggerBox(engine, &stretch, "WebBreaker", Vec3(0.0f, 0.5f * def.height, 0.5f * (z0 + z1)),
                  size, 100);
    if (def.dressed) PieceLook::DressBreakerStretch(stretch, size);
    return stretch;
}

GameObject& AddTutorialMarker(Engine& engine, GameObject* parent, const TutorialMarkerDef& def) {
    GameObject& m =
        AddTriggerBox(engine, parent, "TutorialMarker", Vec3(0.0f, 0.5f * def.height, def.z),
                      Vec3(StreetShape::kCeilingWidth, def.height, 1.0f), 10);
    if (def.dressed) {
        GameObject& look = engine.CreateObject("Look", &m);
        // The trigger is centred at half height, so the look is lowered by the same half to stand
        // on the road: height 200 puts the centre at 100 and the look back at 0.
        look.transform.SetLocalPosition(Vec3(0.0f, -0.5f * def.height, 0.0f));
        PieceLook::DressTutorialMarker(look);
    }
    return m;
}

GameObject& AddFinishLine(Engine& engine, GameObject* parent, const FinishLineDef& def) {
    GameObject& f =
        AddTriggerBox(engine, parent, "FinishLine", Vec3(0.0f, 0.5f * def.height, def.z),
                      Vec3(2.0f * StreetShape::kFaceX, def.height, 1.0f), 2);
    if (def.dressed) {
        GameObject& look = engine.CreateObject("Look", &f);
        look.transform.SetLocalPosition(Vec3(0.0f, -0.5f * def.height, 0.0f));
        PieceLook::DressFinishLine(look, def.height);
    }
    return f;
}

GameObject& AddDanceSpot(Engine& engine, GameObject* parent, const DanceSpotDef& def) {
    GameObject& d = AddTriggerBox(engine, parent, "DanceSpot", Vec3(0.0f, 0.5f * def.height, def.z),
                                  Vec3(2.0f * StreetShape::kFaceX, def.height, def.depth), 3);
    if (def.dressed) {
        GameObject& look = engine.CreateObject("Look", &d);
        look.transform.SetLocalPosition(Vec3(0.0f, -0.5f * def.height, 0.0f));
        PieceLook::DressDanceSpot(look);
    }
    return d;
}

}  // namespace sky
