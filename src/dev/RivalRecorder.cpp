/*
 * Samples the rival once a frame and keeps running figures that AddRivalSummary turns into summary
 * entries. The figures belong to the recorder rather than to one rival, so they carry on when
 * another spider takes over. Progress is measured only while the current rival is playing.
 */
#include "dev/RivalRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ai/AISpider.h"
#include "level/Triggerer.h"
#include "platform/app/RunSummary.h"
#include "platform/engine/Engine.h"
#include "player/Spider.h"

namespace sky {

void RivalRecorder::OnStart() {
    trace_ = std::getenv("SKY_RIVAL_TRACE") != nullptr;
    // The nearest trigger numbered 2 sets the line; with none, the huge default leaves the rival
    // unfinished.
    for (Triggerer* t : engine().FindObjectsOfType<Triggerer>())
        if (t->trigNum == 2) finishZ_ = std::min(finishZ_, t->gameObject().transform.position().z);
}

void RivalRecorder::OnUpdate() {
    AISpider* rival = engine().FindObjectOfType<AISpider>();
    if (rival != rival_.get()) {
        // The first rival, met before the race starts, is not counted.
        if (rival_ || (rival && startedAt >= 0.0)) ++replacements;
        rival_ = rival;
        hadWeb_ = false;
    }
    if (!rival || !rival->playing()) return;
    const double now = engine().time.time;
    if (startedAt < 0.0) startedAt = now;
    const Vec3 p = rival->transform().position();
    furthestZ = std::max(furthestZ, p.z);
    if (finishedAt < 0.0 && p.z >= finishZ_) finishedAt = now;
    if (Spider* s = rival->spider.get()) {
        const bool hasWeb = static_cast<bool>(s->currentWeb);
        // Counts the change from no web to a web, so one held for many frames adds one.
        if (hasWeb && !hadWeb_) ++webs;
        hadWeb_ = hasWeb;
    }
    if (trace_ && now >= nextTrace_) {
        nextTrace_ = now + 1.0;
        std::fprintf(stderr, "rival t=%.1f z=%.1f y=%.1f webs=%d lives=%d\n", now - startedAt, p.z,
                     p.y, webs, replacements + 1);
    }
}

void AddRivalSummary(Engine& engine, RunSummary& summary) {
    auto* rec = engine.FindObjectOfType<RivalRecorder>();
    if (!rec || rec->startedAt < 0.0) return;
    // A start at 12 and a finish at 95.5 give 83.5; -1 means it never finished.
    const double finish = rec->finishedAt >= 0.0 ? rec->finishedAt - rec->startedAt : -1.0;
    summary.Add("rivalFinishTime", finish);
    summary.Add("rivalReplacements", static_cast<int64_t>(rec->replacements));
    summary.Add("rivalFurthestZ", static_cast<double>(rec->furthestZ));
    summary.Add("rivalWebs", static_cast<int64_t>(rec->webs));
}

}  // namespace sky
