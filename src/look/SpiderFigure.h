// SpiderFigure: the spider hero as a rigged figure made by code, and its poses.
//
// Build() puts a skeleton of 16 bones under a spider's root object, with two skinned meshes:
// `alpha`, the suit (capsule and box limbs, a head), and `joint`, the joints, gloves, boots,
// belt and the mask's eye rims (slot 0, the joint material) with white eye lenses (slot 1).
// It also makes the two hands, the web-angle marker and the two fly trails that the spider's
// component refers to. Clips() holds a pose clip for every state of the spider's animation
// controller but its empty ones ("Idle", "Start", "Air", "jump", "S10" to "S22", "Hang1",
// "Hang2", "fly", "dance0" to "dance2"), the release poses "S1Exit", "S2Exit" and "down",
// and the menu poses "0" and "3".
#pragma once

#include <array>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/Material.h"
#include "platform/render/PoseBlender.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace sky {

class SpiderFigure {
  public:
    enum Bone {
        Hips,
        Spine,
        Chest,
        Head,
        UpperArmL,
        ForeArmL,
        HandL,
        UpperArmR,
        ForeArmR,
        HandR,
        ThighL,
        ShinL,
        FootL,
        ThighR,
        ShinR,
        FootR,
        kBoneCount
    };

    /// What the spider's component and the HUD need of the figure.
    struct Parts {
        Ref<SkinnedMeshRenderer> alpha, joint;
        Ref<GameObject> armR, armL;
        Ref<GameObject> webAngleObj;  // made inactive; the HUD shows it while charging
        Ref<GameObject> djSpot;       // under the feet, where the air-jump effect shows
        std::array<Ref<TrailRenderer>, 2> flyTrail;  // made switched off
        Ref<FigurePoser> poser;
        std::array<Ref<GameObject>, kBoneCount> bones;
    };

    /// Builds the figure under `root`, about 1.6 units tall with its hips at the root, facing
    /// +z, dressed in the two materials.
    static Parts Build(GameObject& root, MaterialRef body, MaterialRef joint);

    /// The poses, shared by every spider.
    static std::shared_ptr<const PoseBlender> Clips();
    /// The two meshes, shared by every spider.
    static MeshRef AlphaMesh();
    static MeshRef JointMesh();
};

}  // namespace sky
