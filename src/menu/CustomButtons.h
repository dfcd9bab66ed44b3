// CustomButtons: one outfit button of the shop's outfits tab. An owned outfit shows its
// equip text (green while worn) and is worn at a click; one not owned shows its price and
// asks for confirmation ("Sure") when the player can pay, else says so ("NoCoin").
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sky {

class GameObject;
class Upgrades;

class CustomButtons : public Component {
  public:
    static constexpr Vec4 kEquipped{0.0f, 1.0f, 0.0f, 1.0f};

    int charNum = 0, outfitNum = 0, price = 0;
    Ref<Text> equipText;
    Ref<GameObject> priceP;
    Ref<Upgrades> upgrades;
    Ref<Button> button;
    Ref<Text> priceT;
    Ref<GameObject> sureP, noCoin;
    bool buyed = false;

    void OnCreate() override;
    void TryBuy();
    void ControlBuyed();
    void ControlEquip();

  private:
    void ElseBuyed();
};

}  // namespace sky
