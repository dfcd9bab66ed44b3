/*
 * Runs seven small step machines that share one counter, tutoNum, and one selector, selectedTuto.
 * Step picks the method of a tutorial, which records itself in selectedTuto and acts on the
 * current count; NextBClick raises the count and runs the same method again. In the freezing
 * tutorials the count after the last tip leads to End, while the swing one only hides its
 * presenter and moves its canvas back.
 */
#include "hud/TutorialSc.h"

#include "core/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"

namespace sky {

void TutorialSc::OnStart() {
    anim_ = gameObject().GetComponent<Animator>();
    tutoCanvas_ = gameObject().GetComponent<Canvas>();
    tutoNum = 0;
}

void TutorialSc::StartTutorial(int32_t num) {
    // Number 0 is refused: swing needs no start, as selectedTuto holds 0 until another tutorial
    // runs and NextBClick then steps it.
    if (num >= Fly && num <= Jump) Step(num);
}

void TutorialSc::NextBClick() {
    ++tutoNum;
    Step(selectedTuto);
}

void TutorialSc::Step(int32_t tutorial) {
    switch (tutorial) {
        case Swing:
            SwingTut();
            break;
        case Fly:
            FlyTuto();
            break;
        case Coin:
            CoinTuto();
            break;
        case Shield:
            ShieldTuto();
            break;
        case Coil:
            CoilSTuto();
            break;
        case Pizza:
            PizzaTuto();
            break;
        case Jump:
            JumpButtonTuto();
            break;
        default:
            break;
    }
}

// Callers rely on the range checks: at step 0 the index to hide is -1, so the first tip is shown
// with nothing to hide.
void TutorialSc::Swap(std::vector<Ref<GameObject>>& tips, int from, int to) {
    if (from >= 0 && static_cast<size_t>(from) < tips.size())
        Show(tips[static_cast<size_t>(from)], false);
    if (to >= 0 && static_cast<size_t>(to) < tips.size()) Show(tips[static_cast<size_t>(to)], true);
}

void TutorialSc::Freeze() {
    engine().time.timeScale = 0.0f;
}

void TutorialSc::End(bool& flag) {
    // The flag is a reference to a field of the GameManager, so it must be set before Save for the
    // finished tutorial to be stored.
    flag = true;
    if (GameManager* gm = GameManager::manager.get()) gm->Save();
    engine().Remove(gameObject());
    engine().time.timeScale = 1.0f;
}

void TutorialSc::SwingTut() {
    selectedTuto = Swing;
    // Swing counts one step later than the others: step 0 shows nothing, at 1 the first tip
    // appears, and at 5 the fifth replaces the fourth.
    if (tutoNum >= 1 && tutoNum <= 5) Swap(swingTipTexts, tutoNum - 2, tutoNum - 1);
    if (tutoNum == 5 && anim_) anim_->SetTrigger("swing1");
    if (tutoNum == 6) {
        // Done teaching: the overlay keeps its place but goes behind the controls.
        if (tutoCanvas_) tutoCanvas_->sortOrder = -1;
        if (anim_) anim_->SetTrigger("empty");
        Show(maryP, false);
    }
}

// Fly, coin and pizza, shield and coil: a frozen game, one tip after another, then the end.
void TutorialSc::FlyTuto() {
    selectedTuto = Fly;
    if (tutoNum == 0) Freeze();
    // Four tips, steps 0 to 3: at step 2 the second goes off and the third comes on. Step 4 swaps
    // nothing and ends the tutorial.
    if (tutoNum <= 3) Swap(flyTipTexts, tutoNum - 1, tutoNum);
    if (tutoNum == 4)
        if (GameManager* gm = GameManager::manager.get()) End(gm->flyTaken);
}

void TutorialSc::CoinTuto() {
    selectedTuto = Coin;
    if (tutoNum == 0) Freeze();
    if (tutoNum <= 2) Swap(coinTipTexts, tutoNum - 1, tutoNum);
    if (tutoNum == 3)
        if (GameManager* gm = GameManager::manager.get()) End(gm->coinTaken);
}

void TutorialSc::PizzaTuto() {
    selectedTuto = Pizza;
    if (tutoNum == 0) Freeze();
    if (tutoNum <= 2) Swap(pizzaTipTexts, tutoNum - 1, tutoNum);
    if (tutoNum == 3)
        if (GameManager* gm = GameManager::manager.get()) End(gm->pizzaTaken);
}

void TutorialSc::ShieldTuto() {
    selectedTuto = Shield;
    if (tutoNum == 0) Freeze();
    if (tutoNum <= 1) Swap(shieldTipTexts, tutoNum - 1, tutoNum);
    if (tutoNum == 2)
        if (GameManager* gm = GameManager::manager.get()) End(gm->shieldTaken);
}

void TutorialSc::CoilSTuto() {
    selectedTuto = Coil;
    if (tutoNum == 0) Freeze();
    if (tutoNum <= 1) Swap(coilTipTexts, tutoNum - 1, tutoNum);
    if (tutoNum == 2)
        if (GameManager* gm = GameManager::manager.get()) End(gm->coilSTaken);
}

void TutorialSc::JumpButtonTuto() {
    selectedTuto = Jump;
    if (tutoNum == 0) {
        Freeze();
        Show(maryP, true);
    }
    if (tutoNum == 1) Show(jumpTutoTri, true);
    if (tutoNum <= 1) Swap(jumpTipTexts, tutoNum - 1, tutoNum);
    if (tutoNum == 2)
        if (GameManager* gm = GameManager::manager.get()) End(gm->jumpTutoShowed);
}

}  // namespace sky
