/*
 * Runs the menu scene: OnStart applies earned unlocks, dresses the spider, restores normal time
 * and covers the screen with the wait panel for a second. After that it mostly reacts to buttons
 * and to the back key, which OnUpdate polls each frame. Scene changes asked of this class go
 * through LoadLevel, which may refuse and show a panel instead, so callers must not assume the
 * menu is gone afterwards.
 */
#include "menu/MainMenu.h"

#include <algorithm>
#include <cctype>

#include "core/GameManager.h"
#include "menu/CustomChar.h"
#include "menu/MainSpider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/SceneIndex.h"

namespace sky {

MainMenu::MainMenu() {
    // The name must match the string given to Invoke in OnStart, or the wait panel would not be
    // closed by it.
    RegisterMethod("CloseWait", [this] { CloseWait(); });
}

void MainMenu::OnStart() {
    customChar = gameObject().GetComponent<CustomChar>();
    WearSpider();
    if (GameManager* gm = GameManager::manager.get()) {
        // Unlocks earned by play; saved each time they hold, as the flags may have been set
        // by a file from before the unlock was earned.
        if (gm->lastLevel > 25) {
            gm->lockG = false;
            gm->Save();
        }
        if (gm->highScore > 250000) {
            gm->lockL = false;
            gm->Save();
        }
        Show(soundImg, gm->fxOn);
        Show(musicImg, gm->musicOn);
    }
    // A paused or sped-up level may have sent us here.
    engine().time.timeScale = 1.0f;
    Show(waitPanel, true);
    Invoke("CloseWait", 1.0f);
}

void MainMenu::OnUpdate() {
    Device* device = engine().GetSubsystem<Device>();
    if (!device || !device->backPressed()) return;
    // The list order decides which button wins, and the return after the first click makes one key
    // press close one panel. Quit is reached only when no listed button is active.
    for (const Ref<Button>& b : backButtons) {
        if (b && b->gameObject().activeInHierarchy()) {
            b->Click();
            return;
        }
    }
    device->Quit();
}

std::string MainMenu::PanelShown() const {
    if (waitPanel && waitPanel->activeInHierarchy()) return waitPanel->name;
    // Walks the same list in the same order as the back key, and names the parent of the close
    // button, so that button must sit directly under its panel.
    for (const Ref<Button>& b : backButtons)
        if (b && b->gameObject().activeInHierarchy() && b->gameObject().parent())
            return b->gameObject().parent()->name;
    return "Home";
}

void MainMenu::WearSpider() {
    // Called from the shop too, so it does nothing until OnStart has found customChar and both
    // meshes are set.
    if (!customChar || !baseMesh || !joMesh) return;
    customChar->FindRightMat(*baseMesh, *joMesh);
}

void MainMenu::GetMainSpider(int num) {
    if (!mainSpider) return;
    // The spider is switched off while pos changes. MainSpider poses itself again in OnEnable, so
    // pos has to be set before the object is switched back on.
    mainSpider->SetActive(false);
    if (auto* spider = mainSpider->GetComponent<MainSpider>()) {
        spider->pos = num;
        spider->RandomPose();
    }
    mainSpider->SetActive(true);
}

// The checks run from the game's rules to the engine: endless lock, known scene number, playable
// story level, scene present. The first that fails ends the call with the menu still loaded.
// Endless needs lastLevel of 33 or more, and without a game manager it stays closed.
void MainMenu::LoadLevel(int levelNum) {
    GameManager* gm = GameManager::manager.get();
    if (levelNum == kEndlessScene && (!gm || gm->lastLevel <= 32)) {
        Show(endlessClose, true);
        return;
    }
    if (levelNum != kMenuScene && levelNum != kStoryScene && levelNum != kEndlessScene) {
        LogWarning("The menu was asked for scene ", levelNum, ", which is not a scene of the game");
        return;
    }
    if (levelNum == kStoryScene && levelReady) {
        const int level = gm ? gm->selectedLevel : 0;
        std::string why;
        if (!levelReady(level, why)) {
            LogWarning("The story level with index ", level, " cannot be played: ", why);
            if (noticeT) noticeT->text = why;
            Show(noticeP, true);
            return;
        }
    }
    if (!engine().HasScene(levelNum)) {
        if (noticeT) noticeT->text = "This mode is not in this build yet.";
        Show(noticeP, true);
        return;
    }
    engine().LoadScene(levelNum);
}

void MainMenu::FxCheckBox() {
    GameManager* gm = GameManager::manager.get();
    if (!gm) return;
    // The icon follows the flag as it stands after the call, not the value asked for.
    gm->IsFxOn(!gm->fxOn);
    Show(soundImg, gm->fxOn);
}

void MainMenu::MusicCheckBox() {
    GameManager* gm = GameManager::manager.get();
    if (!gm) return;
    gm->IsMusicOn(!gm->musicOn);
    Show(musicImg, gm->musicOn);
}

void MainMenu::SaveSettings() {
    if (GameManager* gm = GameManager::manager.get()) gm->Save();
}

void MainMenu::Youtube() {
    OpenPage(engine(), videoChannel);
}

void MainMenu::AdsButtons(int num) {
    if (showRewardedAd) {
        showRewardedAd(num);
        return;
    }
    if (noticeT) noticeT->text = "No ad is ready right now. Try again later!";
    Show(noticeP, true);
}

void MainMenu::CloseWait() {
    Show(waitPanel, false);
}

// True means the address was handed to the device, not that a page was seen to open.
bool MainMenu::OpenPage(Engine& engine, const std::string& url) {
    if (!Device::IsWebAddress(url)) {
        LogWarning("Not opened: \"", url, "\" is not an http or https address");
        return false;
    }
    Device* device = engine.GetSubsystem<Device>();
    if (!device) return false;
    device->OpenUrl(url);
    return true;
}

}  // namespace sky
