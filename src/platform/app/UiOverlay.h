// UiOverlay: draws the interface over the 3D frame, as a subsystem added after the renderer
// (so its Render comes later), on the renderer's whole screen. Both the desktop window and
// the browser page use it. Create it with the GL context current; Shutdown() before the
// context goes.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Engine.h"

namespace sky {

class GlRenderer;
class UiGlPass;
class UiSystem;

class UiOverlay : public Subsystem {
  public:
    UiOverlay(UiSystem& ui, GlRenderer& renderer);
    ~UiOverlay() override;
    /// Compiles the pass's shaders. False with `error` filled on failure.
    bool Init(std::string& error);
    void Shutdown();
    void Render() override;

    /// Last frame's split, in milliseconds: our own work gathering the interface's draw list,
    /// and the GL calls that draw it.
    double buildMs() const { return buildMs_; }
    double drawMs() const { return drawMs_; }

  private:
    UiSystem& ui_;
    GlRenderer& renderer_;
    std::unique_ptr<UiGlPass> pass_;
    double buildMs_ = 0.0, drawMs_ = 0.0;
};

}  // namespace sky
