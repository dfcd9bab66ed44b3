/*
 * Extends the base device with SDL's screen saver switch, an outside program for web addresses,
 * and a call to ReapOpeners at each frame's end.
 */
#include "platform/app/DesktopDevice.h"

#include <SDL.h>

#include "platform/engine/Log.h"
#include "platform/services/UrlOpener.h"

namespace sky {

void DesktopDevice::SetNeverSleep() {
    Device::SetNeverSleep();
    SDL_DisableScreenSaver();
}

void DesktopDevice::OpenUrl(const std::string& url) {
    // Checked first, so a refused address does not reach the base class either.
    if (!IsWebAddress(url)) {
        LogWarning("Not opened: \"", url, "\" is not an http or https address");
        return;
    }
    Device::OpenUrl(url);
    pid_t child = 0;
    std::string error;
    if (!StartOpener(opener, url, child, error)) LogWarning("Could not open ", url, ": ", error);
}

void DesktopDevice::EndFrame() {
    Device::EndFrame();
    ReapOpeners();
}

}  // namespace sky
