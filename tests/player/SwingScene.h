// A small street for the spider's tests: the HUD with its sound player, one long
// building whose ceilings reach over the street, and the player's spider from its real
// template, standing still in the air (gravity off) unless a test wants it to fall.
#pragma once

#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "level/Elevator.h"
#include "level/Elevator1.h"
#include "level/Triggerer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Slider.h"
#include "player/Spider.h"
#include "player/Web.h"
#include "player/Web1.h"
#include "scenes/LevelPieces.h"
#include "scenes/SpiderTemplates.h"
#include "scenes/TemplateNames.h"

namespace sky::test {

struct SwingScene {
    Engine engine;
    Hud* hud = nullptr;
    Spider* spider = nullptr;
    GameObject* spiderObj = nullptr;

    explicit SwingScene(bool isAI = false, bool withCeiling = true, bool gravity = false) {
        engine.time.fixedDeltaTime = 0.02f;
        PhysicsWorld::Of(engine);
        DefineSpiderTemplates(engine);
        GameObject& h = engine.CreateObject("Hud");
        auto& src = h.AddComponent<AudioSource>();
        auto& am = h.AddComponent<AudioManager>();
        am.audioSource = &src;
        am.clips.assign(8, nullptr);  // headless: silent
        hud = &h.AddComponent<Hud>();
        hud->pSlider = &engine.CreateObject("PowerSlider", &h).AddComponent<Slider>();
        hud->flyTimeSli = &engine.CreateObject("FlyTimeSlider", &h).AddComponent<Slider>();
        if (withCeiling) AddBuilding(0.0f, 200.0f, 60.0f);
        spiderObj = &engine.Spawn(
            *engine.templates().Find(isAI ? templates::kRivalSpider : templates::kSpiderPolice),
            Vec3(0, 20, 0), Quat(1, 0, 0, 0));
        spider = spiderObj->GetComponent<Spider>();
        spider->rigid->useGravity = gravity;
        for (auto* e : engine.FindObjectsOfType<Elevator>()) e->FindSpider(*spiderObj);
        for (auto* e : engine.FindObjectsOfType<Elevator1>()) e->FindSpider(*spiderObj);
        Frames(1);
    }

    /// A building from z0 to z1 with its top at `top`, and its two ceilings over x = 0.
    GameObject& AddBuilding(float z0, float z1, float top, bool player = true, bool rival = true) {
        BuildingDef def;
        def.z = z0;
        def.depth = z1 - z0;
        def.height = top;
        def.playerCeiling = player;
        def.rivalCeiling = rival;
        def.dressed = false;
        return sky::AddBuilding(engine, nullptr, def);
    }

    GameObject& AddBreaker(const Vec3& at, const Vec3& size) {
        return AddTriggerBox(engine, nullptr, "Breaker", at, size, 100);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    /// Runs frames until `done` holds or `seconds` of game time pass; true if it held.
    template <class F>
    bool RunUntil(F done, float seconds = 3.0f) {
        const double end = engine.time.time + seconds;
        while (engine.time.time < end) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    WebStrand* strand() const {
        if (!spider->currentWeb) return nullptr;
        return spider->currentWeb->GetComponent<WebStrand>();
    }
    bool Hanging() const { return HingeJoint::IsLive(spider->hinge); }
};

}  // namespace sky::test
