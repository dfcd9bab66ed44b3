/*
 * Registers two templates, the rival's sensor and the racer that uses it, the second laying
 * steering and aim points over a finished rival spider body.
 */
#include "scenes/RivalTemplate.h"

#include "ai/AISpider.h"
#include "ai/LookForSwing.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/Spider.h"
#include "scenes/TemplateNames.h"

namespace sky {

void DefineRivalTemplates(Engine& engine, const RivalTuning& tune) {
    TemplateLibrary& lib = engine.templates();
    // The builders run later, so they hold their own copy of tune; the caller's may be gone by
    // then.
    lib.Define(kRivalSensor, [tune](GameObject& root) {
        auto& body = root.AddComponent<Rigidbody>();
        body.mass = tune.sensorMass;
        body.drag = tune.sensorDrag;
        body.freezeRotation = true;
        auto& ball = root.AddComponent<SphereCollider>();
        ball.isTrigger = true;
        ball.radius = tune.sensorRadius;
        root.AddComponent<LookForSwing>();
    });
    Engine* e = &engine;
    lib.Define(kRivalRacer, [e, tune](GameObject& root) {
        // Looked up when a racer is built, so the spider family must be defined by then.
        e->templates().Find(templates::kRivalSpider)->build(root);
        // Replaces only the mass and drag from the spider build; the lane lock and frictionless
        // sliding stay.
        if (auto* body = root.GetComponent<Rigidbody>()) {
            body->mass = tune.bodyMass;
            body->drag = tune.bodyDrag;
        }
        auto& ai = root.AddComponent<AISpider>();
        ai.spider = root.GetComponent<Spider>();
        ai.lookForSwingP = e->templates().Find(kRivalSensor);
        GameObject& from = e->CreateObject("lookFrom", &root);
        from.transform.SetLocalPosition(tune.lookFrom);
        GameObject& at = e->CreateObject("lookAt", &root);
        at.transform.SetLocalPosition(tune.lookAt);
        ai.lookForSwingAngleStartT = &from;
        ai.lookForSwingAngleT = &at;
    });
}

}  // namespace sky
