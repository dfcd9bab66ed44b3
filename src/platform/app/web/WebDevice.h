// WebDevice: the device services of a browser page. Keeping the screen awake is the Wake
// Lock API (where the browser has it; the lock is given up by the browser while the page is
// hidden and taken again when it is shown); web addresses open in a new tab; the back key is
// the browser's back button (the page keeps one history entry of its own to catch it) and,
// through SdlInput, Escape.
#pragma once

#include <string>

#include "platform/services/Device.h"

namespace sky {

class WebDevice : public Device {
  public:
    WebDevice();
    ~WebDevice() override;

    void SetNeverSleep() override;
    void OpenUrl(const std::string& url) override;

    /// The screen wake lock: "held", "released" (page hidden), "refused: ..." or "none"
    /// (never asked, or the browser has no such API).
    static std::string WakeLockState();

    /// The browser's back button was pressed (from the page's script).
    void OnBrowserBack() {
        SetBackPressed(true);
        ++browserBacks_;
    }
    long browserBacks() const { return browserBacks_; }

  private:
    long browserBacks_ = 0;
};

}  // namespace sky
