// MainMenu: the controller of the main-menu scene. It unlocks the characters earned by play,
// keeps the two sound toggles, dresses and poses the menu spider, quits on the back key (after
// backing out of any open sub-screen), opens the store page and the video channel, asks the
// ad manager for rewarded ads and loads the other scenes through the scene table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace sky {

class Button;
class CustomChar;
class GameObject;
class Text;

class MainMenu : public Component {
  public:
    Ref<GameObject> soundImg;      // shown while sound effects are on
    Ref<GameObject> musicImg;      // shown while music is on
    Ref<GameObject> mainSpider;    // carries the MainSpider
    Ref<GameObject> endlessClose;  // endless mode asked for before it is open
    Ref<GameObject> waitPanel;     // covers the menu during its first second
    Ref<CustomChar> customChar;    // on this object, looked up at the start
    Ref<SkinnedMeshRenderer> baseMesh, joMesh;

    /// The store page and the video channel (build settings).
    std::string storePage, videoChannel;
    /// A message panel: the level chosen cannot be opened (the menu stays), no ad is ready.
    Ref<GameObject> noticeP;
    Ref<Text> noticeT;
    /// The close buttons of the sub-screens and panels, topmost first: the back key presses
    /// the first one on screen, and quits only when none is.
    std::vector<Ref<Button>> backButtons;

    /// Checks that a story level can be played; false with a sentence for the player. Unset,
    /// every level is taken to be there.
    std::function<bool(int level, std::string& why)> levelReady;
    /// Shows rewarded ad `num`: the ad manager's door (unset: the notice says no ad is ready).
    std::function<void(int num)> showRewardedAd;

    MainMenu();
    void OnStart() override;
    void OnUpdate() override;

    void WearSpider();
    void GetMainSpider(int num);
    /// Loads scene `levelNum`; endless mode (2) only once every story level is won. The
    /// story scene (1) is refused with a message when the selected level cannot be opened.
    void LoadLevel(int levelNum);
    void FxCheckBox();
    void MusicCheckBox();
    void SaveSettings();
    void Youtube();
    void AdsButtons(int num);
    void CloseWait();

    /// The name of what holds the screen: the topmost open panel or sub-screen (the object
    /// whose close button is on screen), "Wait" during the first second, else "Home".
    std::string PanelShown() const;

    /// Opens a web address through the device, only an http or https one; false (and a
    /// warning) for anything else.
    static bool OpenPage(Engine& engine, const std::string& url);
};

}  // namespace sky
