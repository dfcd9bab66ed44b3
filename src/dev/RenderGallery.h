// RenderGallery: a street made only of looks, with two posed spiders: the render test scene
// and the renderer's benchmark scene. Its spiders are driven by a small demo, not by physics.
#pragma once

#include "look/SpiderFigure.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace sky {

inline constexpr int kRenderGalleryScene = 8;

struct GallerySize {
    float length = 600.0f;
    int levelBuildings = 120;  // beside the road, both sides together
    int backBuildings = 240;   // further out
    int cars = 30;
    int pickups = 60;
};

struct GalleryScene {
    SpiderFigure::Parts player, rival;
    Ref<GameObject> playerRoot, rivalRoot, camera;
};

class RenderGallery {
  public:
    /// The size of a story level: 1,000 background buildings, 120 cars, 400 level buildings,
    /// 300 pickups.
    static GallerySize StoryLevelSize();
    static GalleryScene Build(Engine& engine, const GallerySize& size);
    /// Registers the gallery scene (at its default size) under kRenderGalleryScene.
    static void Register(Engine& engine);
};

}  // namespace sky
