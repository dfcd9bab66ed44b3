#include "ai/AISpider.h"

namespace sky {

void AISpider::StartGame() {
    timer = 0.0f;
    jumpEnableTimer = 0.0f;
    playing_ = true;
}

}  // namespace sky
