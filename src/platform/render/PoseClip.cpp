/*
 * Sample() wraps or clamps the time, finds the two keys around it and blends their poses.
 * KeyPose() supplies those poses from a per-key cache of quaternions, so angles are converted
 * again only after an edit.
 */
#include "platform/render/PoseClip.h"

#include <algorithm>
#include <cmath>

namespace sky {

void Pose::BlendToward(const Pose& other, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0.0f) return;
    const size_t n = std::min(rotations.size(), other.rotations.size());
    for (size_t i = 0; i < n; ++i) {
        Quat b = other.rotations[i];
        // A quaternion and its negative are the same rotation, but slerp between opposite signs
        // would take the long arc.
        if (glm::dot(rotations[i], b) < 0.0f) b = -b;  // the short way round
        rotations[i] = glm::normalize(glm::slerp(rotations[i], b, t));
    }
    rootOffset += (other.rootOffset - rootOffset) * t;
}

Pose PoseClip::KeyPose(size_t k, size_t bones) const {
    // Adding or removing keys drops the whole cache, as its entries match keys by index.
    if (turned_.size() != keys.size()) turned_.assign(keys.size(), Turned{});
    const PoseKey& key = keys[k];
    Turned& t = turned_[k];
    if (t.euler != key.euler) {
        t.euler = key.euler;
        t.rotations.resize(key.euler.size());
        for (size_t i = 0; i < key.euler.size(); ++i) t.rotations[i] = EulerToQuat(key.euler[i]);
    }
    Pose p(bones);
    for (size_t i = 0; i < bones && i < t.rotations.size(); ++i) p.rotations[i] = t.rotations[i];
    p.rootOffset = key.rootOffset;
    return p;
}

Pose PoseClip::Sample(float time, size_t bones) const {
    if (keys.empty()) return Pose(bones);
    const float len = length();
    if (loop && len > 0.0f) {
        // fmod keeps the sign: with length 2, time -0.5 stays -0.5 and the next line makes it 1.5.
        time = std::fmod(time, len);
        if (time < 0.0f) time += len;
    }
    if (time <= keys.front().time) return KeyPose(0, bones);
    if (time >= len) return KeyPose(keys.size() - 1, bones);
    // Time is now strictly between the first and last key, so the search stops at a valid index.
    size_t next = 1;
    while (next < keys.size() && keys[next].time < time) ++next;
    const PoseKey& a = keys[next - 1];
    const PoseKey& b = keys[next];
    const float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    // Smoothstep: 0.25 becomes about 0.156, while 0, 0.5 and 1 stay put.
    t = t * t * (3.0f - 2.0f * t);  // ease in and out between keys
    Pose p = KeyPose(next - 1, bones);
    p.BlendToward(KeyPose(next, bones), t);
    return p;
}

}  // namespace sky
