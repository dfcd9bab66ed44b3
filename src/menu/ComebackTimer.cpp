/*
 * Pays a one-time coin reward once more than a day has passed since the recorded first launch.
 * OnStart settles which case holds: reward taken, first launch known, or first launch happening
 * now. The last two set calculate, without which OnUpdate does nothing. OnUpdate measures the time
 * since saveDate, writes the countdown and, at the end, pays and switches itself off.
 */
#include "menu/ComebackTimer.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "menu/MainMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Device.h"
#include "scenes/SceneIndex.h"

namespace sky {

namespace {

DateTime Now(const Engine& engine) {
    const Device* device = engine.GetSubsystem<Device>();
    return DateTime::FromLocal(device ? device->LocalNow() : Device().LocalNow());
}

}  // namespace

void ComebackTimer::OnStart() {
    GameManager* gm = GameManager::manager.get();
    if (!gm) return;
    if (gm->comeBackGeted) {
        if (comeBackTimerPanel) comeBackTimerPanel->SetActive(false);
        calculate = false;
        return;
    }
    if (gm->firstTimeGeted) {
        saveDate = gm->firstOpenTime;
    } else {
        saveDate = Now(engine());
        gm->firstOpenTime = saveDate;
        gm->firstTimeGeted = true;
        // The moment is saved before the scene change, as this component may not outlive it.
        gm->Save();
        if (mainMenu)
            mainMenu->LoadLevel(kStoryScene);
        else
            engine().LoadScene(kStoryScene);
    }
    if (comeBackTimerPanel) comeBackTimerPanel->SetActive(true);
    calculate = true;
}

// Here h and m are total hours and total minutes, so each part subtracts the larger unit first.
// For 3725 seconds h is 1 and m is 62, which gives 22:57:54. Parts are not padded with zeros.
std::string ComebackTimer::Countdown(float secs) {
    const int s = static_cast<int>(secs);
    const int h = s / 3600, m = s / 60;
    return std::to_string(23 - h) + ":" + std::to_string(h * 60 - m + 59) + ":" +
           std::to_string(m * 60 - s + 59);
}

void ComebackTimer::OnUpdate() {
    if (!calculate) return;
    GameManager* gm = GameManager::manager.get();
    if (!gm) return;
    const double elapsed =
        static_cast<double>(Now(engine()).ticks - saveDate.ticks) / DateTime::kTicksPerSecond;
    // Whole seconds, rounded to the nearest (ties to even) as a float holds them.
    seconds = std::nearbyint(static_cast<float>(elapsed));
    // Far outside a day either way (a clock set years off) the count stays readable.
    const float shown = std::fmax(-1.0e9f, std::fmin(seconds, 1.0e9f));
    hours = static_cast<int>(shown) / 3600;
    mins = static_cast<int>(shown) / 60;
    if (remainingTimeT) remainingTimeT->text = Countdown(shown);
    // The comparison is strict: 86400 seconds do not pay yet, 86401 do.
    if (seconds > kPeriod) {
        gm->coins += kReward;
        gm->comeBackGeted = true;
        gm->Save();
        if (comeBackTimerPanel) comeBackTimerPanel->SetActive(false);
        calculate = false;
    }
}

}  // namespace sky
