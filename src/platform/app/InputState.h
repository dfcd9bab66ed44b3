// InputState: the raw pointer and key state of this frame, for the few places that read the
// device directly (the sandbox's swing control). The window fills it before each frame and
// clears the edges after it; headless runs have none, or fill it from a test.
#pragma once

#include <array>

#include "platform/engine/Engine.h"

namespace sky {

enum class Key { Space, Jump, Restart, Count };

class InputState : public Subsystem {
  public:
    /// A mouse button or a finger is down.
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerPressed() const { return pointerPressed_; }
    bool pointerReleased() const { return pointerReleased_; }
    Vec2 pointerPosition() const { return pointer_; }  // pixels, top left origin

    bool keyHeld(Key k) const { return keys_[Index(k)].held; }
    bool keyPressed(Key k) const { return keys_[Index(k)].pressed; }
    bool keyReleased(Key k) const { return keys_[Index(k)].released; }

    void SetPointer(bool down, const Vec2& at) {
        pointer_ = at;
        if (down && !pointerHeld_) pointerPressed_ = true;
        if (!down && pointerHeld_) pointerReleased_ = true;
        pointerHeld_ = down;
    }
    void MovePointer(const Vec2& at) { pointer_ = at; }
    void SetKey(Key k, bool down) {
        auto& s = keys_[Index(k)];
        if (down && !s.held) s.pressed = true;
        if (!down && s.held) s.released = true;
        s.held = down;
    }

    void EndFrame() override {
        pointerPressed_ = pointerReleased_ = false;
        for (auto& s : keys_) s.pressed = s.released = false;
    }

  private:
    struct KeyState {
        bool held = false, pressed = false, released = false;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
    bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
    Vec2 pointer_{0.0f};
};

}  // namespace sky
