#include "ai/AISpider.h"

#include "ai/LookForSwing.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "player/Spider.h"

namespace sky {

void AISpider::StartGame() {
    // The rival's choices come from a stream of its own, seeded from the run's seed and the
    // frame it starts on: they stay repeatable, and neither the rival's tuning nor a
    // replacement rival reshuffles the draws the player's own run makes.
    random_.Seed(engine().seed() ^ 0x9e3779b97f4a7c15ull ^
                 static_cast<uint64_t>(engine().time.frameCount) * 0xbf58476d1ce4e5b9ull);
    if (spider) {
        spider->draws = &random_;
        spider->StartLevel();
    }
    timer = 0.0f;
    jumpEnableTimer = 0.0f;
    playing_ = true;
}

void AISpider::OnUpdate() {
    if (!playing_) return;
    const float dt = engine().time.deltaTime;
    timer += dt;
    if (timer > 1.0f) {
        LookForSwing();
        timer = -0.5f;
    }
    // Falling toward the street: the air jump, every frame until it is spent.
    if (transform().position().y < 3.0f) {
        if (spider) spider->Jump();
        timer = 0.0f;
    }
    if (jumpEnableTimer < 5.0f) jumpEnableTimer += dt;
}

void AISpider::LookForSwing() {
    if (!lookForSwingP) return;
    GameObject& sensor =
        engine().Spawn(*lookForSwingP, transform().position(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    tempLookForSwing = &sensor;
    if (auto* look = sensor.GetComponent<sky::LookForSwing>()) look->FindAISpider(*this);
    if (!lookForSwingAngleT || !lookForSwingAngleStartT) return;
    const Vec3 from = lookForSwingAngleStartT->transform.position();
    const Vec3 to = lookForSwingAngleT->transform.position();
    if (auto* body = sensor.GetComponent<Rigidbody>())
        body->AddImpulseAtPosition(8.0f * (to - from), from);
}

void AISpider::BuildingFinded() {
    if (random_.Range(0, 6) > 3)
        LookForSwing();
    else
        NewSwing();
}

void AISpider::BuildingNotFinded() {
    if (random_.Range(0, 4) <= 2)
        LookForSwing();
    else if (jumpEnableTimer > 4.0f && spider)
        spider->Jump();
}

void AISpider::NewSwing() {
    if (spider) spider->Swing(static_cast<float>(random_.Range(4, 8)));
    timer = -0.5f;
}

}  // namespace sky
