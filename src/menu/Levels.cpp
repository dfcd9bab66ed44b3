/*
 * Turns the furthest level reached into an initial city, open or closed locks and star marks, then
 * lets the player step through the entries. OnStart must run first, because Step reads the ny2Lock
 * and ny3Lock flags it sets. Step moves the marker and shows the go button only for an open entry.
 * The go button then shows a city's panel, or asks MainMenu for the endless scene, which checks
 * the level again.
 */
#include "menu/Levels.h"

#include "core/GameManager.h"
#include "menu/MainMenu.h"
#include "platform/engine/GameObject.h"
#include "scenes/SceneIndex.h"

namespace sky {

namespace {

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Passes null through, so lookups can be nested and a missing child ends in a Show that does
// nothing.
GameObject* Child(GameObject* o, int i) {
    return o && i < o->childCount() ? o->GetChild(i) : nullptr;
}

}  // namespace

void Levels::OnStart() {
    const GameManager* gm = GameManager::manager.get();
    const int last = gm ? gm->lastLevel : 0;
    lastPlayedLevel = last;
    Show(endlessLock.get(), last <= 32);
    ny2Lock = ny3Lock = true;
    // With last at 8 the first city is picked, from 9 to 22 the second, from 23 the third. The two
    // city locks are hidden here but never shown, so a closed city relies on its lock being active
    // beforehand.
    if (last > 22) {
        selectedCity = 2;
        Show(newYork2Lock.get(), false);
        Show(newYork3Lock.get(), false);
        ny2Lock = ny3Lock = false;
    } else if (last < 9) {
        selectedCity = 0;
    } else {
        selectedCity = 1;
        Show(newYork2Lock.get(), false);
        ny2Lock = false;
    }
    for (const Ref<GameObject>& m : citySelectionArrowImgs) Show(m.get(), false);
    if (selectedCity < static_cast<int>(citySelectionArrowImgs.size()))
        Show(citySelectionArrowImgs[static_cast<size_t>(selectedCity)].get(), true);
    Show(nextButton.get(), true);  // the entry picked here is always open

    for (size_t i = 0; i < indLevels.size(); ++i) {
        GameObject* ind = indLevels[i].get();
        GameObject* stars = Child(Child(ind, 0), 1);
        const int level = static_cast<int>(i);
        const int won = gm && i < gm->coinStars.size() ? gm->coinStars[i] : 0;
        // Levels count from 0, like the indicators: with last at 5, indicator 6 is the first
        // locked one. Stars already won are still shown on a locked level.
        if (level > last) {
            Show(Child(ind, 3), true);
            if (won <= 0) Show(Child(stars, 0), false);
        } else {
            if (level == last) Show(Child(stars, 0), false);
            Show(Child(ind, 3), false);
        }
        if (won >= 1) Show(Child(stars, 1), true);
        if (won >= 2) Show(Child(stars, 2), true);
    }
}

void Levels::CitySelectionLeftButton() {
    Step(-1);
}

void Levels::CitySelectionRightButton() {
    Step(1);
}

void Levels::Step(int by) {
    const int count = static_cast<int>(citySelectionArrowImgs.size());
    if (count == 0) return;
    if (selectedCity >= 0 && selectedCity < count)
        Show(citySelectionArrowImgs[static_cast<size_t>(selectedCity)].get(), false);
    // Both ends wrap around: with four entries, left from 0 gives 3 and right from 3 gives 0.
    if (by < 0)
        selectedCity = selectedCity <= 0 ? count - 1 : selectedCity - 1;
    else
        selectedCity = selectedCity >= count - 1 ? 0 : selectedCity + 1;
    Show(citySelectionArrowImgs[static_cast<size_t>(selectedCity)].get(), true);
    const GameManager* gm = GameManager::manager.get();
    const int last = gm ? gm->lastLevel : 0;
    bool open = true;
    if (selectedCity == 1) open = !ny2Lock;
    if (selectedCity == 2) open = !ny3Lock;
    if (selectedCity == 3) open = last > 32;
    Show(nextButton.get(), open);
}

void Levels::CitySelectionPanelGoButton() {
    if (selectedCity == 3) {
        if (mainMenu) mainMenu->LoadLevel(kEndlessScene);
        return;
    }
    if (selectedCity >= 0 && selectedCity < static_cast<int>(cityPanels.size()))
        Show(cityPanels[static_cast<size_t>(selectedCity)].get(), true);
}

}  // namespace sky
