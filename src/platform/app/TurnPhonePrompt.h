// TurnPhonePrompt: the game plays on a phone held on its side. Held upright, the 16:9
// picture would be a thin strip with tiny buttons, so this covers the whole screen with a
// prompt to turn the phone instead: a phone that turns on its side, "Turn your phone" and a
// line under it, drawn by the interface in large type. It catches every touch while it is
// up, and goes away as soon as the screen is wider than tall again.
//
// The prompt is an interface tree of its own in the engine's persistent set (it outlives
// scene loads), made the first time it is needed. It does not stop the game's clock itself:
// the caller holds the clock while shown() (see ClockHold).
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace sky {

class TurnPhonePrompt {
  public:
    static constexpr const char* kTitle = "Turn your phone";
    static constexpr const char* kLine = "Sky Swing plays with the phone on its side";

    explicit TurnPhonePrompt(Engine& engine) : engine_(engine) {}

    /// Shows the prompt on a screen taller than wide, hides it otherwise. Call before each
    /// engine frame with the screen's size in pixels and the real time in seconds (for the
    /// turning phone). Returns shown(). Fingers down when it comes up are let go.
    bool Update(int screenWidth, int screenHeight, double seconds);
    bool shown() const { return shown_; }

  private:
    void Build();

    Engine& engine_;
    Ref<GameObject> root_;
    Ref<GameObject> phone_;
    bool shown_ = false;
};

}  // namespace sky
