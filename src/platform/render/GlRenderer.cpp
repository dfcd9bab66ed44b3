/*
 * Draws what the cameras see through OpenGL ES 3, or WebGL 2 in a browser. Start-up has two steps:
 * StartInit hands the shaders to the driver and makes the buffers in `starting_`, then FinishInit
 * checks the results and moves them to `gl_`; until then Render draws nothing. Each frame Render
 * waits for the previous frame's fence, clears the screen and, camera by camera in depth order,
 * builds a DrawList and passes it to DrawCamera, which uploads the arrays and issues the draws.
 * Meshes go to the GPU when first drawn and stay cached until their owners let go of them. All of
 * it, destruction included, needs the GL context to be current.
 */
#include "platform/render/GlRenderer.h"

#include <GLES3/gl3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlShaders.h"
#include "platform/render/RenderSpace.h"

namespace sky {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A linked program and its uniform locations. A location stays -1 when the shader has no such
// uniform, and GL ignores writes to -1, so one setter can serve programs that use different
// uniforms.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, camPos = -1, fogColor = -1,
          fog = -1, bones = -1, camRight = -1, camUp = -1, additive = -1, alpha = -1;
};

// A program handed to the driver: compiled and linked there, checked later (EndLink), so
// that nothing waits for the compiler until its result is needed.
struct PendingProgram {
    // Points into the Gl that owns the program. Gl sits on the heap and only its unique_ptr is
    // moved, so the pointer stays good from StartInit to FinishInit.
    Program* program = nullptr;
    GLuint vs = 0, fs = 0;
    std::string defines;
};

// Does not ask for the compile status, because that query would wait for the compiler; EndLink
// finds out through the link result.
GLuint CompileShader(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

PendingProgram BeginLink(Program& p, const std::string& defines, const char* vs, const char* fs) {
    // The #version line has to come first in a GLSL source, so the defines go after it and before
    // the shader's body.
    const std::string head = "#version 300 es\nprecision highp float;\n" + defines;
    PendingProgram pending{&p, CompileShader(GL_VERTEX_SHADER, head + vs),
                           CompileShader(GL_FRAGMENT_SHADER, head + fs), defines};
    p.id = glCreateProgram();
    glAttachShader(p.id, pending.vs);
    glAttachShader(p.id, pending.fs);
    glLinkProgram(p.id);
    return pending;
}

// A shader's log if it failed to compile, else empty.
std::string CompileFailure(GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    char log[2048] = {0};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    // An empty result means the shader compiled, so a failure for which the driver gives no log
    // still needs some text.
    return log[0] ? log : "(no log)";
}

// Waits for the driver to finish this program, then either reads the uniform locations or fills
// `error`. A compile error also makes the link fail, so the shaders are questioned only after a
// failed link, the vertex shader first; if both compiled, the link log is reported together with
// the defines that tell the variants apart.
bool EndLink(PendingProgram& pending, std::string& error) {
    Program& p = *pending.program;
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = CompileFailure(pending.vs);
        if (log.empty()) log = CompileFailure(pending.fs);
        if (!log.empty()) {
            error = "shader compile failed: " + log;
        } else {
            char text[2048] = {0};
            glGetProgramInfoLog(p.id, sizeof text, nullptr, text);
            error = std::string("shader link failed (") + pending.defines + "): " + text;
        }
    }
    // Done on failure too. A shader still attached to a program is only marked for deletion and
    // goes when the program does. The zeroed names make a second delete in ~Gl harmless, since GL
    // ignores name 0.
    glDeleteShader(pending.vs);
    glDeleteShader(pending.fs);
    pending.vs = pending.fs = 0;
    if (!ok) return false;
    const auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.viewProj = loc("uViewProj");
    p.lightDir = loc("uLightDir");
    p.lightColor = loc("uLightColor");
    p.ambient = loc("uAmbient");
    p.camPos = loc("uCamPos");
    p.fogColor = loc("uFogColor");
    p.fog = loc("uFog");
    p.bones = loc("uBones");
    p.camRight = loc("uCamRight");
    p.camUp = loc("uCamUp");
    p.additive = loc("uAdditive");
    p.alpha = loc("uAlpha");
    return true;
}

// The GPU copy of one mesh. The weak pointer does not keep the mesh alive; it tells whether this
// copy still belongs to the mesh now found at that address. The struct has no destructor, so
// whoever erases an entry must delete its four GL names first.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vbo = 0, ebo = 0;
    GLuint instancedVao = 0;  // vertex attributes plus the per-instance ones
    GLuint plainVao = 0;      // vertex attributes only (skinned draws)
};

