/*
 * Drives one outfit button from the progress record. OnCreate finds the shop, the button and the
 * two panels, then ControlBuyed sets buyed, on which TryBuy branches: an owned outfit is worn at
 * once, another goes to ElseBuyed. No coins are taken here; ElseBuyed hands the character, outfit
 * and price to Upgrades and opens the confirmation.
 */
#include "menu/CustomButtons.h"

#include <string>

#include "core/GameManager.h"
#include "menu/MainMenu.h"
#include "menu/Upgrades.h"
#include "platform/engine/GameObject.h"

namespace sky {

void CustomButtons::OnCreate() {
    upgrades = gameObject().GetComponentInParent<Upgrades>();
    button = gameObject().GetComponent<Button>();
    if (priceP)
        if (Text* t = priceP->GetComponentInChildren<Text>(true)) priceT = t;
    // Both panels are searched from the grandparent, so a button moved to another depth would
    // search the wrong object.
    if (GameObject* page = gameObject().parent() ? gameObject().parent()->parent() : nullptr) {
        sureP = page->FindChild("Sure");
        noCoin = page->FindChild("NoCoin");
    }
    if (priceT) priceT->text = std::to_string(price);
    if (button) button->AddListener([this] { TryBuy(); });
    ControlBuyed();
    ControlEquip();
}

void CustomButtons::ControlBuyed() {
    buyed = false;
    if (GameManager* gm = GameManager::manager.get()) {
        if (charNum >= 0 && charNum <= 2) {
            const std::vector<bool>& outs = OutfitsOfChar(*gm, charNum);
            buyed = outfitNum >= 0 && static_cast<size_t>(outfitNum) < outs.size() &&
                    outs[static_cast<size_t>(outfitNum)];
        }
    }
    if (equipText) equipText->SetEnabled(buyed);
    if (priceP) priceP->SetActive(!buyed);
}

void CustomButtons::ControlEquip() {
    GameManager* gm = GameManager::manager.get();
    // A button of a character other than the selected one keeps its current colour.
    if (!gm || charNum != gm->selectedChar || charNum < 0 || charNum > 2 || !equipText) return;
    equipText->color = OutfitWornBy(*gm, charNum) == outfitNum ? kEquipped : Vec4(1.0f);
}

void CustomButtons::TryBuy() {
    GameManager* gm = GameManager::manager.get();
    if (!gm) return;
    if (buyed) {
        OutfitWornBy(*gm, charNum) = outfitNum;
        if (upgrades && upgrades->mainMenu) upgrades->mainMenu->WearSpider();
    } else {
        ElseBuyed();
    }
    if (upgrades) upgrades->CusEquipCont();
}

// Relies on TryBuy having checked the game manager for null.
void CustomButtons::ElseBuyed() {
    GameManager* gm = GameManager::manager.get();
    // At least one coin is needed even when the price is 0.
    if (gm->coins >= 1 && gm->coins >= price) {
        if (upgrades) upgrades->GetCusValues(charNum, outfitNum, price);
        if (sureP) sureP->SetActive(true);
    } else {
        if (noCoin) noCoin->SetActive(true);
        if (upgrades) upgrades->PlaySound(Upgrades::kFailSound);
    }
}

}  // namespace sky
