// DesktopDevice: the device services of a desktop window (keep awake, web addresses, quit).
// The window's event loop reports the back key (Escape) through SetBackPressed.
#pragma once

#include "platform/services/Device.h"

namespace sky {

class DesktopDevice : public Device {
  public:
    void SetNeverSleep() override;
    void OpenUrl(const std::string& url) override;
};

}  // namespace sky
