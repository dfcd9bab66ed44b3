// Levels: the city selection screen. Four entries, the three cities and the endless run,
// with their locks from the furthest level unlocked, a marker on the selected entry, arrows
// that step through them and a go button shown only while the selection is open. It also
// marks every level indicator with its lock and the stars won there.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class GameObject;
class MainMenu;

class Levels : public Component {
  public:
    int selectedCity = 0;
    int lastPlayedLevel = 0;
    Ref<GameObject> nextButton;
    Ref<GameObject> newYork2Lock, newYork3Lock, endlessLock;
    bool ny2Lock = true, ny3Lock = true;
    std::vector<Ref<GameObject>> citySelectionArrowImgs;  // one marker per entry
    std::vector<Ref<GameObject>> cityPanels;              // each city's carousel panel
    /// One per story level: child 3 its lock, child 1 of child 0 its three star marks.
    std::vector<Ref<GameObject>> indLevels;
    Ref<MainMenu> mainMenu;

    void OnStart() override;
    void CitySelectionLeftButton();
    void CitySelectionRightButton();
    void CitySelectionPanelGoButton();

  private:
    void Step(int by);
};

}  // namespace sky
