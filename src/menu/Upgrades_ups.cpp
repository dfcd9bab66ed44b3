// The shop's boosters tab: six permanent boosters, each bought once.
#include "core/GameManager.h"
#include "menu/Upgrades.h"
#include "platform/engine/GameObject.h"

namespace sky {

// Each booster object shows its child "B" until the booster is owned and its child "E" afterwards.
// A flag list that is too short counts as not owned.
void Upgrades::GetUps() {
    if (!gameManager) return;
    for (size_t i = 0; i < ups.size(); ++i) {
        if (!ups[i]) continue;
        const bool owned = i < gameManager->ups.size() && gameManager->ups[i];
        if (GameObject* b = ups[i]->FindChild("B")) b->SetActive(!owned);
        if (GameObject* e = ups[i]->FindChild("E")) e->SetActive(owned);
    }
}

void Upgrades::BuyUp(int upNum) {
    if (!gameManager) return;
    if (upNum >= 0 && upNum < 6) {
        const int price = kUpPrices[upNum];
        if (gameManager->coins < price) {
            if (upsCant) upsCant->SetActive(true);
            PlaySound(kFailSound);
        } else {
            gameManager->coins -= price;
            // The list must reach six entries before it is indexed: buying booster 2 with an empty
            // list gives false, false, true, false, false, false.
            if (gameManager->ups.size() < 6) gameManager->ups.resize(6, false);
            gameManager->ups[static_cast<size_t>(upNum)] = true;
            PlaySound(kBoosterSound);
        }
    }
    GetUps();
}

}  // namespace sky
