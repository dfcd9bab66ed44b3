// RenderWorld: the lists of live render components that a back end draws each frame, and
// the size of the screen they are drawn to.
//
// Render components join the world of their engine when they become active and enabled and
// leave it when they stop being so; a run without a RenderWorld subsystem (headless) simply
// has no lists, and the components keep their state all the same. Add the world (or the GL
// renderer, which is one) before building a scene: components made earlier are not listed.
// The lists hold plain pointers that are valid while the component is listed.
#pragma once

#include <vector>

#include "platform/engine/Engine.h"

namespace sky {

class MeshRenderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class TrailRenderer;
class ParticleSystem;
class Camera;
class Light;
class RenderSettings;

/// A list with O(1) removal; each member keeps its own slot number.
template <class T>
class RenderList {
  public:
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void Remove(int& slot) {
        if (slot < 0) return;
        const size_t i = static_cast<size_t>(slot);
        items_[i] = items_.back();
        slots_[i] = slots_.back();
        *slots_[i] = static_cast<int>(i);
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }

  private:
    std::vector<T*> items_;
    std::vector<int*> slots_;
};

class RenderWorld : public Subsystem {
  public:
    ~RenderWorld() override = default;

    /// The engine's render world, or nullptr in a headless run.
    static RenderWorld* Of(const Engine& engine) { return engine.GetSubsystem<RenderWorld>(); }

    RenderList<MeshRenderer> meshes;
    RenderList<SkinnedMeshRenderer> skinned;
    RenderList<SpriteRenderer> sprites;
    RenderList<TrailRenderer> trails;
    RenderList<ParticleSystem> particles;
    RenderList<Camera> cameras;
    RenderList<Light> lights;
    RenderList<RenderSettings> settings;

    /// Size in pixels of the picture the cameras' viewports divide (the window's drawable).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width > 0 ? width : 1;
        screenHeight_ = height > 0 ? height : 1;
    }

  private:
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
};

}  // namespace sky
