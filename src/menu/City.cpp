/*
 * Runs a level carousel over a list of panels. Opening it, the arrows and a swipe all go through
 * ChangeLevel, which sets the selected panel and the game-wide level number and then places three
 * panels. GoButton later reads that number, so it must stay in step with the selection. The panel
 * list has to be filled before the component is enabled, since the range is taken from it there.
 */
#include "menu/City.h"

#include "core/GameManager.h"
#include "menu/MainMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneIndex.h"

namespace sky {

namespace {

int LastLevel() {
    const GameManager* gm = GameManager::manager.get();
    return gm ? gm->lastLevel : 0;
}

}  // namespace

void City::OnEnable() {
    minLevelNum = 1;
    // The index of the closing edge panel: 9 levels and 2 edges give 10. An empty list gives -1,
    // and ChangeLevel then refuses all moves.
    maxLevelNum = static_cast<int>(levels.size()) - 1;
    selectedLevel = 1;
    const int last = LastLevel();
    int s = 1;
    switch (cityNum) {
        case 0:
            s = last < 9 ? last : 9;
            break;
        case 1:
            s = last < 23 ? last - 9 : 13;
            break;
        case 2:
            s = last - 23;
            break;
        default:
            s = 1;
            break;
    }
    // Set even when the first call below refuses the value: with lastLevel 0 in the first city, 0
    // is out of range, but the second call still opens level 1.
    selectedLevel = s;
    // The second call lands one further on: together they open on the level with index
    // lastLevel, or on the city's last level once it is finished.
    ChangeLevel(s);
    ChangeLevel(selectedLevel + 1);
}

void City::ChangeLevel(int p) {
    // Keeps p - 1 and p + 1 inside the list, so both neighbours can be read below. A refused move
    // changes nothing.
    if (p < minLevelNum || p + 1 > maxLevelNum) return;
    selectedLevel = p;
    // Adds the levels of the cities before: panel 4 of city 1 is level 13.
    if (cityNum == 0)
        loadLevel = p;
    else if (cityNum == 1)
        loadLevel = p + 9;
    else if (cityNum == 2)
        loadLevel = p + 23;
    if (GameObject* middle = levels[static_cast<size_t>(p)].get())
        PanelPositionChange(*middle, true, false);
    // One level past the last is open: lastLevel 3 shows the button up to level 4.
    if (nexButton) nexButton->SetActive(LastLevel() >= loadLevel - 1);
    if (GameObject* left = levels[static_cast<size_t>(p - 1)].get())
        PanelPositionChange(*left, false, true);
    if (GameObject* right = levels[static_cast<size_t>(p + 1)].get())
        PanelPositionChange(*right, false, false);
}

void City::PanelPositionChange(GameObject& panel, bool isMiddle, bool isLeft) {
    RectTransform* rect = panel.GetComponent<RectTransform>();
    Image* image = panel.GetComponent<Image>();
    if (isMiddle) {
        if (currentMiddle) currentMiddle->SetActive(false);
        if (rect) {
            rect->sizeDelta = Vec2(550.0f, 400.0f);
            rect->anchoredPosition = Vec2(middleOnePos.x, middleOnePos.y);
        }
        currentMiddle = &panel;
        if (image) image->color = selectedOneC;
    } else {
        if (rect) rect->sizeDelta = Vec2(425.0f, 300.0f);
        if (image) image->color = sidesC;
        Ref<GameObject>& slot = isLeft ? currentLeft : currentRight;
        if (slot) slot->SetActive(false);
        if (rect) rect->anchoredPosition = isLeft ? leftOnePos : rightOnePos;
        slot = &panel;
    }
    panel.SetActive(true);
    // Needed because a side slot may still hold the new middle panel. Moving from 3 to 4, the
    // right slot holds 4 and hides it before taking 5; this line shows 4 again.
    if (currentMiddle) currentMiddle->SetActive(true);
}

void City::GoButton() {
    // The game manager counts from 0, loadLevel from 1.
    if (GameManager* gm = GameManager::manager.get()) gm->selectedLevel = loadLevel - 1;
    if (mainMenu)
        mainMenu->LoadLevel(kStoryScene);
    else
        engine().LoadScene(kStoryScene);
}

void City::OnPointerDown(const PointerEvent& event) {
    downAt_ = event.position;
    downId_ = event.pointerId;
    // A press that comes from a key does not begin a swipe.
    down_ = !event.fromKey;
}

void City::OnPointerUp(const PointerEvent& event) {
    if (!down_ || event.pointerId != downId_) return;
    down_ = false;
    float scale = 1.0f;
    UiPlacement placement;
    if (const UiSystem* ui = engine().GetSubsystem<UiSystem>())
        if (ui->Placement(gameObject(), placement) && placement.canvasScale > 0.0f)
            scale = placement.canvasScale;
    // Turns pixels into reference units: at a canvas scale of 2, a drag of -300 pixels counts as
    // -150 and passes the limit of 120, while -200 counts as -100 and does nothing.
    const float dx = (event.position.x - downAt_.x) / scale;
    if (dx <= -swipeUnits)
        RightButton();
    else if (dx >= swipeUnits)
        LeftButton();
}

}  // namespace sky
