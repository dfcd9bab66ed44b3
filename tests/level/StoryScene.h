// A headless story scene for the level's tests: the game manager, the HUD with its panels
// (plain objects, hidden), the two cameras, floor and sky, a levels container whose levels
// all share one small street (a start ledge, one long building, an empty pickups
// container, the finish at z 300), and the level session over them, built from the real
// spider templates. The rival's template carries the steering component. Keep one alive at
// a time: the game manager is a single instance.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ai/AISpider.h"
#include "core/GameManager.h"
#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "level/FollowTarget.h"
#include "level/PlayManager.h"
#include "level/Triggerer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "player/Spider.h"
#include "scenes/LevelPieces.h"
#include "scenes/SpiderTemplates.h"
#include "scenes/TemplateNames.h"

namespace sky::test {

struct StoryScene {
    static constexpr float kBornY = 20.0f;
    static constexpr float kFinishZ = 300.0f;

    Engine engine;
    GameManager* gm = nullptr;
    Hud* hud = nullptr;
    PlayManager* pm = nullptr;
    FollowTarget* mainCam = nullptr;
    FollowTarget* tDCam = nullptr;
    GameObject* floor = nullptr;
    GameObject* sky = nullptr;
    std::vector<GameObject*> levelTakes;   // each level's pickups container
    std::vector<GameObject*> levelBuilds;  // each level's buildings container
    int interstitials = 0;
    std::vector<int> rewardedAsked;

    /// `fill`, if given, runs once the session is configured and before its set-up: the
    /// place to add pieces to the levels or traffic and skyline to the session.
    explicit StoryScene(int level, uint64_t seed = 1, const std::vector<bool>& ups = {},
                        const std::function<void(StoryScene&)>& fill = {})
        : engine(seed) {
        engine.time.fixedDeltaTime = 0.02f;
        PhysicsWorld::Of(engine);
        DefineSpiderTemplates(engine);
        Engine* e = &engine;
        engine.templates().Define("RivalWithSteering", [e](GameObject& root) {
            e->templates().Find(templates::kRivalSpider)->build(root);
            root.AddComponent<AISpider>().spider = root.GetComponent<Spider>();
        });
        engine.CreateObject("Scene").AddComponent<RenderSettings>();

        gm = &engine.CreateObject("GameManager").AddComponent<GameManager>();
        gm->selectedLevel = gm->lastLevel = level;
        gm->ups = ups.empty() ? std::vector<bool>(6, false) : ups;
        gm->coinStars.assign(33, 0);
        // Tutorials already seen: none is started.
        gm->flyTaken = gm->coinTaken = gm->coilSTaken = gm->pizzaTaken = true;
        gm->jumpTutoShowed = true;

        BuildHud();
        GameObject& camA = engine.CreateObject("MainCamera");
        camA.AddComponent<Camera>();
        mainCam = &camA.AddComponent<FollowTarget>();
        mainCam->offset = Vec3(0, 3, -8);
        tDCam = &engine.CreateObject("FinishCamera").AddComponent<FollowTarget>();
        floor = &engine.CreateObject("Floor");
        sky = &engine.CreateObject("Sky");

        GameObject& levels = engine.CreateObject("Levels");
        for (int i = 0; i <= level; ++i) BuildLevel(levels, i);

        GameObject& pmObj = engine.CreateObject("PlayManager");
        pm = &pmObj.AddComponent<PlayManager>();
        pm->levels = &levels;
        pm->floor = floor;
        pm->floorT = floor;
        pm->skyT = sky;
        pm->mainCam = mainCam;
        pm->tDCam = tDCam;
        pm->spiderPrefabs = {engine.templates().Find(templates::kSpiderPolice),
                             engine.templates().Find(templates::kSpiderGhost),
                             engine.templates().Find(templates::kSpiderLight)};
        pm->aiSpiderPrefab = engine.templates().Find("RivalWithSteering");
        pm->portalP = engine.templates().Find(templates::kPortal);
        pm->fogColors = {Vec4(1, 0, 0, 1), Vec4(0, 1, 0, 1), Vec4(0, 0, 1, 1)};
        pm->cameraBackgroundColors = {Vec4(0.1f, 0, 0, 1), Vec4(0, 0.1f, 0, 1),
                                      Vec4(0, 0, 0.1f, 1)};
        if (fill) fill(*this);
        Frames(2);  // the session's set-up, then the spider's
    }

