// ClockHold: stops the game's clock for reasons from outside the game (the page hidden, the
// phone held upright) and gives it back as it was once the last of them has gone.
//
// The first reason saves the time scale and sets it to 0, as the pause menu does; when no
// reason is left the saved scale comes back, unless the game has set a scale of its own
// meanwhile, which is kept.
#pragma once

#include "platform/engine/Engine.h"

namespace sky {

class ClockHold {
  public:
    enum Reason : unsigned { PageHidden = 1u, Upright = 2u };

    /// Adds (`on`) or drops one reason.
    void Set(Reason reason, bool on, Time& time) {
        const bool was = reasons_ != 0;
        reasons_ = on ? (reasons_ | reason) : (reasons_ & ~static_cast<unsigned>(reason));
        const bool now = reasons_ != 0;
        if (!was && now) {
            before_ = time.timeScale;
            time.timeScale = 0.0f;
        } else if (was && !now && time.timeScale == 0.0f) {
            time.timeScale = before_;
        }
    }
    bool held() const { return reasons_ != 0; }
    bool held(Reason reason) const { return (reasons_ & reason) != 0; }

  private:
    unsigned reasons_ = 0;
    float before_ = 1.0f;
};

}  // namespace sky
