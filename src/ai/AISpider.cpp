#include "ai/AISpider.h"

#include "ai/LookForSwing.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "player/Spider.h"

namespace sky {

void AISpider::StartGame() {
    if (spider) spider->StartLevel();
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
    if (engine().random().Range(0, 6) > 3)
        LookForSwing();
    else
        NewSwing();
}

void AISpider::BuildingNotFinded() {
    if (engine().random().Range(0, 4) <= 2)
        LookForSwing();
    else if (jumpEnableTimer > 4.0f && spider)
        spider->Jump();
}

void AISpider::NewSwing() {
    if (spider) spider->Swing(static_cast<float>(engine().random().Range(4, 8)));
    timer = -0.5f;
}

}  // namespace sky
