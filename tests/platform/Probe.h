// A component that writes every callback it receives into a shared journal, so tests can
// check the order of the lifecycle.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sky::test {

// Entries from each probe that shares the journal land in one list in call order, so comparing two
// indexes tells which callback ran first.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
    // Finds the first exact match only; later repeats don't show. A missing line gives -1, which
    // sorts before every real index, so an "a before b" check also needs to know that a is
    // present.
    int IndexOf(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Probe : public Component {
public:
    Probe(Journal& j, std::string tag) : journal(j), tag(std::move(tag)) {
        // Inside the constructor plain `tag` names the parameter, already moved from and not
        // captured; `this->tag` reads the member when the method runs.
        RegisterMethod("Ping", [this] { journal.Add(this->tag + ".Ping"); });
    }
    // Held by reference, not owned: the journal must outlive the probe's last callback, OnRemove
    // included.
    Journal& journal;
    std::string tag;

    void OnCreate() override { journal.Add(tag + ".create"); }
    void OnEnable() override { journal.Add(tag + ".enable"); }
    void OnDisable() override { journal.Add(tag + ".disable"); }
    void OnStart() override { journal.Add(tag + ".start"); }
    void OnPhysicsStep() override { journal.Add(tag + ".step"); }
    void OnUpdate() override { journal.Add(tag + ".update"); }
    void OnLateUpdate() override { journal.Add(tag + ".late"); }
    void OnRemove() override { journal.Add(tag + ".remove"); }
};

}  // namespace sky::test
