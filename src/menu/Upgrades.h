// Upgrades: the shop of the main menu. Its frame (tabs, the coin display, a fresh start on
// the powers tab at every visit) and four tabs, each in its own file:
//   Upgrades.cpp         the frame and the powers tab: pending raises and lowers of the
//                        selected character's four powers, their cost, and the purchase;
//   Upgrades_chars.cpp   the characters tab: compare, select, buy the ghost and the light;
//   Upgrades_outfits.cpp the outfits tab: buy (with a confirmation) and equip;
//   Upgrades_ups.cpp     the boosters tab: six permanent boosters.
// Purchases change the progress in memory; a character purchase saves at once, the rest
// reach the save file at the next save (the shop's close button saves).
#pragma once

#include <vector>

#include "core/PowerTables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sky {

class AudioManager;
class CustomButtons;
class GameManager;
class GameObject;
class MainMenu;

class Upgrades : public Component {
  public:
    /// The colour of the selected tab's title and the selected character's name.
    static constexpr Vec4 kHighlight{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    /// Sound numbers of the sound player.
    static constexpr int kBoughtSound = 0, kBoosterSound = 1, kFailSound = 2;
    /// Character prices.
    static constexpr int kGhostPrice = 250, kLightPrice = 800;
    /// Booster prices, by booster number.
    static constexpr int kUpPrices[6] = {30, 30, 25, 100, 70, 100};

    Ref<MainMenu> mainMenu;
    Ref<GameManager> gameManager;
    Ref<AudioManager> audioManager;

    // --- Frame and powers tab ---
    std::vector<Ref<GameObject>> windows;
    std::vector<Ref<Text>> titles;
    Ref<Text> coinText, pwrCostT;
    Ref<GameObject> pwrValueP, pwrCant;
    std::vector<Ref<GameObject>> pwrButtons;  // 2k lowers power k, 2k + 1 raises it
    std::vector<Ref<GameObject>> pwrMaxT;
    std::vector<Ref<Slider>> realPwrSli, addPwrSli;
    int pwrPullAdd = 0, pwrReleAdd = 0, pwrTimeAdd = 0, pwrSpeedAdd = 0;
    int pwrCost = 0;
    int pwrGetNum = 0;
    int polisUpCost = 2, ghostUpCost = 5, lightUpCost = 22;
    PowerTable pwrTd = kShopPowerTable;

    // --- Characters tab ---
    std::vector<Ref<Text>> charNames;
    std::vector<Ref<Slider>> policeSli, ghostSli, lightSli;
    Ref<GameObject> lockG, lockL, lockGBut, lockLBut;
    Ref<Text> lockGT, lockLT;

    // --- Outfits tab ---
    std::vector<Ref<GameObject>> customs;
    std::vector<Ref<CustomButtons>> customButtons;
    int cusCharN = 0, cusOutfitNum = 0, cusPrice = 0;

    // --- Boosters tab ---
    std::vector<Ref<GameObject>> ups;  // each with children "B" (buy) and "E" (owned)
    Ref<GameObject> upsCant;

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

    void OpenTab(int num);
    void GetPowers();
    void PowerUpBut(int value);
    void PwrOkBut();

    void GetChars();
    void SelectCharBut(int charNum);
    void BuyChars(int num);

    void GetCustom();
    void BuyCustom();
    void GetCusValues(int charN, int outfitNum, int price);
    void WearButton();
    void CusEquipCont();
    void CusBuyCont();

    void GetUps();
    void BuyUp(int upNum);

    /// The pending level of power slot `k` (0 to 3).
    int& Pending(int k);
    void PlaySound(int num);

  private:
    void PwrControl();
    int CostUnit() const;
};

/// The power array, owned outfits and worn outfit of a character index (0 or less police,
/// 1 ghost, anything else light).
std::vector<int32_t>& PowersOfChar(GameManager& gm, int character);
std::vector<bool>& OutfitsOfChar(GameManager& gm, int character);
int32_t& OutfitWornBy(GameManager& gm, int character);

}  // namespace sky
