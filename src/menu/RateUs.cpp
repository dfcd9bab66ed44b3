/*
 * Records the player's rating answer and saves it, even when the store page could not be opened.
 */
#include "menu/RateUs.h"

#include "core/GameManager.h"
#include "menu/MainMenu.h"

namespace sky {

void RateUs::RateButtons(int butNum) {
    GameManager* gm = GameManager::manager.get();
    if (!gm) return;
    if (butNum <= 0) {
        gm->isRated = true;
    } else if (butNum == 1) {
        gm->isRated = false;
    } else {
        gm->isRated = true;
        MainMenu::OpenPage(engine(), storePage);
    }
    gm->Save();
}

}  // namespace sky
