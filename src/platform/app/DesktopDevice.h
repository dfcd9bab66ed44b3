// DesktopDevice: the device services of a desktop window (keep awake, web addresses, quit).
// The window's event loop reports the back key (Escape) through SetBackPressed.
#pragma once

#include "platform/services/Device.h"

namespace sky {

class DesktopDevice : public Device {
  public:
    /// The program that opens web addresses in the browser.
    std::string opener = "xdg-open";

    void SetNeverSleep() override;
    /// Only an http or https address, given to `opener` as its one argument (no shell).
    void OpenUrl(const std::string& url) override;
    void EndFrame() override;
};

}  // namespace sky