    static GameObject& Panel(Engine& e, GameObject& hudObj, const char* name) {
        GameObject& o = e.CreateObject(name, &hudObj);
        o.SetActive(false);
        return o;
    }

    void BuildHud() {
        GameObject& h = engine.CreateObject("Hud");
        auto& src = h.AddComponent<AudioSource>();
        auto& am = h.AddComponent<AudioManager>();
        am.audioSource = &src;
        am.clips.assign(8, nullptr);
        hud = &h.AddComponent<Hud>();
        hud->pSlider = &engine.CreateObject("PowerSlider", &h).AddComponent<Slider>();
        hud->flyTimeSli = &engine.CreateObject("FlyTimeSlider", &h).AddComponent<Slider>();
        hud->levelFail = &Panel(engine, h, "levelFail");
        hud->levelFailCntBDis = &Panel(engine, h, "levelFailCntBDis");
        hud->nextPanel = &Panel(engine, h, "nextPanel");
        hud->youLoseP = &Panel(engine, h, "youLoseP");
        hud->inv = &Panel(engine, h, "inv");
        hud->shieldP = &Panel(engine, h, "shieldP");
        hud->coilP = &Panel(engine, h, "coilP");
        hud->starCoin1 = &Panel(engine, h, "starCoin1");
        hud->starCoin2 = &Panel(engine, h, "starCoin2");
        hud->jumpB = &Panel(engine, h, "jumpB");
        hud->flyPanel = &Panel(engine, h, "flyPanel");
        hud->startLevel = &Panel(engine, h, "startLevel");
        hud->settingsB = &engine.CreateObject("settingsB", &h);
        hud->adRequests.interstitial = [this] { ++interstitials; };
        hud->adRequests.rewarded = [this](int32_t num) { rewardedAsked.push_back(num); };
    }

    void BuildLevel(GameObject& levels, int index) {
        GameObject& level = engine.CreateObject("Level" + std::to_string(index), &levels);
        GameObject& start = engine.CreateObject("Start", &level);
        engine.CreateObject("Born", &start).transform.SetPosition(Vec3(0, kBornY, 0));
        GameObject& ledge = engine.CreateObject("Ledge", &start);
        ledge.transform.SetPosition(Vec3(0, kBornY - 1.3f, -0.5f));
        ledge.AddComponent<BoxCollider>().size = Vec3(4, 1, 4);
        GameObject& builds = engine.CreateObject("Builds", &level);
        levelBuilds.push_back(&builds);
        BuildingDef def;
        def.z = -20;
        def.depth = 400;
        def.height = 60;
        def.dressed = false;
        AddBuilding(engine, &builds, def);
        levelTakes.push_back(&engine.CreateObject("Takes", &level));
        engine.CreateObject("Finish", &level).transform.SetPosition(Vec3(0, 0, kFinishZ));
    }

    Spider& spider() const { return *pm->spider; }
    GameObject& spiderObj() const { return pm->spider->gameObject(); }
    GameObject& takes() const { return *pm->takes; }

    /// A trigger volume with `code` around the spider (under the pickups container unless
    /// `parent` says otherwise); the next physics step reports it.
    GameObject& VolumeAtSpider(int code, GameObject* parent = nullptr) {
        return AddTriggerBox(engine, parent ? parent : &takes(), "Volume",
                             spiderObj().transform.position(), Vec3(3, 3, 1), code);
    }
    /// Puts a volume with `code` around the spider and runs until its entry is reported.
    GameObject& Touch(int code, GameObject* parent = nullptr) {
        GameObject& v = VolumeAtSpider(code, parent);
        Frames(2);
        return v;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    /// Runs frames until `done` holds or `seconds` of frame time pass; true if it held.
    template <class F>
    bool RunUntil(F done, float seconds = 3.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

}  // namespace sky::test
