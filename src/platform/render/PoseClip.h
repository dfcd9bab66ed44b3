// PoseClip: a figure's motion as key poses of its bones over time (a throw, a dance).
//
// A key gives every bone a rotation as Euler angles in degrees (the world's order: z, then x,
// then y) relative to the bone's rest rotation, plus an offset of the root bone. Between keys
// the pose is interpolated; a looping clip wraps, another holds its last key.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {

/// Bone rotations relative to rest, and the root bone's offset from its rest position.
struct Pose {
    std::vector<Quat> rotations;
    Vec3 rootOffset{0.0f};

    explicit Pose(size_t bones = 0) : rotations(bones, Quat(1, 0, 0, 0)) {}
    /// This pose moved toward `other` by `t` (0 keeps this, 1 gives other).
    void BlendToward(const Pose& other, float t);
};

struct PoseKey {
    float time = 0.0f;
    std::vector<Vec3> euler;  // one per bone, degrees; missing bones stay at rest
    Vec3 rootOffset{0.0f};
};

class PoseClip {
  public:
    PoseClip() = default;
    PoseClip(std::string name, bool loop) : name(std::move(name)), loop(loop) {}

    std::string name;
    bool loop = false;
    std::vector<PoseKey> keys;  // in time order

    float length() const { return keys.empty() ? 0.0f : keys.back().time; }
    /// The pose at `time` seconds into the clip, for `bones` bones.
    Pose Sample(float time, size_t bones) const;

  private:
    /// Key `k`'s pose, its rotations turned from the angles once and kept while the key's
    /// angles stay as they were (figures sample their clips every frame).
    Pose KeyPose(size_t k, size_t bones) const;

    struct Turned {
        std::vector<Vec3> euler;  // the angles the rotations were made from
        std::vector<Quat> rotations;
    };
    mutable std::vector<Turned> turned_;  // by key
};

}  // namespace sky