// Records attributes 0 to 3 in the bound VAO, reading from the bound array buffer, so both must be
// bound before the call. Locations from 4 up are left for per-instance data.
void SetVertexLayout() {
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, bone)));
}

}  // namespace

// Owns every GL object of the renderer. It is filled while held by `starting_` and used for
// drawing once held by `gl_`; dropping it at either stage frees everything, shaders not yet
// checked included.
struct GlRenderer::Gl {
    Program mesh[4][2];  // [mode][skinned]
    Program billboard, trail;
    // Keyed by address, which a new mesh may reuse after the old one is freed; Upload compares the
    // weak pointer to tell them apart.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    GLuint quadVao = 0, quadVbo = 0, billboardBuffer = 0;
    GLsizeiptr billboardCapacity = 0;
    GLuint trailVao = 0, trailBuffer = 0;
    GLsizeiptr trailCapacity = 0;
    int frame = 0;
    std::vector<PendingProgram> pending;   // handed to the driver, not yet checked
    bool parallelCompile = false;          // KHR_parallel_shader_compile: ask without waiting
    GLsync lastFrame = nullptr;            // fence after the previous frame's calls
    // One second unless Init lowers it.
    GLuint64 frameWaitNs = 1000000000ull;  // the longest wait for it (see Init)

    ~Gl() {
        for (const PendingProgram& p : pending) {
            glDeleteShader(p.vs);
            glDeleteShader(p.fs);
        }
        if (lastFrame) glDeleteSync(lastFrame);
        for (auto& [k, m] : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteVertexArrays(1, &m.instancedVao);
            glDeleteVertexArrays(1, &m.plainVao);
        }
        for (auto& row : mesh)
            for (auto& p : row) glDeleteProgram(p.id);
        glDeleteProgram(billboard.id);
        glDeleteProgram(trail.id);
        GLuint buffers[] = {instanceBuffer, quadVbo, billboardBuffer, trailBuffer};
        glDeleteBuffers(4, buffers);
        GLuint vaos[] = {quadVao, trailVao};
        glDeleteVertexArrays(2, vaos);
    }

    // Returns the GPU copy of `m`, making it on first use. A new upload leaves VAO 0 bound, so
    // callers bind the VAO they want after this call. The reference survives later insertions into
    // the map, but not the erasing of its own entry.
    GpuMesh& Upload(const MeshRef& m) {
        auto it = meshes.find(m.get());
        if (it != meshes.end()) {
            // Same address but a different (newer) mesh: the old one is gone, upload again.
            if (it->second.source.lock() == m) return it->second;
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            glDeleteVertexArrays(1, &it->second.instancedVao);
            glDeleteVertexArrays(1, &it->second.plainVao);
            meshes.erase(it);
        }
        GpuMesh g;
        g.source = m;
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m->vertices.size() * sizeof(MeshVertex)),
                     m->vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ebo);
        // The element buffer binding is part of a VAO's state, so each VAO binds it for itself.
        // The index data is sent once, during the pass for the instanced VAO, and the plain one
        // shares the same buffer.
        for (GLuint* vao : {&g.instancedVao, &g.plainVao}) {
            glGenVertexArrays(1, vao);
            glBindVertexArray(*vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            SetVertexLayout();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
            if (vao == &g.instancedVao) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(m->indices.size() * 4), m->indices.data(),
                             GL_STATIC_DRAW);
                // Locations 4 to 7 take the model matrix's columns, 8 the colour and 9 the extra.
                // A divisor of 1 advances them once per instance instead of once per vertex. Their
                // pointers are set at each draw by PointInstances.
                for (GLuint a = 4; a <= 9; ++a) {
                    glEnableVertexAttribArray(a);
                    glVertexAttribDivisor(a, 1);
                }
            }
        }
        glBindVertexArray(0);
        return meshes.emplace(m.get(), g).first->second;
    }

    // Points the per-instance attributes of the bound VAO at `offset` in the instance buffer.
    void PointInstances(GLintptr offset) const {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(InstanceData);
        // A matrix attribute takes one location per column, 16 bytes apart. With 96 bytes an
        // instance, a batch that follows three others' instances starts at 288, and its third
        // column (c = 2) is read from 320.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset + static_cast<GLintptr>(c * 16)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + offsetof(InstanceData, color)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + offsetof(InstanceData, extra)));
    }

    // Gives the buffer a fresh store of at least `need` bytes and leaves it bound, which the
    // glBufferSubData calls after it rely on. Growth at least doubles: a capacity of 100 asked for
    // 120 becomes 200, asked for 500 becomes 500. The old contents are lost, so the whole array
    // must be sent again.
    static void Grow(GLuint buffer, GLsizeiptr& capacity, GLsizeiptr need) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (need > capacity) {
            capacity = std::max(need, capacity * 2);
        }
        // Orphan the store each frame so the driver never waits on last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    }

    // Frees the GPU copies of meshes that no longer exist. Upload replaces a stale entry only when
    // its address comes up again, so without this the others would pile up.
    void PruneMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                glDeleteVertexArrays(1, &it->second.instancedVao);
                glDeleteVertexArrays(1, &it->second.plainVao);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Defined here, where Gl is a complete type, because the unique_ptr members must be able to delete
