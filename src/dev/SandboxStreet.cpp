#include "dev/SandboxStreet.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <glm/geometric.hpp>

#include "dev/SandboxControls.h"
#include "dev/SandboxHud.h"
#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "level/Elevator.h"
#include "look/SoundBank.h"
#include "platform/app/RunSummary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"
#include "player/AutoSwing.h"
#include "player/PowerFigures.h"
#include "player/Spider.h"
#include "player/WebStrand.h"
#include "scenes/GameManagerData.h"
#include "scenes/LevelPieces.h"
#include "scenes/SceneIndex.h"
#include "scenes/SpiderTemplates.h"
#include "scenes/TemplateNames.h"

namespace sky {

namespace {

// The row stands on the street's left, its facades narrow enough to leave the far side in
// view.
constexpr float kRowWidth = 4.0f;

GameObject& BoxObject(Engine& e, const char* name, GameObject* parent, Vec3 at, Vec3 size,
                      bool trigger) {
    GameObject& o = e.CreateObject(name, parent);
    o.transform.SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
}

}  // namespace

void FloorSensor::OnTriggerEnter(Collider& other) {
    if (other.gameObject().GetComponent<Spider>()) ++contacts;
}

void BuildSandboxStreet(Engine& engine, const SandboxLayout& layout,
                        const std::function<void(Engine&)>& dressTemplates) {
    DefineSpiderTemplates(engine);
    if (dressTemplates) dressTemplates(engine);
    Random shape(layout.seed);

    // The game manager, as the main menu makes it, when the sandbox is the first scene: the
    // HUD's sound and music toggles switch and save through it, and the spider reads its
    // character from it. One that came from an earlier scene stays the only one.
    AddGameManager(engine);

    // The HUD, carrying the sound player, and its controls.
    GameObject& hudObj = engine.CreateObject("Hud");
    auto& fx = hudObj.AddComponent<AudioSource>();
    auto& sounds = hudObj.AddComponent<AudioManager>();
    sounds.audioSource = &fx;
    sounds.clips = SoundEffects(engine);
    BuildSandboxHud(engine, hudObj.AddComponent<Hud>());
    AddMusicPlayer(engine);

    PhysicsWorld& physics = PhysicsWorld::Of(engine);
    std::vector<GameObject*> pieces;
    GameObject& street = engine.CreateObject("Street");
    float z = layout.startZ;
    for (int i = 0; i < layout.buildings; ++i) {
        const float depth = shape.Range(10.0f, 18.0f);
        const float height = shape.Range(48.0f, 80.0f);
        BuildingDef def;
        def.z = z;
        def.depth = depth;
        def.height = height;
        def.width = kRowWidth;
        def.paint = static_cast<uint32_t>(i) * 7u + 3u;
        def.name = "Building" + std::to_string(i);
        pieces.push_back(&AddBuilding(engine, &street, def));
        z += depth + shape.Range(2.0f, 6.0f);
    }
    const float length = z - layout.startZ;

    GameObject& floor =
        BoxObject(engine, "Floor", nullptr, Vec3(0.0f, -0.5f, layout.startZ + length / 2.0f),
                  Vec3(40.0f, 1.0f, length + 60.0f), false);
    GameObject& sensor =
        BoxObject(engine, "FloorSensor", &floor, Vec3(0.0f, 0.25f, layout.startZ + length / 2.0f),
                  Vec3(40.0f, 0.5f, length + 60.0f), true);
    sensor.AddComponent<FloorSensor>();
    BoxObject(engine, "StartLedge", nullptr,
              Vec3(0.0f, layout.spiderStartY - 1.3f, layout.startZ - 8.0f), Vec3(4.0f, 1.0f, 3.0f),
              false);

    // The marked stretch: breakers over the whole street's height, where throws are lost.
    BreakerStretchDef breakers;
    breakers.fromZ = layout.breakerFromZ;
    breakers.toZ = layout.breakerToZ;
    pieces.push_back(&AddBreakerStretch(engine, nullptr, breakers));

    // The player's spider at the start, handed to the player's ceilings.
    const Template* recipe =
        engine.templates().Find(templates::SpiderFor(CurrentCharacterSelection().selectedChar));
    GameObject& spider =
        engine.Spawn(*recipe, Vec3(0.0f, layout.spiderStartY, layout.startZ - 8.0f),
                     Quat(1.0f, 0.0f, 0.0f, 0.0f));
    spider.name = "PlayerSpider";
    for (Elevator* el : engine.FindObjectsOfType<Elevator>()) el->FindSpider(spider);
    if (layout.nearZone) {
        physics.SetNearZone({layout.nearBehind, layout.nearAhead});
        for (GameObject* piece : pieces) physics.AddPiece(*piece);
        physics.AddFocus(spider);
    }

    // Played by hand in a window through the HUD's controls (the power button, with the
    // space bar bound to it, and J for the jump button); R starts the street again.
    auto& controls = engine.CreateObject("SandboxControls").AddComponent<SandboxControls>();
    Engine* e = &engine;
    controls.restart = [e] { e->LoadScene(kSandboxScene); };
}

// --- the recorder --------------------------------------------------------------------

void SwingRecorder::OnStart() {
    const Vec3 p = transform().position();
    startZ = lastZ = p.z;
    lowestY = highestY = p.y;
}

void SwingRecorder::OnPhysicsStep() {
    const Vec3 p = transform().position();
    lowestY = std::min(lowestY, p.y);
    highestY = std::max(highestY, p.y);
    lastZ = p.z;
    ++steps;
    HashPosition(hash, p);
    Spider* s = spider.get();
    if (!s) return;
    const double now = engine().time.fixedTime;
    // A strand that went before it fixed itself was taken by a breaker, or ran out its
    // 2 s without finding a ceiling.
    if (tracking_ && !strand_) {
        if (!strandFixed_) {
            const bool timedOut = now - strandBorn_ >= 1.99;
            (timedOut ? strandsMissed : strandsBroken)++;
            if (trace)
                std::fprintf(stderr, "strand %s at z=%.1f y=%.1f\n", timedOut ? "missed" : "broken",
                             p.z, p.y);
        }
        tracking_ = false;
    }
    if (s->currentWeb) {
        auto* w = s->currentWeb->GetComponent<WebStrand>();
        if (w && strand_ != w) {
            if (tracking_ && !strandFixed_) ++strandsMissed;  // given up for a new throw
            strand_ = w;
            tracking_ = true;
            strandFixed_ = false;
            strandBorn_ = now;
            ++strandsShot;
        }
    }
    if (strand_ && strand_->hitTavan && !strandFixed_) {
        strandFixed_ = true;
        ++strandsFixed;
    }
    const bool hanging = HingeJoint::IsLive(s->hinge);
    if (!wasHanging_ && hanging) ++swings;
    if (hanging) ++hangingSteps;
    if (wasHanging_ && !hanging && s->rigid) {
        // The first step after the joint let go: the release push is in the speed.
        const float speed = glm::length(s->rigid->velocity());
        releaseSpeedMin = releases == 0 ? speed : std::min(releaseSpeedMin, speed);
        releaseSpeedMax = releases == 0 ? speed : std::max(releaseSpeedMax, speed);
        releaseSpeedSum += speed;
        ++releases;
    }
    wasHanging_ = hanging;
    if (trace) {
        const Vec3 v = s->rigid ? s->rigid->velocity() : Vec3(0.0f);
        float angle = 0.0f;
        if (s->currentWeb)
            if (auto* h = s->currentWeb->GetComponent<HingeJoint>()) angle = h->angle();
        std::fprintf(stderr,
                     "t=%.2f pos=(%.2f %.2f %.2f) vel=(%.2f %.2f) hang=%d web=%d fixed=%d "
                     "angle=%.1f swing=%d\n",
                     now, p.x, p.y, p.z, v.y, v.z, hanging, s->currentWeb ? 1 : 0,
                     strandFixed_ ? 1 : 0, angle, s->canSwing ? 1 : 0);
    }
}

bool RecordSandbox(Engine& engine) {
    GameObject* obj = engine.FindObject("PlayerSpider");
    Spider* spider = obj ? obj->GetComponent<Spider>() : nullptr;
    if (!spider) return false;
    if (obj->GetComponent<SwingRecorder>()) return true;
    auto& rec = obj->AddComponent<SwingRecorder>();
    rec.spider = spider;
    rec.trace = std::getenv("SKY_SWING_TRACE") != nullptr;
    return true;
}

bool StartAutoSwing(Engine& engine) {
    if (!RecordSandbox(engine)) return false;
    // The driver presses the HUD's controls through the interface, as a person would.
    if (!engine.GetSubsystem<UiSystem>()) engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    engine.CreateObject("AutoSwing").AddComponent<AutoSwing>();
    return true;
}

void AddSandboxSummary(Engine& engine, RunSummary& summary) {
    auto* rec = engine.FindObjectOfType<SwingRecorder>();
    if (!rec) return;
    auto* driver = engine.FindObjectOfType<AutoSwing>();
    auto* floor = engine.FindObjectOfType<FloorSensor>();
    summary.Add("distanceZ", static_cast<double>(rec->lastZ - rec->startZ));
    summary.Add("lowestY", static_cast<double>(rec->lowestY));
    summary.Add("highestY", static_cast<double>(rec->highestY));
    // The driver counts the throws it made that the spider accepted; played by hand, the
    // recorder's count of hangs stands for them.
    summary.Add("swings", static_cast<int64_t>(driver ? driver->swings : rec->swings));
    summary.Add("strandsShot", static_cast<int64_t>(rec->strandsShot));
    summary.Add("strandsFixed", static_cast<int64_t>(rec->strandsFixed));
    summary.Add("strandsBroken", static_cast<int64_t>(rec->strandsBroken));
    summary.Add("strandsMissed", static_cast<int64_t>(rec->strandsMissed));
    summary.Add("releases", static_cast<int64_t>(rec->releases));
    // Per swing: how far the spider got, how long it hung; per release: how fast it left.
    const int swings = driver ? driver->swings : rec->swings;
    const double dt = engine.time.fixedDeltaTime;
    summary.Add("distancePerSwing",
                swings ? static_cast<double>(rec->lastZ - rec->startZ) / swings : 0.0);
    summary.Add("hangTimePerSwing", rec->swings ? rec->hangingSteps * dt / rec->swings : 0.0);
    summary.Add("releaseSpeedMin", static_cast<double>(rec->releaseSpeedMin));
    summary.Add("releaseSpeedMean", rec->releases ? rec->releaseSpeedSum / rec->releases : 0.0);
    summary.Add("releaseSpeedMax", static_cast<double>(rec->releaseSpeedMax));
    summary.Add("airJumps", static_cast<int64_t>(driver ? driver->jumps : 0));
    summary.Add("floorContacts", static_cast<int64_t>(floor ? floor->contacts : 0));
    summary.Add("trajectorySteps", static_cast<int64_t>(rec->steps));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, rec->hash);
    summary.Add("trajectoryHash", std::string(hex));
}

}  // namespace sky
