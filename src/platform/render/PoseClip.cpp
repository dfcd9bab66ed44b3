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
        if (glm::dot(rotations[i], b) < 0.0f) b = -b;  // the short way round
        rotations[i] = glm::normalize(glm::slerp(rotations[i], b, t));
    }
    rootOffset += (other.rootOffset - rootOffset) * t;
}

namespace {
Pose KeyPose(const PoseKey& key, size_t bones) {
    Pose p(bones);
    for (size_t i = 0; i < bones && i < key.euler.size(); ++i)
        p.rotations[i] = EulerToQuat(key.euler[i]);
    p.rootOffset = key.rootOffset;
    return p;
}
}  // namespace

Pose PoseClip::Sample(float time, size_t bones) const {
    if (keys.empty()) return Pose(bones);
    const float len = length();
    if (loop && len > 0.0f) {
        time = std::fmod(time, len);
        if (time < 0.0f) time += len;
    }
    if (time <= keys.front().time) return KeyPose(keys.front(), bones);
    if (time >= len) return KeyPose(keys.back(), bones);
    size_t next = 1;
    while (next < keys.size() && keys[next].time < time) ++next;
    const PoseKey& a = keys[next - 1];
    const PoseKey& b = keys[next];
    const float span = b.time - a.time;
    float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    t = t * t * (3.0f - 2.0f * t);  // ease in and out between keys
    Pose p = KeyPose(a, bones);
    p.BlendToward(KeyPose(b, bones), t);
    return p;
}

}  // namespace sky
