// AnimController: the shared definition an Animator plays: layers of states, each state
// one clip (a length, looping or not, events at given times), and transitions between
// states on named triggers or at the end of a clip. Built once by the scene data and
// shared by every Animator that plays it.
#pragma once

#include <string>
#include <vector>

namespace sky {

/// At `time` seconds into its clip, the animated object's components that registered
/// `function` (Component::RegisterMethod) are called, through GameObject::SendMessage.
struct AnimEvent {
    float time = 0.0f;
    std::string function;
};

/// A state and its clip share one name.
struct AnimClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimEvent> events;
};

struct AnimTransition {
    std::string from;  // a state name; empty: from any state of the layer
    std::string to;
    std::string trigger;    // empty: when `from`'s clip has played to its end
    float duration = 0.1f;  // cross-fade in seconds
};

struct AnimLayerDef {
    std::string name;
    std::string defaultState;
    float defaultWeight = 1.0f;
    std::vector<AnimClip> states;
    std::vector<AnimTransition> transitions;  // the first that applies wins

    const AnimClip* Find(const std::string& state) const {
        for (const AnimClip& c : states)
            if (c.name == state) return &c;
        return nullptr;
    }
};

struct AnimController {
    std::string name;
    std::vector<AnimLayerDef> layers;
};

}  // namespace sky
