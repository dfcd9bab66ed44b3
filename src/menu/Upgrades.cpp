/*
 * Runs the shop's frame and its powers tab. Changes to powers stay in the pending levels and
 * pwrCost until PwrOkBut writes them to the progress record and takes the coins. GetPowers loads
 * the pending levels from the bought ones at each visit, so unconfirmed changes are dropped.
 * PwrControl sets the buttons from the bought levels, while PowerUpBut adjusts them as the pending
 * ones move. The helpers that map a character to its lists return references, so writes through
 * them change the record itself.
 */
#include "menu/Upgrades.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "level/AudioManager.h"
#include "menu/MainMenu.h"
#include "platform/engine/GameObject.h"

namespace sky {

namespace {

void SetSlider(std::vector<Ref<Slider>>& sliders, int k, float value) {
    if (k < static_cast<int>(sliders.size()) && sliders[static_cast<size_t>(k)])
        sliders[static_cast<size_t>(k)]->SetValue(value);
}

// An index outside the list gives null, so the button loops can run over lists that are shorter
// than expected.
Ref<GameObject> At(const std::vector<Ref<GameObject>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : nullptr;
}

// A stored level outside 0 to 2 (a damaged or edited save) counts as the nearest one.
int Level(const std::vector<int32_t>& powers, int k) {
    if (k < 0 || k >= static_cast<int>(powers.size())) return 0;
    return std::clamp(static_cast<int>(powers[static_cast<size_t>(k)]), 0, 2);
}

}  // namespace

std::vector<int32_t>& PowersOfChar(GameManager& gm, int character) {
    return character <= 0 ? gm.policePowers : character == 1 ? gm.ghostPowers : gm.lightPowers;
}

std::vector<bool>& OutfitsOfChar(GameManager& gm, int character) {
    return character <= 0 ? gm.polisOuts : character == 1 ? gm.ghostOuts : gm.lightOuts;
}

int32_t& OutfitWornBy(GameManager& gm, int character) {
    return character <= 0 ? gm.polisOutfit : character == 1 ? gm.ghostOutfit : gm.lightOutfit;
}

void Upgrades::OnCreate() {
    mainMenu = gameObject().GetComponentInParent<MainMenu>();
    gameManager = GameManager::manager.get();
}

void Upgrades::OnEnable() {
    // Every visit starts on the powers tab with nothing pending.
    OpenTab(0);
    GetPowers();
}

void Upgrades::OnUpdate() {
    if (coinText && gameManager) coinText->text = std::to_string(gameManager->coins);
    if (pwrCostT) pwrCostT->text = std::to_string(pwrCost);
    Show(pwrValueP, pwrCost > 0);
}

void Upgrades::OpenTab(int num) {
    // A number that matches no window hides them all.
    for (size_t i = 0; i < windows.size(); ++i) Show(windows[i], static_cast<int>(i) == num);
    for (size_t i = 0; i < titles.size(); ++i)
        if (titles[i]) titles[i]->color = static_cast<int>(i) == num ? kHighlight : Vec4(1.0f);
}

// Returned by reference so that callers can change the level in place. Any slot other than 0 to 2
// lands on speed, so callers check the range first.
int& Upgrades::Pending(int k) {
    switch (k) {
        case 0:
            return pwrPullAdd;
        case 1:
            return pwrReleAdd;
        case 2:
            return pwrTimeAdd;
        default:
            return pwrSpeedAdd;
    }
}

// The price of a first raise for the selected character; the second raise costs twice as much.
int Upgrades::CostUnit() const {
    const int c = gameManager ? gameManager->selectedChar : 0;
    return c <= 0 ? polisUpCost : c == 1 ? ghostUpCost : lightUpCost;
}

void Upgrades::PlaySound(int num) {
    if (audioManager) audioManager->PlayThisSound(num);
}

void Upgrades::GetPowers() {
    if (mainMenu) {
        mainMenu->GetMainSpider(1);
        mainMenu->WearSpider();
    }
    pwrCost = 0;
    Show(pwrValueP, false);
    // Cleared before the game manager check, so that without one nothing is left pending.
    for (int k = 0; k < kPowerSlots; ++k) Pending(k) = 0;
    PwrControl();
    if (!gameManager) return;
    const int c = gameManager->selectedChar;
    const std::vector<int32_t>& powers = PowersOfChar(*gameManager, c);
    // Pending levels start at the bought ones, not at zero, so pwrCost covers only what is added
    // on top.
    for (int k = 0; k < kPowerSlots; ++k) Pending(k) = Level(powers, k);
    pwrGetNum = PowerCharacter(c);
    for (int k = 0; k < kPowerSlots; ++k) {
        // Both slider sets start equal; later raises move only addPwrSli, which shows the gain
        // against the bought figure.
        const float v = PowerFigure(pwrTd, pwrGetNum, k, Pending(k));
        SetSlider(realPwrSli, k, v);
        SetSlider(addPwrSli, k, v);
    }
}

void Upgrades::PwrControl() {
    // Nothing is pending at this point, so there is nothing to lower and each lower button is
    // hidden.
    for (int k = 0; k < kPowerSlots; ++k) Show(At(pwrButtons, 2 * k), false);
    if (!gameManager) return;
    const std::vector<int32_t>& powers = PowersOfChar(*gameManager, gameManager->selectedChar);
    for (int k = 0; k < kPowerSlots; ++k) {
        const bool max = Level(powers, k) == 2;
        if (max) {
            Show(At(pwrButtons, 2 * k), false);
            Show(At(pwrButtons, 2 * k + 1), false);
        } else {
            Show(At(pwrButtons, 2 * k + 1), true);
        }
        Show(At(pwrMaxT, k), max);
    }
}

// The button number packs slot and direction: 5 is slot 2 raised, 4 is slot 2 lowered.
void Upgrades::PowerUpBut(int value) {
    if (value < 0 || value >= 2 * kPowerSlots || !gameManager) return;
    const int k = value / 2;
    const bool raise = value % 2 == 1;
    const int u = CostUnit();
    int& level = Pending(k);
    if (raise) {
        if (level >= 2) return;
        // With a unit of 5, going from 0 to 1 adds 5 and from 1 to 2 adds 10, 15 in total.
        // Lowering takes back the same steps in reverse, so the cost returns to where it was.
        pwrCost += level == 0 ? u : 2 * u;
        ++level;
        Show(At(pwrButtons, 2 * k), true);
    } else {
        if (level <= 0) return;
        pwrCost -= level == 1 ? u : 2 * u;
        --level;
        const int bought = Level(PowersOfChar(*gameManager, gameManager->selectedChar), k);
        // Back at the bought level the lower button disappears, so the player is not offered to
        // give up levels already paid for.
        if (level == 0 || bought == level) Show(At(pwrButtons, 2 * k), false);
    }
    SetSlider(addPwrSli, k, PowerFigure(pwrTd, pwrGetNum, k, level));
}

void Upgrades::PwrOkBut() {
    if (!gameManager) return;
    // A refused purchase keeps the pending levels and the cost, so the player can lower them and
    // try again.
    if (gameManager->coins < pwrCost) {
        Show(pwrCant, true);
        PlaySound(kFailSound);
        return;
    }
    const int c = gameManager->selectedChar;
    std::vector<int32_t>& powers = PowersOfChar(*gameManager, c);
    // A stored list may be too short, so it is extended with level 0 before the slots are written
    // by index.
    if (powers.size() < static_cast<size_t>(kPowerSlots)) powers.resize(kPowerSlots, 0);
    for (int k = 0; k < kPowerSlots; ++k) {
        powers[static_cast<size_t>(k)] = Pending(k);
        SetSlider(realPwrSli, k, PowerFigure(pwrTd, PowerCharacter(c), k, Pending(k)));
    }
    gameManager->coins -= pwrCost;
    pwrCost = 0;
    // Has to follow the writes above, because it reads the bought levels to decide which slots are
    // at their maximum.
    PwrControl();
    PlaySound(kBoughtSound);
}

}  // namespace sky
