// The ends of a run on the spider's side: the portal's hand-over to the level-complete
// panel, a failure (the first level restarts at once, the others freeze under the fail
// panel), the continue that lifts the spider clear into a short flight, and removal.
#include "hud/Hud.h"
#include "level/PlayManager.h"
#include "platform/engine/Engine.h"
#include "player/Spider.h"

namespace sky {

void Spider::FinishLevel() {
    if (!hud) return;
    hud->canSwi = false;
    hud->ShowPowerSli(false);
    hud->ShowFlyPanel(false);
    hud->ShowJumpButton(false);
    hud->ShowNextPanel();
}

void Spider::SpiderFail() {
    if (!isAI) {
        YouLose();
        return;
    }
    PlayManager* pm = playManager.get();
    engine().Remove(gameObject());
    if (pm) pm->CreateAISpider();
}

void Spider::YouLose() {
    if (hud) hud->ShowJumpButton(false);
    if (PlayManager* pm = playManager.get(); pm && pm->levelName <= 0) {
        pm->StartGame();
        return;
    }
    if (hud) hud->ShowFail();
    DestroyCurrentWeb();
    engine().time.timeScale = 0.0f;
}

void Spider::RewardContinue() {
    engine().time.timeScale = 1.0f;
    isFinish = false;
    isStart = true;
    if (capsule) capsule->SetEnabled(false);
    transform().SetPosition(transform().position() + Vec3(0.0f, 15.0f, 5.0f));
    StartRoutine(WaitCapsule());
    Flying(2.5f);
}

void Spider::YouDead() {
    engine().Remove(gameObject());
}

}  // namespace sky
