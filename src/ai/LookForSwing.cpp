#include "ai/LookForSwing.h"

#include "ai/AISpider.h"
#include "level/Elevator1.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace sky {

void LookForSwing::OnTriggerEnter(Collider& other) {
    if (reported_ || !other.gameObject().GetComponent<Elevator1>()) return;
    // A sensor whose rival was replaced has no one to tell, and waits for its time out.
    if (!aISpider) return;
    reported_ = true;
    isFinded = true;
    aISpider->BuildingFinded();
    engine().Remove(gameObject());
}

bool LookForSwing::HearsTriggerFrom(const GameObject& other) const {
    return other.GetComponent<Elevator1>() != nullptr;
}

void LookForSwing::OnUpdate() {
    timer += engine().time.deltaTime;
    if (reported_ || timer <= 2.0f || isFinded) return;
    reported_ = true;
    if (aISpider) aISpider->BuildingNotFinded();
    engine().Remove(gameObject());
}

}  // namespace sky
