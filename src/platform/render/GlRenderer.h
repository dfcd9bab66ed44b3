// GlRenderer: the OpenGL ES 3.0 back end of the render world. It draws every camera's
// DrawList in Subsystem::Render, in order of camera depth.
//
// Create it with a current GL context (the app's window) and add it to the engine before the
// scene is built; Init() (or StartInit() and, later, FinishInit()) compiles the shaders and
// reports failure instead of drawing nothing. GL types stay in the .cpp, so this header can be
// included anywhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderWorld.h"

namespace sky {

class DrawList;

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int cameras = 0;
    double buildMs = 0.0;   // our own CPU work: gathering the draw lists
    double submitMs = 0.0;  // issuing GL calls (the driver's work included)
    double waitMs = 0.0;    // waiting for the rasteriser to finish the previous frame
};

class GlRenderer : public RenderWorld {
  public:
    GlRenderer();
    ~GlRenderer() override;

    /// Compiles the shaders and makes the buffers. False with `error` filled on failure.
    bool Init(std::string& error);
    /// Init in two halves, for a page that must not wait for the shader compiler:
    /// StartInit hands the shaders to the driver and makes the buffers; FinishInit, a frame
    /// or more later, checks them (waiting for the compiler if it is not done yet). Until
    /// then frames draw nothing. ShadersReady is true once FinishInit is known not to wait
    /// (known only with KHR_parallel_shader_compile: without it, false until FinishInit).
    bool StartInit(std::string& error);
    bool ShadersReady() const;
    bool FinishInit(std::string& error);

    void Render() override;

    /// The picture drawn so far this frame, top row first, RGBA 8 bits. Call before the
    /// window swaps its buffers.
    void ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;

    const RenderStats& stats() const { return stats_; }

    /// While set, frames are cleared to black and no camera is drawn: something covers the
    /// whole screen (the turn-your-phone prompt), and a phone need not draw what nobody sees.
    void SetSceneCovered(bool covered) { sceneCovered_ = covered; }

    /// Waits until the GPU (or the software rasteriser) has finished every call so far; for
    /// benchmarks that time whole frames.
    void Finish() const;

  private:
    struct Gl;
    void DrawCamera(const DrawList& list);

    std::unique_ptr<Gl> gl_;
    std::unique_ptr<Gl> starting_;  // between StartInit and FinishInit
    std::vector<std::unique_ptr<DrawList>> lists_;
    RenderStats stats_;
    bool sceneCovered_ = false;
};

}  // namespace sky
