#include "platform/app/web/WebDevice.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/engine/Log.h"

namespace {

// (The bodies are JavaScript: clang-format would break their arrows.)
// clang-format off

// The browser's back button: one history entry of the page's own, pushed at the first touch
// or key (browsers skip entries pushed without a gesture), is popped by a back press and
// pushed again, so that the page stays and the game hears the key.
EM_JS(void, sky_web_device_listen, (sky::WebDevice * device), {
    const arm = () => {
        if (Module.skyBackArmed) return;
        Module.skyBackArmed = true;
        history.pushState({ skyswing: true }, "");
    };
    Module.skyDevice = device;
    window.addEventListener("pointerdown", arm, { capture: true });
    window.addEventListener("keydown", arm, { capture: true });
    window.addEventListener("popstate", () => {
        if (!Module.skyDevice) return;
        _sky_web_back_pressed(Module.skyDevice);
        Module.skyBackArmed = false;
        arm();
    });
});

EM_JS(void, sky_web_device_forget, (), { Module.skyDevice = 0; });

// The screen wake lock, taken now and again whenever the page is shown.
EM_JS(void, sky_web_keep_awake, (), {
    const w = Module.skyWake || (Module.skyWake = { state: "none", lock: null });
    if (!navigator.wakeLock) return;
    const take = () => {
        if (w.lock || document.visibilityState !== "visible") return;
        navigator.wakeLock.request("screen").then((lock) => {
            w.lock = lock;
            w.state = "held";
            lock.addEventListener("release", () => { w.lock = null; w.state = "released"; });
        }, (e) => { w.state = "refused: " + (e && e.name ? e.name : String(e)); });
    };
    if (!w.listening) {
        w.listening = true;
        document.addEventListener("visibilitychange", take);
    }
    take();
});

EM_JS(char*, sky_web_wake_state, (), {
    const text = Module.skyWake ? Module.skyWake.state : "none";
    const size = lengthBytesUTF8(text) + 1;
    const ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});

// A new tab, with no handle back to this page.
EM_JS(void, sky_web_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sky_web_back_pressed(sky::WebDevice* device) {
    device->OnBrowserBack();
}

namespace sky {

WebDevice::WebDevice() {
    sky_web_device_listen(this);
}

WebDevice::~WebDevice() {
    sky_web_device_forget();
}

void WebDevice::SetNeverSleep() {
    Device::SetNeverSleep();
    sky_web_keep_awake();
}

void WebDevice::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) {
        LogWarning("Not opened: \"", url, "\" is not an http or https address");
        return;
    }
    Device::OpenUrl(url);
    sky_web_open_url(url.c_str());
}

std::string WebDevice::WakeLockState() {
    char* text = sky_web_wake_state();
    std::string out = text ? text : "none";
    std::free(text);
    return out;
}

}  // namespace sky
