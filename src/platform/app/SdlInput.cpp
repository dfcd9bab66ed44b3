/*
 * Drains SDL's event queue and passes events on to the interface, the raw input state and the
 * device. The interface works in drawable pixels while the raw pointer keeps window coordinates,
 * so a press is worked out in both. SDL reports some things more than once, such as held keys and
 * touches copied as mouse events, and the handler filters these so that a press counts once.
 * Leaving the window cancels the interface's pointers and tells the device.
 */
#include "platform/app/SdlInput.h"

#include <SDL.h>

#include "platform/app/InputState.h"
#include "platform/services/Device.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

UiKey ToUiKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP:
            return UiKey::Up;
        case SDLK_DOWN:
            return UiKey::Down;
        case SDLK_LEFT:
            return UiKey::Left;
        case SDLK_RIGHT:
            return UiKey::Right;
        default:
            // SDL keycodes for printable keys are their character values, while keys without a
            // character have a high bit set; the range check keeps those from being cut down to a
            // wrong char.
            return k >= 0 && k < 128 ? UiKeyFromAscii(static_cast<char>(k)) : UiKey::Unknown;
    }
}

struct Sizes {
    int w = 0, h = 0, dw = 0, dh = 0;
};

Sizes SizesOf(SDL_Window* window) {
    Sizes s;
    SDL_GetWindowSize(window, &s.w, &s.h);
    SDL_GL_GetDrawableSize(window, &s.dw, &s.dh);
    return s;
}

// Window coordinates to drawable pixels (they differ on high-density screens).
Vec2 ToDrawable(const Sizes& s, const Vec2& at) {
    // A window without a size gives no scale, and the division below would be by zero.
    if (s.w <= 0 || s.h <= 0) return at;
    // With a 1280 wide window and a 2560 wide drawable, x = 100 becomes 200.
    return {at.x * static_cast<float>(s.dw) / static_cast<float>(s.w),
            at.y * static_cast<float>(s.dh) / static_cast<float>(s.h)};
}

}  // namespace

void SdlInput::PollAll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            if (down && !e.key.repeat && k == SDLK_F11 && onToggleFullscreen) onToggleFullscreen();
            // Auto-repeat is dropped, so holding Escape counts as one back press.
            if (down && !e.key.repeat && (k == SDLK_ESCAPE || k == SDLK_AC_BACK)) {
                device_.SetBackPressed(true);
                ++backPresses_;
            }
            if (k == SDLK_SPACE) input_.SetKey(Key::Space, down);
            if (k == SDLK_j) input_.SetKey(Key::Jump, down);
            if (k == SDLK_r) input_.SetKey(Key::Restart, down);
            // A held key repeats SDL_KEYDOWN; the interface gets the first one only, while the
            // InputState keys above are set on repeats too.
            if (!e.key.repeat) {
                const UiKey key = ToUiKey(k);
                if (key != UiKey::Unknown) down ? ui_.KeyDown(key) : ui_.KeyUp(key);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events report it
            if (e.button.button == SDL_BUTTON_LEFT) {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const Vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                input_.SetPointer(down, at);
                // The sizes are read again for each event, so a resize or a change of pixel
                // density between events is followed.
                const Vec2 px = ToDrawable(SizesOf(window_), at);
                if (down) {
                    ++pointerDowns_;
                    ui_.PointerDown(kMousePointer, px);
                } else {
                    ui_.PointerUp(kMousePointer, px);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                const Vec2 at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                input_.MovePointer(at);
                ui_.PointerMove(kMousePointer, ToDrawable(SizesOf(window_), at));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions come normalised to the window.
            const Sizes s = SizesOf(window_);
            // The same touch in both units: x = 0.5 with a 1280 wide window and a 2560 wide
            // drawable gives 640 here and 1280 in px.
            const Vec2 at(e.tfinger.x * static_cast<float>(s.w),
                          e.tfinger.y * static_cast<float>(s.h));
            const Vec2 px(e.tfinger.x * static_cast<float>(s.dw),
                          e.tfinger.y * static_cast<float>(s.dh));
            const auto id = static_cast<PointerId>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERMOTION) {
                ui_.PointerMove(id, px);
            } else {
                const bool down = e.type == SDL_FINGERDOWN;
                input_.SetPointer(down, at);
                if (down) {
                    ++pointerDowns_;
                    ui_.PointerDown(id, px);
                } else {
                    ui_.PointerUp(id, px);
                }
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // Focus gone, minimised, or (in the browser) the page hidden: nothing stays held,
            // and the game is told so that it can pause.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // One departure can send more than one of these events, so both calls may run
                // twice for it.
                ui_.CancelAllPointers();
                device_.SetFocusLost();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ui_.CancelAllPointers();
            device_.SetFocusLost();
            break;
        default:
            break;
    }
}

}  // namespace sky
