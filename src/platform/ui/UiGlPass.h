// UiGlPass: draws the interface's draw list over the frame with OpenGL ES 3.0.
//
// The renderer calls Draw once per frame after the 3D scene, with the GL context current.
// The pass owns its shader, buffers and the atlas texture; it uploads the atlas rows that
// changed since the last frame and draws the whole list in one call with alpha blending.
// It leaves blending, the depth test, face culling and the scissor test off and the viewport
// on the whole framebuffer, whatever they were before: the renderer sets each of them again
// for every camera it draws, and reading them back to restore them would cost a round trip
// to the GPU in a browser, where each GL query waits for all the drawing queued before it.
// No GL header here: the renderer includes this freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class UiAtlas;
struct UiDrawList;

class UiGlPass {
  public:
    UiGlPass();
    ~UiGlPass();
    UiGlPass(const UiGlPass&) = delete;
    UiGlPass& operator=(const UiGlPass&) = delete;

    /// Compiles the shader and makes the buffers and texture; false with `error` if the
    /// context cannot (the message holds the shader log).
    bool Init(std::string& error);
    bool ready() const { return program_ != 0; }

    /// Draws `list` into the bound framebuffer, whose size is `width` x `height` pixels.
    void Draw(const UiDrawList& list, UiAtlas& atlas, int width, int height);

    /// Frees the GL objects; the context must still be current. The destructor does not
    /// touch GL (the context may be gone by then).
    void Shutdown();

    int drawCallsLastFrame() const { return drawCalls_; }

  private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, texture_ = 0;
    int screenLoc_ = -1, atlasLoc_ = -1;
    size_t vboBytes_ = 0, iboQuads_ = 0;
    const UiAtlas* uploaded_ = nullptr;
    int drawCalls_ = 0;
    std::vector<uint8_t> vertices_;
};

}  // namespace sky
