// The shop's outfits tab: the selected character's outfit page, the confirmed purchase and
// the equipped outfit, which the menu spider wears (and so does the spider in play).
#include <string>

#include "core/GameManager.h"
#include "menu/CustomButtons.h"
#include "menu/MainMenu.h"
#include "menu/Upgrades.h"
#include "platform/engine/GameObject.h"

namespace sky {

void Upgrades::GetCustom() {
    if (mainMenu) {
        mainMenu->GetMainSpider(1);
        mainMenu->WearSpider();
    }
    // By the character rule, so that a stored number outside 0 to 2 still shows a page.
    const int c = PowerCharacter(gameManager ? gameManager->selectedChar : 0);
    for (size_t i = 0; i < customs.size(); ++i)
        if (customs[i]) customs[i]->SetActive(static_cast<int>(i) == c);
    CusBuyCont();
    CusEquipCont();
}

void Upgrades::GetCusValues(int charN, int outfitNum, int price) {
    cusCharN = charN;
    cusOutfitNum = outfitNum;
    cusPrice = price;
}

void Upgrades::BuyCustom() {
    if (!gameManager) return;
    std::vector<bool>& outs = OutfitsOfChar(*gameManager, cusCharN);
    if (cusOutfitNum < 0) return;
    if (static_cast<size_t>(cusOutfitNum) >= outs.size())
        outs.resize(static_cast<size_t>(cusOutfitNum) + 1, false);
    // Asked again after the coins went elsewhere (a second confirm), it is not paid twice.
    if (outs[static_cast<size_t>(cusOutfitNum)] || gameManager->coins < cusPrice) return;
    outs[static_cast<size_t>(cusOutfitNum)] = true;
    gameManager->coins -= cusPrice;
    CusBuyCont();
}

void Upgrades::WearButton() {
    if (mainMenu) mainMenu->WearSpider();
}

void Upgrades::CusEquipCont() {
    for (const Ref<CustomButtons>& b : customButtons)
        if (b) b->ControlEquip();
}

void Upgrades::CusBuyCont() {
    for (const Ref<CustomButtons>& b : customButtons)
        if (b) b->ControlBuyed();
}

}  // namespace sky
