/*
 * Brings up a hidden SDL window, a GL ES 3.0 context and a framebuffer backed by one colour
 * renderbuffer, then clears it and copies its pixels to memory. Open has to succeed before Clear
 * or ReadPixels, which act on whatever framebuffer is bound in the current context; Open leaves
 * its own bound. Open stores each resource in its member once it exists, so a failure half-way
 * leaves the cleanup to the destructor. WritePng is static and needs no context.
 */
#include "platform/ui/OffscreenGl.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb_image_write.h>

#include <cstdlib>

namespace sky {

OffscreenGl::~OffscreenGl() {
    // Teardown runs in reverse order of creation: the GL objects can be deleted only while their
    // context exists.
    if (context_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenGl::Open(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "offscreen GL: the framebuffer needs a positive size";
        return false;
    }
    // Has to come before SDL_InitSubSystem, which reads the variable to pick its driver.
    setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("offscreen GL: SDL video does not start: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // The attributes apply to windows and contexts made afterwards, so they precede
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("offscreen GL: no window: ") + SDL_GetError();
        return false;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("offscreen GL: no GL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window, context);

    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen GL: the framebuffer is incomplete";
        return false;
    }
    glViewport(0, 0, width, height);
    // The size is recorded only on success: after a failed first Open it is still 0 x 0 and
    // ReadPixels returns an empty vector without calling GL.
    width_ = width;
    height_ = height;
    return true;
}

void OffscreenGl::Clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> OffscreenGl::ReadPixels() const {
    std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
    if (rgba.empty()) return rgba;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom up.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 change places,
    // and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &rgba[y * row];
        uint8_t* b = &rgba[(height_ - 1 - y) * row];
        std::copy(a, a + row, tmp.begin());
        std::copy(b, b + row, a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
    return rgba;
}

bool OffscreenGl::WritePng(const std::string& path, int width, int height,
                           const std::vector<uint8_t>& rgba, std::string& error) {
    // Keeps stb from reading past the buffer: a 2 x 2 image needs exactly 16 bytes.
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "PNG " + path + ": the pixel buffer does not match the size";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write PNG " + path;
        return false;
    }
    return true;
}

}  // namespace sky
