// RateUs: the three buttons of the rate-the-game panel (refuse, later, rate). Each answer
// is saved at once; the rate button also opens the store page.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace sky {

class RateUs : public Component {
  public:
    /// The game's store page (a build setting).
    std::string storePage;

    /// 0 or less: never ask again; 1: ask again later; 2 or more: rate now.
    void RateButtons(int butNum);
};

}  // namespace sky
