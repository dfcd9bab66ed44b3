// City: one city's level carousel. The selected level sits in the middle slot with its
// neighbours at the sides (edge panels beyond the first and last level); arrows or a swipe
// move it by one, and the play button, shown only while the selected level is open, starts
// it in the story scene. Every time the carousel opens it starts on the next level to play.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace sky {

class GameObject;
class MainMenu;

class City : public Component, public PointerHandler {
  public:
    /// Entry 0 and the last are edge panels; 1 to n the city's levels in order.
    std::vector<Ref<GameObject>> levels;
    int cityNum = 0;
    int selectedLevel = 1;
    int minLevelNum = 1, maxLevelNum = 1;
    int loadLevel = 1;
    Ref<GameObject> currentLeft, currentMiddle, currentRight;
    Ref<GameObject> nexButton;
    Vec2 leftOnePos{-620.0f, 0.0f}, rightOnePos{620.0f, 0.0f};
    Vec3 middleOnePos{0.0f, 0.0f, 0.0f};
    Vec4 selectedOneC{1.0f, 1.0f, 1.0f, 1.0f}, sidesC{0.6f, 0.6f, 0.6f, 1.0f};
    Ref<MainMenu> mainMenu;
    /// A horizontal drag at least this long (in screen pixels per reference unit of 1) counts
    /// as a swipe: a drag to the left shows the next level.
    float swipeUnits = 120.0f;

    void OnEnable() override;
    void LeftButton() { ChangeLevel(selectedLevel - 1); }
    void RightButton() { ChangeLevel(selectedLevel + 1); }
    void GoButton();
    void ChangeLevel(int p);
    void PanelPositionChange(GameObject& panel, bool isMiddle, bool isLeft);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

  private:
    Vec2 downAt_{0.0f};
    PointerId downId_ = 0;
    bool down_ = false;
};

}  // namespace sky
