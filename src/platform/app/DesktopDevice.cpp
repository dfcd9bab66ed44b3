#include "platform/app/DesktopDevice.h"

#include <SDL.h>

#include "platform/engine/Log.h"

namespace sky {

void DesktopDevice::SetNeverSleep() {
    Device::SetNeverSleep();
    SDL_DisableScreenSaver();
}

void DesktopDevice::OpenUrl(const std::string& url) {
    Device::OpenUrl(url);
    // SDL hands the address to the desktop's opener as one argument, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0) LogWarning("could not open ", url, ": ", SDL_GetError());
}

}  // namespace sky
