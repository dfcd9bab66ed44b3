// OffscreenGl: an OpenGL ES 3.0 context with no window on screen, rendering into a
// framebuffer of a chosen size, for tests and tools that draw and read back pixels.
//
// It uses SDL's "offscreen" video driver (EGL pbuffers, no display server) unless
// SDL_VIDEODRIVER is already set. Processes that load Mesa report small leaks from its
// modules: run them with ASAN_OPTIONS=detect_leaks=0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class OffscreenGl {
  public:
    OffscreenGl() = default;
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    /// Makes the context current and binds a width x height RGBA framebuffer. False with
    /// `error` if there is no GL ES 3.0 to be had.
    bool Open(int width, int height, std::string& error);
    int width() const { return width_; }
    int height() const { return height_; }

    /// Clears the framebuffer to a colour (0..1).
    void Clear(float r, float g, float b, float a);
    /// The framebuffer's pixels, RGBA, top row first.
    std::vector<uint8_t> ReadPixels() const;

    /// Writes RGBA pixels (top row first) as a PNG file.
    static bool WritePng(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgba, std::string& error);

  private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, colour_ = 0;
    int width_ = 0, height_ = 0;
    bool sdlStarted_ = false;
};

}  // namespace sky
