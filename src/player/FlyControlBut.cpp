/*
 * Holding the button keeps one of the spider's two flight flags set: `upFly` when `butNum` is 0,
 * `downFly` for other values.
 */
#include "player/FlyControlBut.h"

#include "player/Spider.h"

namespace sky {

void FlyControlBut::FindSpider(Spider& sp) { spider_ = &sp; }

void FlyControlBut::OnPointerDown(const PointerEvent&) { SetFlag(true); }
void FlyControlBut::OnPointerUp(const PointerEvent&) { SetFlag(false); }

void FlyControlBut::SetFlag(bool on) {
    Spider* spider = spider_.get();
    if (!spider) return;
    (butNum == 0 ? spider->upFly : spider->downFly) = on;
}

}  // namespace sky
