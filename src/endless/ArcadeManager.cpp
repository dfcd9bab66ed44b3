#include "endless/ArcadeManager.h"

#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "platform/engine/GameObject.h"

namespace sky {

ArcadeManager::ArcadeManager() {
    RegisterMethod("EnableWaitPass", [this] { EnableWaitPass(); });
}

void ArcadeManager::LevelUp(int32_t num) {
    if (hud)
        if (auto* sounds = hud->gameObject().GetComponent<AudioManager>()) sounds->PlayThisSound(2);
    partNum = num;
    carpan *= num;
}

void ArcadeManager::EndContinue(bool /*firstOne*/) {
    if (waitForMidPass) return;
    ++sectionMoves_;
    waitForMidPass = true;
    Invoke("EnableWaitPass", 2.0f);
}

}  // namespace sky
