/*
 * Idle until SuckSpider stores a spider; each update then closes 0.75 * deltaTime of the gap, 1.5
 * percent at 0.02 seconds.
 */
#include "level/Portal.h"

#include "platform/engine/Engine.h"

namespace sky {

void Portal::SuckSpider(GameObject& spider) {
    spiderT = &spider;
    suck = true;
}

void Portal::OnUpdate() {
    if (!suck || !spiderT) return;
    const Vec3 s = spiderT->transform.position();
    spiderT->transform.SetPosition(s +
                                   engine().time.deltaTime * (transform().position() - s) * 0.75f);
}

}  // namespace sky