// it.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

// Both steps in a row, waiting for the shader compiler. To keep the thread free, call StartInit,
// poll ShadersReady and then call FinishInit.
bool GlRenderer::Init(std::string& error) {
    return StartInit(error) && FinishInit(error);
}

// Drops any working renderer first, so Render draws nothing until FinishInit succeeds. It reports
// no failure itself: GL and shader errors surface in FinishInit.
bool GlRenderer::StartInit(std::string& /*error*/) {
    gl_.reset();
    auto gl = std::make_unique<Gl>();
#ifdef __EMSCRIPTEN__
    // With it a page can ask whether the compiler is done without waiting for it.
    gl->parallelCompile = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                            "KHR_parallel_shader_compile");
#endif
    // One program for each mode, with and without bones; the mode is a compile-time define. `mesh`
    // is later indexed by the ShaderKind value, so a new kind needs a wider array and a longer
    // loop here.
    for (int mode = 0; mode < 4; ++mode)
        for (int skinned = 0; skinned < 2; ++skinned) {
            std::string defines = "#define MODE " + std::to_string(mode) + "\n";
            if (skinned) defines += "#define SKINNED\n";
            gl->pending.push_back(BeginLink(gl->mesh[mode][skinned], defines, glsl::kMeshVertex,
                                            glsl::kMeshFragment));
        }
    gl->pending.push_back(
        BeginLink(gl->billboard, "", glsl::kBillboardVertex, glsl::kBillboardFragment));
    gl->pending.push_back(BeginLink(gl->trail, "", glsl::kTrailVertex, glsl::kTrailFragment));

    glGenBuffers(1, &gl->instanceBuffer);
    // Billboards: a unit quad of corners, plus per-instance centre, size and colour.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &gl->quadVao);
    glBindVertexArray(gl->quadVao);
    glGenBuffers(1, &gl->quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl->quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenBuffers(1, &gl->billboardBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl->billboardBuffer);
    // Enabling and divisor are kept in the VAO. The pointers are set in DrawCamera, just before
    // each billboard draw.
    for (GLuint a = 4; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glGenVertexArrays(1, &gl->trailVao);
    glBindVertexArray(gl->trailVao);
    glGenBuffers(1, &gl->trailBuffer);
    // The trail attributes are set once for good: Grow gives this buffer a new store but keeps its
    // name, so the VAO's pointers stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, gl->trailBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                          reinterpret_cast<void*>(offsetof(TrailVertex, color)));
    glBindVertexArray(0);
#ifdef __EMSCRIPTEN__
    // WebGL refuses a client wait longer than its own limit (0 in today's browsers, which
    // pace frames themselves) and logs a warning each time: wait no longer than it allows.
    constexpr GLenum kMaxClientWaitTimeoutWebgl = 0x9247;
    GLint64 limit = 0;
    glGetInteger64v(kMaxClientWaitTimeoutWebgl, &limit);
    // The limit is raised to at least 0 before it turns unsigned, as a negative one would become a
    // huge number and leave the full second in place. A limit of 0 makes the wait a mere check.
    gl->frameWaitNs =
        std::min<GLuint64>(gl->frameWaitNs, static_cast<GLuint64>(std::max<GLint64>(limit, 0)));
#endif
    starting_ = std::move(gl);
    return true;
}

// True when FinishInit would not have to wait for the compiler, and also when no start is pending.
// Without the extension there is no way to ask without waiting, so the answer stays false until
// FinishInit is called; a caller must not poll for true forever.
bool GlRenderer::ShadersReady() const {
    if (!starting_) return true;
    if (!starting_->parallelCompile) return false;
    constexpr GLenum kCompletionStatus = 0x91B1;  // COMPLETION_STATUS_KHR
    for (const PendingProgram& p : starting_->pending) {
        // Starts as true so that a query the driver rejects, which leaves the value untouched,
        // counts as done rather than holding up the start.
        GLint done = GL_TRUE;
        glGetProgramiv(p.program->id, kCompletionStatus, &done);
        if (!done) return false;
    }
    return true;
}

// Calling it again after success does nothing and returns true. After a failure both `starting_`
// and `gl_` are empty, so a new attempt must begin with StartInit.
bool GlRenderer::FinishInit(std::string& error) {
    if (!starting_) {
        if (gl_) return true;
        error = "the renderer was not started";
        return false;
    }
    // Taken into a local so that each early return below destroys the half-made renderer with its
    // GL objects.
    std::unique_ptr<Gl> gl = std::move(starting_);
    // Read back only now: every GL query waits for the driver to finish what came before it,
    // the shaders' compiling included.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while making the renderer's buffers";
        return false;
    }
    for (PendingProgram& p : gl->pending)
        if (!EndLink(p, error)) return false;
    gl->pending.clear();
    gl_ = std::move(gl);
    return true;
}

