/*
 * Turns a UiDrawList into a single indexed draw call with OpenGL ES. Init must succeed before Draw
 * does anything; it builds the program, a vertex array tied to both buffers, and the atlas
 * texture. Each Draw first brings the texture up to date, then converts the quads to packed
 * vertices, grows the buffers if needed, sets the blend state and draws. Shutdown returns the
 * object to its state before Init, so Init can run again.
 */
#include "platform/ui/UiGlPass.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiDrawList.h"

namespace sky {

namespace {

// Maps pixels with y down to clip space with y up: on a 1920 x 1080 screen (0, 0) becomes (-1, 1)
// and (1920, 1080) becomes (1, -1).
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The atlas holds luminance (r) and coverage (g): see UiAtlas.h.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec2 t = texture(uAtlas, vUv).rg;
    fragColor = vec4(vColor.rgb * t.r, vColor.a * t.g);
}
)";

// The layout the attribute pointers in Init describe: 16 bytes of floats and 4 of colour. The
// assertion below catches any padding or added field.
struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 20);

// Clamps, then rounds to the nearest step: 0.5 gives 128, and 1.7 gives 255 instead of wrapping
// round.
uint8_t ToByte(float c) {
    c = c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// Returns 0 on failure, with the shader already deleted and `error` filled in. The zeroed log
// buffer stays a valid string even if the driver writes nothing.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("interface shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

UiGlPass::UiGlPass() = default;
UiGlPass::~UiGlPass() = default;

bool UiGlPass::Init(std::string& error) {
    if (program_) return true;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("interface shader does not link: ") + log;
        glDeleteProgram(program);
        return false;
    }
    // Set only after a successful link, so a failed Init leaves ready() false and may be tried
    // again.
    program_ = program;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    atlasLoc_ = glGetUniformLocation(program_, "uAtlas");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this index buffer binding, and each attribute pointer records the
    // vertex buffer bound when it is set. Draw therefore gets both back by binding vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes back to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // This filter needs a complete mipmap chain, which is why Draw generates mipmaps after every
    // upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    uploaded_ = nullptr;
    return true;
}

void UiGlPass::Shutdown() {
    if (!program_) return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &texture_);
    program_ = vao_ = vbo_ = ibo_ = texture_ = 0;
    // The sizes must be forgotten with the buffers: otherwise Draw after a new Init would take the
    // new, empty buffers for large enough and skip allocating them.
    vboBytes_ = iboQuads_ = 0;
    uploaded_ = nullptr;
}

void UiGlPass::Draw(const UiDrawList& list, UiAtlas& atlas, int width, int height) {
    drawCalls_ = 0;
    if (!program_ || width <= 0 || height <= 0) return;

    // The atlas: all of it the first time (or for a new atlas), then the rows that changed.
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int y0 = 0, y1 = 0;
    // Taken even when the whole atlas is about to be uploaded, so that the same rows are not sent
    // again next frame.
    const bool dirty = atlas.TakeDirtyRows(y0, y1);
    if (uploaded_ != &atlas) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, atlas.width(), atlas.height(), 0, GL_RG,
                     GL_UNSIGNED_BYTE, atlas.pixels());
        glGenerateMipmap(GL_TEXTURE_2D);
        uploaded_ = &atlas;
    } else if (dirty) {
        // Only whole rows are sent: for rows 600 to 632 that is 32 rows, starting 600 * 2048 * 2
        // bytes into the texels.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.width(), y1 - y0, GL_RG, GL_UNSIGNED_BYTE,
                        atlas.pixels() + static_cast<size_t>(y0) * atlas.width() * 2);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // Checked after the upload, because the dirty rows have already been taken from the atlas and
    // would otherwise never reach the texture.
    if (list.quads.empty()) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }

    const size_t quads = list.quads.size();
    vertices_.resize(quads * 4 * sizeof(Vertex));
    auto* v = reinterpret_cast<Vertex*>(vertices_.data());
    for (const UiQuad& q : list.quads) {
        const uint8_t r = ToByte(q.color.r), g = ToByte(q.color.g), b = ToByte(q.color.b),
                      a = ToByte(q.color.a);
        for (int k = 0; k < 4; ++k)
            *v++ = {q.pos[k].x, q.pos[k].y, q.uv[k].x, q.uv[k].y, r, g, b, a};
    }

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Doubling keeps reallocation rare: 100 quads take 8000 bytes and reserve 16000, enough until
    // the list passes 200 quads.
    if (vertices_.size() > vboBytes_) {
        vboBytes_ = vertices_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size()),
                    vertices_.data());
    if (quads > iboQuads_) {
        // Indices never change for a given count: grow them, never rewrite them each frame.
        iboQuads_ = quads * 2;
        std::vector<uint32_t> indices(iboQuads_ * 6);
        for (size_t i = 0; i < iboQuads_; ++i) {
            const auto base = static_cast<uint32_t>(i * 4);
            // Quad 2 starts at vertex 8 and gives the triangles 8-9-10 and 8-10-11.
            const uint32_t tri[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::memcpy(&indices[i * 6], tri, sizeof tri);
        }
        // Fills ibo_ only because vao_ is bound above; the index buffer binding belongs to the
        // vertex array.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }

    // The state is set, not read back and restored: in a browser every GL query is a round
    // trip to the GPU process that waits for all the frame's drawing queued before it.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5
    // + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);

    glUseProgram(program_);
    // The scale comes from the arguments, not from list.screenSize, so the quads must have been
    // laid out for this same pixel size.
    glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(atlasLoc_, 0);
    // The index buffer may hold more quads than the list; the count limits drawing to those
    // written this frame.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    drawCalls_ = 1;

    // Unbound so that index buffers or attributes set by later code do not change this vertex
    // array.
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
}

}  // namespace sky
