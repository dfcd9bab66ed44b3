// Trigger entries written down with the objects' paths, for tests that compare two runs
// of a whole scene entry for entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace sky::test {

// Writes down every trigger entry its object gets, with the step it came in. It asks for
// none itself, so it writes down what the game's own components hear: the overlaps of a car
// passing through far ceiling volumes, which nobody acts on, are never looked at.
class EntryLog : public Component {
  public:
    std::vector<std::string>* out = nullptr;
    bool HearsTriggerFrom(const GameObject& /*other*/) const override { return false; }
    void OnTriggerEnter(Collider& other) override {
        out->push_back(std::to_string(engine().time.fixedTime) + " " + Path(gameObject()) + " <- " +
                       Path(other.gameObject()));
    }
    static std::string Path(const GameObject& o) {
        return o.parent() ? Path(*o.parent()) + "/" + o.name : o.name;
    }
};

// A run of a scene with or without its near zone, to be compared with the other.
struct ZoneRun {
    uint64_t hash = 0;
    std::vector<std::string> entries;
    uint64_t loggedEpoch = UINT64_MAX;  // LogEveryEntry's last look
    int mostParked = 0;
};

// Where two entry logs part, for the failure message.
inline std::string FirstDifference(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    auto at = [i](const std::vector<std::string>& v) { return i < v.size() ? v[i] : "(end)"; };
    return "entry " + std::to_string(i) + ": " + at(a) + " | " + at(b);
}

// Gives every object with a collider (strands too, as they come) an EntryLog writing to
// `out`; called before each frame. A new collider is a component added since the last call,
// so the scene is walked only when the engine's component epoch has moved since then
// (`epoch` keeps it, the EntryLogs added included).
inline void LogEveryEntry(Engine& engine, std::vector<std::string>& out, uint64_t& epoch) {
    if (engine.componentEpoch() == epoch) return;
    std::vector<Collider*> all;
    for (auto& root : engine.roots()) root->GetComponentsInChildren<Collider>(all, true);
    for (Collider* c : all)
        if (!c->gameObject().GetComponent<EntryLog>())
            c->gameObject().AddComponent<EntryLog>().out = &out;
    epoch = engine.componentEpoch();
}

}  // namespace sky::test