// Draws one frame and replaces the statistics. When there is no camera or the scene is covered, it
// stops after the black clear and leaves no fence for the next frame.
void GlRenderer::Render() {
    if (!gl_) return;
    stats_ = {};
    // At most one frame in flight: a software rasteriser that falls behind would otherwise
    // queue frames, and the buffers orphaned for them, without bound.
    if (gl_->lastFrame) {
        const auto t = Clock::now();
        // The flush bit sends queued commands off, without which the fence might never signal.
        // After the time limit the frame goes ahead regardless, so a slow GPU delays it but cannot
        // hang it.
        glClientWaitSync(gl_->lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, gl_->frameWaitNs);
        glDeleteSync(gl_->lastFrame);
        gl_->lastFrame = nullptr;
        stats_.waitMs = Ms(Clock::now() - t);
    }
    std::vector<Camera*> cams(cameras.items().begin(), cameras.items().end());
    // Lower depth first, so a higher camera draws over it where viewports overlap. Cameras of
    // equal depth keep their order in `cameras`.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // The whole screen black first: outside the cameras' viewports are the bars beside the
    // picture, which would otherwise keep whatever an earlier frame of another size left.
    glViewport(0, 0, screenWidth(), screenHeight());
    // glClear obeys the scissor rectangle and the depth mask, and DrawCamera leaves the scissor
    // test on, so both are reset before the whole screen is cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cams.empty() || sceneCovered_) return;
    while (lists_.size() < cams.size()) lists_.push_back(std::make_unique<DrawList>());
    for (size_t i = 0; i < cams.size(); ++i) {
        const auto t0 = Clock::now();
        // Each position in the depth order keeps its own list, whose arrays retain their capacity
        // from frame to frame.
        lists_[i]->Build(*this, *cams[i], screenWidth(), screenHeight());
        const auto t1 = Clock::now();
        DrawCamera(*lists_[i]);
        stats_.buildMs += Ms(t1 - t0);
        // CPU time spent issuing the calls, not the time the GPU takes to carry them out.
        stats_.submitMs += Ms(Clock::now() - t1);
        stats_.instances += static_cast<int>(lists_[i]->instanceCount());
        ++stats_.cameras;
    }
    // Runs once in 300 drawn frames, after the cameras, when no GpuMesh reference is in use.
    if (++gl_->frame % 300 == 0) gl_->PruneMeshes();
    gl_->lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Draws one camera's list. The order matters: solid things first to fill the depth buffer, then
// the faded meshes blended over them, then the glow, particles and trails, which test depth but do
// not write it. On return depth writes are on and blending is off again, while the scissor test
// stays on.
void GlRenderer::DrawCamera(const DrawList& list) {
    Gl& gl = *gl_;
    // --- Viewport and clear ---
    glViewport(list.viewportX, list.viewportY, list.viewportWidth, list.viewportHeight);
    glScissor(list.viewportX, list.viewportY, list.viewportWidth, list.viewportHeight);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(list.background.r, list.background.g, list.background.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GlFrontFaceIsClockwise ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);

    const Mat4 viewProj = list.projection * list.view;
    const FrameLighting& L = list.lighting;
    // The direction must not be zero, since normalising it would give NaN.
    const Vec3 lightDir = glm::normalize(L.lightDirection);
    // Uniforms belong to a program, not to the context, so the camera's values are set again for
    // each program a draw switches to.
    const auto setFrame = [&](const Program& p) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(p.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3f(p.lightColor, L.lightColor.r, L.lightColor.g, L.lightColor.b);
        glUniform3f(p.ambient, L.ambient.r, L.ambient.g, L.ambient.b);
        glUniform3fv(p.camPos, 1, glm::value_ptr(list.cameraPosition));
        glUniform3f(p.fogColor, L.fogColor.r, L.fogColor.g, L.fogColor.b);
        // The fog's span as its reciprocal: one division a frame, not one a pixel.
        glUniform3f(p.fog, L.fogStart, 1.0f / std::max(L.fogEnd - L.fogStart, 1e-3f),
                    L.fog ? 1.0f : 0.0f);
        // Uniforms start at 0 and keep their last value. Skinned draws and billboards set no alpha
        // of their own, so they depend on this 1.
        if (p.alpha >= 0) glUniform1f(p.alpha, 1.0f);
    };

    // --- Instance data for every mesh batch in one upload ---
    size_t total = list.instanceCount();
    if (total > 0) {
        Gl::Grow(gl.instanceBuffer, gl.instanceCapacity,
                 static_cast<GLsizeiptr>(total * sizeof(InstanceData)));
        // Offsets are not stored: drawBatches finds them again by walking the lists in this same
        // order. With solid batches of 2 and 3 instances and one faded batch, at 96 bytes each,
        // they are 0, 192 and 480, the last being `fadedAt`.
        GLintptr at = 0;
        for (const auto* batches : {&list.batches, &list.faded})
            for (const MeshBatch& b : *batches) {
                const auto bytes =
                    static_cast<GLsizeiptr>(b.instances.size() * sizeof(InstanceData));
                if (bytes) glBufferSubData(GL_ARRAY_BUFFER, at, bytes, b.instances.data());
                at += bytes;
            }
    }
    // The faded batches follow the others in the instance buffer.
    GLintptr fadedAt = 0;
    for (const MeshBatch& b : list.batches)
        fadedAt += static_cast<GLintptr>(b.instances.size() * sizeof(InstanceData));
    // Draws the batches whose glow matches `glowing`. The main list is walked twice, solid first
    // and glowing at the end, from the same upload.
    const auto drawBatches = [&](const std::vector<MeshBatch>& batches, GLintptr at, bool glowing,
                                 float alpha) {
        for (const MeshBatch& b : batches) {
            const GLintptr here = at;
            // Moves on before the skip below, because skipped batches take up room in the buffer
            // too.
            at += static_cast<GLintptr>(b.instances.size() * sizeof(InstanceData));
            if (b.instances.empty() || (b.shader == ShaderKind::Glow) != glowing) continue;
            const Program& p = gl.mesh[static_cast<int>(b.shader)][0];
            setFrame(p);
            if (p.alpha >= 0) glUniform1f(p.alpha, alpha);
            GpuMesh& g = gl.Upload(b.mesh);
            // Must follow Upload, which may leave no VAO bound, and precede PointInstances, which
            // writes into the bound one. ES 3 has no base-instance draw, so a batch is picked by
            // moving the pointers.
            glBindVertexArray(g.instancedVao);
            gl.PointInstances(here);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()),
                                    GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++stats_.drawCalls;
        }
    };

    // --- Opaque meshes ---
    drawBatches(list.batches, 0, false, 1.0f);

    // --- Skinned figures: one call per material slot ---
    for (const SkinnedDraw& d : list.skinned) {
        GpuMesh& g = gl.Upload(d.mesh);
        glBindVertexArray(g.plainVao);
        for (int slot = 0; slot < d.mesh->subMeshCount(); ++slot) {
            const SubMesh sm = d.mesh->subMesh(slot);
            if (sm.indexCount == 0) continue;
            // A slot without a material of its own takes the first: with two materials, slot 2
            // uses materials[0]. With no material at all the part is drawn lit, white and without
            // emission.
            const Material* m = slot < static_cast<int>(d.materials.size())
                                    ? d.materials[static_cast<size_t>(slot)].get()
                                : d.materials.empty() ? nullptr
                                                      : d.materials.front().get();
            const ShaderKind kind = m ? m->shader : ShaderKind::Lit;
            // The facade shader expects object scale and a seed in the extra attribute, but
            // skinned draws put the emission colour there, so a facade material falls back to mode
            // 0.
            const int mode = kind == ShaderKind::Facade ? 0 : static_cast<int>(kind);
            const Program& p = gl.mesh[mode][1];
            setFrame(p);
            // Needs firstBone + boneCount to stay within `list.bones`, and firstBone to be a valid
            // index even for a count of 0.
            glUniformMatrix4fv(p.bones, static_cast<GLsizei>(d.boneCount), GL_FALSE,
                               glm::value_ptr(list.bones[d.firstBone]));
            const Vec4 c = m ? m->color() : Vec4(1.0f);
            const Vec4 e = m ? m->GetColor("_EmissionColor", Vec4(0)) : Vec4(0);
            // The plain VAO leaves attributes 8 and 9 disabled, so the shader reads these
            // constants for every vertex, in place of an instance's colour and extra.
            glVertexAttrib4f(8, c.r, c.g, c.b, c.a);
            glVertexAttrib4f(9, e.r, e.g, e.b, e.a);
            if (kind == ShaderKind::Glow) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
            }
            // GL wants a byte offset here and indices are 4 bytes: firstIndex 36 becomes 144.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * 4));
            glDisable(GL_BLEND);
            ++stats_.drawCalls;
        }
    }

    // --- Billboards: sprites alpha-tested, particles additive ---
    const Mat4 camToWorld = glm::inverse(list.view);
    // The first two columns of the inverted view matrix are the camera's right and up axes in
    // world space, along which billboards are spread to face it.
    const Vec3 right = Vec3(camToWorld[0]), up = Vec3(camToWorld[1]);
    // Culling stays off from here to the end, except during the faded pass, which turns it on for
    // itself.
    glDisable(GL_CULL_FACE);
    const auto drawBillboards = [&](const std::vector<Billboard>& items, bool additive) {
        if (items.empty()) return;
        setFrame(gl.billboard);
        glUniform3fv(gl.billboard.camRight, 1, glm::value_ptr(right));
        glUniform3fv(gl.billboard.camUp, 1, glm::value_ptr(up));
        glUniform1f(gl.billboard.additive, additive ? 1.0f : 0.0f);
        glBindVertexArray(gl.quadVao);
        // Sprites and particles share this buffer within a frame. The fresh store from Grow lets
        // the second upload leave the first draw's data alone.
        Gl::Grow(gl.billboardBuffer, gl.billboardCapacity,
                 static_cast<GLsizeiptr>(items.size() * sizeof(Billboard)));
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(items.size() * sizeof(Billboard)), items.data());
        const GLsizei stride = sizeof(Billboard);
        // Each attribute packs neighbouring fields into four floats: centre with shape, size with
        // flip and spin, then the colour. Reordering Billboard's fields breaks this without any
        // error.
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Billboard, size)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Billboard, color)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(items.size()));
        ++stats_.drawCalls;
    };
    drawBillboards(list.sprites, false);

    // --- Meshes in the way of the camera's sight, see-through over what they would hide ---
    if (!list.faded.empty()) {
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The picture's own alpha stays opaque (a web page would show through it).
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Faded meshes are still hidden by solid ones in front, but leave no depth, so they cannot
        // cut out each other or the glowing things drawn later.
        glDepthMask(GL_FALSE);
        drawBatches(list.faded, fadedAt, false, DrawList::kFadeAlpha);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    }

    // --- Glowing things last, added over the scene without writing depth ---
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    drawBatches(list.batches, 0, true, 1.0f);
    drawBillboards(list.particles, true);
    if (!list.trailVertices.empty()) {
        // Trails are mixed in by their alpha, not added as the glow before them is. They take just
        // the view-projection, so setFrame is not used.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(gl.trail.id);
        glUniformMatrix4fv(gl.trail.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(gl.trailVao);
        const auto bytes = static_cast<GLsizeiptr>(list.trailVertices.size() * sizeof(TrailVertex));
        Gl::Grow(gl.trailBuffer, gl.trailCapacity, bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.trailVertices.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.trailVertices.size()));
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::Finish() const {
    glFinish();
}

// Reads the current framebuffer as RGBA, first row at the top, resizing `rgba` to fit. The read
// waits for the drawing issued before it.
void GlRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
    width = screenWidth();
    height = screenHeight();
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom up; pictures are top down.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 with 4 and 1 with 3, while row
    // 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = rgba.data() + static_cast<size_t>(y) * row;
        unsigned char* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace sky
