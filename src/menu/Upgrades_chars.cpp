// The shop's characters tab: each character's bought powers side by side, the selection,
// and the ghost and light characters for coins.
#include "core/GameManager.h"
#include "menu/Upgrades.h"
#include "platform/engine/GameObject.h"

namespace sky {

namespace {

// Paints the selected character's name in the highlight colour and the other names white, skipping
// null entries. The stored number goes through PowerCharacter first, so the comparison is with the
// character it stands for and not with the raw number.
void NameColours(std::vector<Ref<Text>>& names, int selected) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i])
            names[i]->color =
                static_cast<int>(i) == PowerCharacter(selected) ? Upgrades::kHighlight : Vec4(1.0f);
}

}  // namespace

void Upgrades::GetChars() {
    if (!gameManager) return;
    // The order of the rows is the character number: 0 police, 1 ghost, 2 light. The inner loop
    // stops at kPowerSlots or at the end of a shorter row.
    std::vector<Ref<Slider>>* rows[3] = {&policeSli, &ghostSli, &lightSli};
    for (int c = 0; c < kPowerCharacters; ++c) {
        const std::vector<int32_t>& powers = PowersOfChar(*gameManager, c);
        for (int k = 0; k < kPowerSlots && k < static_cast<int>(rows[c]->size()); ++k)
            if (Slider* s = (*rows[c])[static_cast<size_t>(k)].get())
                s->SetValue(PowerFigure(pwrTd, c, k, powers));
    }
    NameColours(charNames, gameManager->selectedChar);
    // While locked, only the overlay is touched; once unlocked, the overlay and the buy button go
    // and the caption changes.
    auto lock = [](bool locked, Ref<GameObject>& overlay, Ref<GameObject>& buy,
                   Ref<Text>& caption) {
        if (locked) {
            Show(overlay, true);
            return;
        }
        Show(overlay, false);
        Show(buy, false);
        if (caption) caption->text = "Available";
    };
    lock(gameManager->lockG, lockG, lockGBut, lockGT);
    lock(gameManager->lockL, lockL, lockLBut, lockLT);
}

void Upgrades::SelectCharBut(int charNum) {
    if (!gameManager) return;
    const int before = gameManager->selectedChar;
    // Character 0 needs no unlocking; a locked or unknown number leaves the selection as it was.
    if (charNum == 0 || (charNum == 1 && !gameManager->lockG) ||
        (charNum == 2 && !gameManager->lockL))
        gameManager->selectedChar = charNum;
    NameColours(charNames, gameManager->selectedChar);
    // The powers tab shows the selected character's powers: start it afresh for the new one.
    if (gameManager->selectedChar != before) GetPowers();
}

void Upgrades::BuyChars(int num) {
    if (!gameManager) return;
    // This is not SelectCharBut's numbering: 0 buys the ghost, which is character 1 there, and 1
    // buys the light one.
    const bool ghost = num <= 0;
    const int price = ghost ? kGhostPrice : kLightPrice;
    if (gameManager->coins < price) return;
    gameManager->coins -= price;
    (ghost ? gameManager->lockG : gameManager->lockL) = false;
    GetChars();
    gameManager->Save();
}

}  // namespace sky
