/*
 * Registers recipes for the spiders and for what they throw, leave behind or meet: strands,
 * anchors, weights, effects, a portal and a question mark. DefineSpiderTemplates builds none of
 * them; each recipe runs later on the object it is given, and looks up the other templates it
 * needs at that moment. The order of definition is therefore free, but all must be registered
 * before the first spider or strand is built.
 */
#include "scenes/SpiderTemplates.h"

#include "level/Elevator.h"
#include "level/Portal.h"
#include "level/QuesMark.h"
#include "level/Triggerer.h"
#include "look/SoundBank.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PositionConstraint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/Spider.h"
#include "player/Web.h"
#include "player/Web1.h"
#include "scenes/RemoveAfter.h"
#include "scenes/TemplateNames.h"

namespace sky {

// The body figures and the controller's throw time both come from here, so a change reaches both
// together.
SpiderBodyTuning DefaultSpiderTuning() {
    return SpiderBodyTuning{};
}

namespace {

AnimClip Clip(const char* name, float length, bool loop, std::vector<AnimEvent> events = {}) {
    return AnimClip{name, length, loop, std::move(events)};
}

// One of the two swing sets: three throws that end in a hanging pose, entered on
// "S<n><digit>" from any state, left on "S<n>Exit".
AnimLayerDef SwingLayer(int set, float throwTime) {
    // For set 2 and d = 1 the state and its trigger are both S21, which plays once, falls into
    // Hang2 and stays there until S2Exit or another throw.
    const std::string s = "S" + std::to_string(set);
    AnimLayerDef layer;
    layer.name = "Swing" + std::to_string(set);
    layer.defaultState = "Empty";
    // At weight 0 the layer leaves the Base pose alone until its weight is raised.
    layer.defaultWeight = 0.0f;
    layer.states.push_back(Clip("Empty", 1.0f, true));
    layer.states.push_back(Clip(("Hang" + std::to_string(set)).c_str(), 1.2f, true));
    for (int d = 0; d < 3; ++d) {
        // Each throw releases its strand 0.02 s later than the one before: d = 2 gives throwTime +
        // 0.04 s. That sum must stay within the 0.4 s clip.
        const std::string name = s + std::to_string(d);
        // StartSwing as the arm goes up, CreateWeb at the throw frame.
        layer.states.push_back(Clip(
            name.c_str(), 0.4f, false,
            {{0.02f, "StartSwing"}, {throwTime + 0.02f * static_cast<float>(d), "CreateWeb"}}));
        // An empty source means any state, so a new throw can cut into a hang; the empty trigger
        // on the next line means the move follows when the throw has played out.
        layer.transitions.push_back({"", name, name, 0.05f});
        layer.transitions.push_back({name, "Hang" + std::to_string(set), "", 0.15f});
    }
    layer.transitions.push_back({"", "Empty", s + "Exit", 0.1f});
    return layer;
}

}  // namespace

std::shared_ptr<const AnimController> SpiderAnimController() {
    // Built on the first call and shared by every spider from then on, so it must hold no state of
    // a single spider.
    static const std::shared_ptr<const AnimController> controller = [] {
        auto c = std::make_shared<AnimController>();
        c->name = "Spider";
        const float throwTime = DefaultSpiderTuning().throwEventTime;

        AnimLayerDef base;
        base.name = "Base";
        base.defaultState = "Idle";
        base.states = {Clip("Idle", 2.0f, true),
                       Clip("Start", 0.6f, false, {{0.25f, "StartForce"}}), Clip("Air", 1.0f, true),
                       Clip("jump", 0.5f, false)};
        // No transition leads back to Idle: once started, the layer moves between Air and jump.
        base.transitions = {{"Idle", "Start", "Start", 0.1f},
                            {"Start", "Air", "", 0.2f},
                            {"", "jump", "jump", 0.05f},
                            {"jump", "Air", "", 0.2f}};
        // The push order fixes the layer numbers: Base 0, Swing1 1, Swing2 2, Skill 3, Extra 4.
        // Code that addresses a layer by number depends on it.
        c->layers.push_back(base);
        c->layers.push_back(SwingLayer(1, throwTime));
        c->layers.push_back(SwingLayer(2, throwTime));

        AnimLayerDef skill;
        skill.name = "Skill";
        skill.defaultState = "Empty";
        skill.defaultWeight = 0.0f;
        skill.states = {Clip("Empty", 1.0f, true), Clip("fly", 1.0f, true),
                        Clip("dance0", 2.0f, true), Clip("dance1", 2.0f, true),
                        Clip("dance2", 2.0f, true)};
        // The skill clips loop, so one lasts until the down trigger or another skill replaces it.
        skill.transitions = {{"", "fly", "fly", 0.2f},
                             {"", "Empty", "down", 0.2f},
                             {"", "dance0", "dance0", 0.2f},
                             {"", "dance1", "dance1", 0.2f},
                             {"", "dance2", "dance2", 0.2f}};
        c->layers.push_back(skill);

        AnimLayerDef extra;
        extra.name = "Extra";
        extra.defaultState = "Empty";
        extra.defaultWeight = 0.0f;
        extra.states = {Clip("Empty", 1.0f, true)};
        c->layers.push_back(extra);
        return c;
    }();
    return controller;
}

namespace {

// The strand: a unit rod along local +y from its base (at the hand) to its tip, grown by
// scaling y. Its tip carries the trigger that finds ceilings and breakers.
template <class Strand>
void BuildStrand(GameObject& root, Engine& engine, const SpiderBodyTuning& tune) {
    // At y scale 0.5 the rod starts out reaching half a unit from the hand.
    root.transform.SetLocalScale(Vec3(1.0f, 0.5f, 1.0f));
    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = tune.strandMass;
    rb.useGravity = false;  // it follows the hand until it fixes; then its weight pulls it
    rb.angularDrag = 0.05f;
    // The box spans local y 0.94 to 1.00, so the shaft below it triggers nothing. Its depth grows
    // with the rod: 0.03 units at scale 0.5, 0.6 at scale 10.
    auto& tip = root.AddComponent<BoxCollider>();
    tip.isTrigger = true;
    tip.size = Vec3(0.3f, 0.06f, 0.3f);
    tip.center = Vec3(0.0f, 0.97f, 0.0f);
    auto& knot = root.AddComponent<SphereCollider>();
    knot.isTrigger = true;
    knot.radius = 0.06f;
    knot.center = Vec3(0.0f, 1.0f, 0.0f);
    root.AddComponent<PositionConstraint>();
    // A child at local y 1 rides on the tip at every length, with no code to move it.
    GameObject& fixPos = engine.CreateObject("fixPos", &root);
    fixPos.transform.SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    // Web and Web1 must both offer the four members set below, as this function is compiled for
    // each.
    auto& web = root.AddComponent<Strand>();
    web.fixPos = &fixPos;
    web.sphere = &knot;
    web.fixJoint = engine.templates().Find(templates::kWebAnchor);
    web.weightToEndP = engine.templates().Find(templates::kWebWeight);
}

// Components and child points come first, because the Spider added last is handed pointers to
// them. Those belong to this root alone, while webPrefab, djShape and swingEffectP are shared
// templates.
void BuildSpider(GameObject& root, Engine& engine, bool isAI, const SpiderBodyTuning& tune) {
    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = tune.mass;
    rb.drag = tune.drag;
    rb.angularDrag = 0.05f;
    // The runner stays in its lane and upright: poses come from the animation.
    rb.freezePositionX = true;
    rb.freezeRotation = true;
    // It slides on what it lands on, so that a swing begun from the street runs on.
    rb.friction = 0.0f;
    // The player and the rival share the lane: they race past each other, never into.
    rb.passThroughAlike = true;
    auto& body = root.AddComponent<CapsuleCollider>();
    body.radius = 0.4f;
    body.height = 1.6f;
    auto& anim = root.AddComponent<Animator>();
    anim.controller = SpiderAnimController();
    // Three sources of one type sit on the same object, so a lookup by type could not tell them
    // apart; the Spider gets each by pointer.
    auto& shot = root.AddComponent<AudioSource>();
    shot.clip = SoundClip(root.engine(), "webShot");
    auto& fly = root.AddComponent<AudioSource>();
    fly.clip = SoundClip(root.engine(), "flyCapsule");
    auto& aahh = root.AddComponent<AudioSource>();
    aahh.clip = SoundClip(root.engine(), "finishCry");

    auto child = [&](const char* name, Vec3 at) -> GameObject& {
        GameObject& o = engine.CreateObject(name, &root);
        o.transform.SetLocalPosition(at);
        return o;
    };
    GameObject& armR = child("armR", Vec3(0.35f, 0.6f, 0.1f));
    GameObject& armL = child("armL", Vec3(-0.35f, 0.6f, 0.1f));
    GameObject& djSpot = child("djSpot", Vec3(0.0f, -0.7f, 0.0f));
    GameObject& marker = child("webAngleObj", Vec3(0.0f, 0.6f, 0.4f));

    auto& s = root.AddComponent<Spider>();
    s.isAI = isAI;
    s.webPrefab = engine.templates().Find(isAI ? templates::kWeb1 : templates::kWeb);
    s.djShape = engine.templates().Find(templates::kAirJumpEffect);
    s.swingEffectP = engine.templates().Find(templates::kShotEffect);
    s.webAngleObj = &marker;
    s.armR = &armR;
    s.armL = &armL;
    s.djSpot = &djSpot;
    s.capsule = &body;
    s.animator = &anim;
    s.rigid = &rb;
    s.audioSource = &shot;
    s.flySound = &fly;
    s.aahhSound = &aahh;
}

}  // namespace

void DefineSpiderTemplates(Engine& engine) {
    TemplateLibrary& lib = engine.templates();
    // Copied into the builders that need it, since this local is gone when they run.
    const SpiderBodyTuning tune = DefaultSpiderTuning();
    Engine* e = &engine;

    // Kinematic and without gravity, so no pull moves it and what is joined to it hangs from a
    // fixed point.
    lib.Define(templates::kWebAnchor, [](GameObject& root) {
        auto& rb = root.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
    });
    lib.Define(templates::kWebWeight, [](GameObject& root) {
        auto& rb = root.AddComponent<Rigidbody>();
        rb.mass = 2.0f;
        rb.drag = 0.5f;
        root.AddComponent<HingeJoint>();
    });
    lib.Define(templates::kWeb, [e, tune](GameObject& root) { BuildStrand<Web>(root, *e, tune); });
    lib.Define(templates::kWeb1,
               [e, tune](GameObject& root) { BuildStrand<Web1>(root, *e, tune); });
    // Builds a bare object, yet must be defined so that the lookup for djShape has a template to
    // find.
    lib.Define(templates::kAirJumpEffect, [](GameObject&) {});
    lib.Define(templates::kShotEffect,
               [](GameObject& root) { root.AddComponent<RemoveAfter>().seconds = 0.5f; });
    lib.Define(templates::kPortal, [](GameObject& root) { root.AddComponent<Portal>(); });
    lib.Define(templates::kQuesMark, [e](GameObject& root) {
        auto& trigger = root.AddComponent<SphereCollider>();
        trigger.isTrigger = true;
        trigger.radius = 1.0f;
        root.AddComponent<Triggerer>().trigNum = 18;
        auto& q = root.AddComponent<QuesMark>();
        q.ques = &e->CreateObject("ques", &root);
        // The takes start inactive and are appended in the order Fly, Coin, Shield, Coil; code
        // that picks one by index depends on that order.
        for (const char* take : {"Fly", "Coin", "Shield", "Coil"}) {
            GameObject& t = e->CreateObject(take, &root);
            t.SetActive(false);
            q.takes.emplace_back(&t);
        }
    });
    // Three names for the same player build; nothing here but the name tells them apart.
    for (const char* name :
         {templates::kSpiderPolice, templates::kSpiderGhost, templates::kSpiderLight})
        lib.Define(name, [e, tune](GameObject& root) { BuildSpider(root, *e, false, tune); });
    lib.Define(templates::kRivalSpider,
               [e, tune](GameObject& root) { BuildSpider(root, *e, true, tune); });
}

}  // namespace sky
