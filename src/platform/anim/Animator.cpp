/*
 * Plays a controller's layers by moving each layer's clip time forward and switching clips on
 * triggers or at a clip's end. Reset builds one Layer per definition, in the same order, so an
 * index means the same layer in both lists. Advance does the work of a frame and calls Enter to
 * start a clip and FireEvents for the span of time just covered. The layers hold bare pointers to
 * clips inside the shared controller, so its state lists must stay in place while they play.
 * Triggers are shared by the layers, which are served in index order.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace sky {

void Animator::Reset() {
    layers_.clear();
    triggers_.clear();
    if (!controller) return;
    for (const AnimLayerDef& def : controller->layers) {
        Layer layer;
        layer.state.weight = def.defaultWeight;
        layer.clip = def.Find(def.defaultState);
        // An unknown default state falls back to the first one. A layer with no states is still
        // added, with a null clip, to keep the indices aligned.
        if (!layer.clip && !def.states.empty()) layer.clip = &def.states.front();
        if (layer.clip) layer.state.clip = layer.clip->name;
        layers_.push_back(layer);
    }
}

void Animator::SetTrigger(const std::string& name) {
    triggers_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::SetLayerWeight(int layer, float w) {
    if (layer < 0 || layer >= layerCount()) return;
    layers_[static_cast<size_t>(layer)].state.weight = w;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layers_[static_cast<size_t>(layer)].state.weight;
}

void Animator::OnUpdate() {
    Advance(engine().time.deltaTime);
}

// The clip being left keeps its time and goes on playing under the fade. Entering during a fade
// drops the older outgoing clip, as only one is kept.
void Animator::Enter(Layer& layer, const AnimClip& clip, float duration) {
    layer.from = layer.clip;
    layer.state.fromClip = layer.state.clip;
    layer.state.fromTime = layer.state.time;
    layer.clip = &clip;
    layer.state.clip = clip.name;
    layer.state.time = 0.0f;
    layer.fadeDuration = std::max(duration, 0.0f);
    layer.fadeElapsed = 0.0f;
    layer.state.blend = layer.fadeDuration > 0.0f && layer.from ? 0.0f : 1.0f;
    // With no fade, from is cleared at once, so Advance divides by fadeDuration only when it is
    // above zero.
    if (layer.state.blend >= 1.0f) {
        layer.from = nullptr;
        layer.state.fromClip.clear();
    }
}

void Animator::FireEvents(const AnimClip& clip, float t0, float t1) {
    for (const AnimEvent& e : clip.events)
        if (e.time >= t0 && e.time < t1) gameObject().SendMessage(e.function);
}

void Animator::Advance(float dt) {
    // With game time stopped nothing is consumed: raised triggers wait until time moves again.
    if (!controller || dt <= 0.0f) return;
    // Builds the layers when the controller was assigned after OnCreate.
    if (layers_.size() != controller->layers.size()) Reset();
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimLayerDef& def = controller->layers[li];
        Layer& layer = layers_[li];
        // Trigger transitions: the first one that applies.
        for (const AnimTransition& t : def.transitions) {
            if (t.trigger.empty() || !triggers_.count(t.trigger)) continue;
            if (!t.from.empty() && (!layer.clip || layer.clip->name != t.from)) continue;
            const AnimClip* to = def.Find(t.to);
            if (!to) continue;
            // Lowered at once, so a later layer in this pass no longer sees it: one raised trigger
            // moves one layer.
            triggers_.erase(t.trigger);
            Enter(layer, *to, t.duration);
            break;
        }
        if (!layer.clip) continue;
        // The events may change this animator (a trigger, a weight), never its layers.
        const AnimClip& clip = *layer.clip;
        const float t0 = layer.state.time;
        float t1 = t0 + dt;
        if (clip.loop && clip.length > 0.0f) {
            FireEvents(clip, t0, std::min(t1, clip.length));
            // A long frame may wrap several times. With length 1, t0 0.9 and dt 0.3, events in 0.9
            // to 1.0 are called, then those in 0 to 0.2, and the time becomes 0.2.
            while (t1 >= clip.length) {
                t1 -= clip.length;
                FireEvents(clip, 0.0f, std::min(t1, clip.length));
            }
            layer.state.time = t1;
        } else {
            FireEvents(clip, t0, t1 >= clip.length ? t1 + 1.0f : t1);  // events at the very end too
            layer.state.time = std::min(t1, clip.length);
        }
        if (layer.from) {
            layer.fadeElapsed += dt;
            layer.state.fromTime = layer.from->loop && layer.from->length > 0.0f
                                       ? std::fmod(layer.state.fromTime + dt, layer.from->length)
                                       : std::min(layer.state.fromTime + dt, layer.from->length);
            layer.state.blend = std::min(layer.fadeElapsed / layer.fadeDuration, 1.0f);
            if (layer.state.blend >= 1.0f) {
                layer.from = nullptr;
                layer.state.fromClip.clear();
                layer.state.fromTime = 0.0f;
            }
        }
        // End transitions, once a non-looping clip has played out.
        if (!clip.loop && t1 >= clip.length && layer.clip == &clip) {
            for (const AnimTransition& t : def.transitions) {
                // An end transition has to name its state; unlike with a trigger, an empty from
                // does not mean any state.
                if (!t.trigger.empty() || t.from != clip.name) continue;
                if (const AnimClip* to = def.Find(t.to)) {
                    Enter(layer, *to, t.duration);
                    break;
                }
            }
        }
    }
}

}  // namespace sky
