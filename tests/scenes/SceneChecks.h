// Small things the scene suites share: the frame step they run at, and whether an object
// of a scene is on screen.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky::test {

inline constexpr float kFrame = 1.0f / 60.0f;

inline bool Shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace sky::test
