// FollowTarget: keeps a camera at a fixed offset from the spider, and puts the finish camera
// into the framings of the dance.
//
// The play camera follows the run with the offset its scene data gives; the finish camera is
// switched into one of four framings by TdCamFin and follows the dancing spider from there.
// Following never turns the camera; only a framing does.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/render/ParticleSystem.h"

namespace sky {

class FollowTarget : public Component {
  public:
    bool isMain = false;
    Ref<GameObject> target;
    std::vector<Ref<ParticleSystem>> fin1Partics;
    std::vector<Ref<ParticleSystem>> fin2Partics;
    Vec3 offset{0.0f};

    /// Framing of the first finish (`isF1`) or of dance `danceNum`, and its effects.
    void TdCamFin(bool isF1, int danceNum);
    void PlayPartics2();

    void OnLateUpdate() override;

  private:
    Vec3 tdOff1{0.0f, 2.9f, -0.7f}, tdOfR{56.0f, -3.5f, 0.0f};
    Vec3 td20t{0.7f, 0.67f, 1.02f}, td20r{26.0f, -126.0f, 0.0f};
    Vec3 td21t{0.0f, 2.77f, 0.9f}, td21r{84.26f, 180.0f, 0.0f};
    Vec3 td22t{1.7f, 1.0f, 0.0f}, td22r{28.2f, -90.0f, 0.0f};
};

}  // namespace sky
