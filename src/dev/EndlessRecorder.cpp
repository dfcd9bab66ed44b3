#include "dev/EndlessRecorder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "endless/ArcadeManager.h"
#include "hud/Hud.h"
#include "platform/app/RunSummary.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/Spider.h"

namespace sky {

int PartCount(int32_t partNum) {
    return partNum == 101 ? 1 : partNum;
}

void EndlessRecorder::OnPhysicsStep() {
    const ArcadeManager* run = engine().FindObjectOfType<ArcadeManager>();
    const Spider* s = run ? run->spider() : nullptr;
    if (!s) return;
    ++steps;
    const Vec3 p = s->transform().position();
    HashPosition(hash, p);
}

void EndlessRecorder::OnLateUpdate() {
    if (engine().time.time >= nextSample_) {
        nextSample_ += 60.0;
        const Engine::TableSizes t = engine().tableSizes();
        samples.push_back({engine().objectCount(), PhysicsWorld::Of(engine()).worldObjectCount(),
                           t.components, t.invokes, t.routines});
    }
    const ArcadeManager* run = engine().FindObjectOfType<ArcadeManager>();
    if (!run) return;
    Spider* s = run->spider();
    if (s != spider_.get()) {  // a new run
        if (spider_) movesBefore_ = sectionsMoved;
        spider_ = s;
        if (s) ++runs;
    }
    sectionsMoved = movesBefore_ + run->sectionMoves();
    bestScore = std::max(bestScore, run->score);
    bestPart = std::max(bestPart, PartCount(run->partNum));
}

bool StartEndlessRecorder(Engine& engine) {
    if (!engine.FindObjectOfType<ArcadeManager>()) return false;
    engine.CreateObject("EndlessRecorder").AddComponent<EndlessRecorder>();
    return true;
}

void AddEndlessSummary(Engine& engine, RunSummary& summary) {
    const auto* rec = engine.FindObjectOfType<EndlessRecorder>();
    const auto* run = engine.FindObjectOfType<ArcadeManager>();
    if (!rec || !run) return;
    const Hud* hud = engine.FindObjectOfType<Hud>();
    const auto shown = [](const Ref<GameObject>& o) { return o && o->activeInHierarchy(); };
    std::string outcome = "playing";
    if (hud && shown(hud->arcOver))
        outcome = "gameover";
    else if (hud && shown(hud->arcFail))
        outcome = "fell";
    else if (!run->spider() || !run->spider()->isStart)
        outcome = "waiting";
    summary.Add("outcome", outcome);
    summary.Add("score", static_cast<int64_t>(run->score));
    summary.Add("carpan", static_cast<int64_t>(run->carpan));
    summary.Add("partNum", static_cast<int64_t>(run->partNum));
    summary.Add("runTime", static_cast<double>(run->time()));
    summary.Add("sectionsMoved", static_cast<int64_t>(run->sectionMoves()));
    summary.Add("runs", static_cast<int64_t>(rec->runs));
    summary.Add("bestScore", static_cast<int64_t>(rec->bestScore));
    summary.Add("bestPart", static_cast<int64_t>(rec->bestPart));
    summary.Add("allSectionsMoved", static_cast<int64_t>(rec->sectionsMoved));
    if (!rec->samples.empty()) {
        // Each table's smallest and largest size over the minutes sampled.
        const auto range = [&](const char* key, auto field) {
            auto lo = field(rec->samples.front()), hi = lo;
            for (const EndlessRecorder::Sample& x : rec->samples) {
                lo = std::min(lo, field(x));
                hi = std::max(hi, field(x));
            }
            summary.Add(key, std::to_string(lo) + ".." + std::to_string(hi));
        };
        using S = EndlessRecorder::Sample;
        summary.Add("minutesSampled", static_cast<int64_t>(rec->samples.size()));
        range("objectsPerMinute", [](const S& x) { return x.objects; });
        range("bodiesPerMinute", [](const S& x) { return x.bodies; });
        range("componentsPerMinute", [](const S& x) { return x.components; });
        range("delayedCallsPerMinute", [](const S& x) { return x.invokes; });
        range("routinesPerMinute", [](const S& x) { return x.routines; });
    }
    summary.Add("trajectorySteps", rec->steps);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, rec->hash);
    summary.Add("trajectoryHash", std::string(hex));
}

}  // namespace sky
