// Templates: named recipes for object trees, defined once by the scene builders.
//
// A recipe fills in a fresh root object (its components, fields and children). Engine::Spawn
// runs it and then starts the tree's lifecycle, so every field is configured before any
// component's OnCreate runs. Templates live as long as the engine; pointers to them are stable.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace sky {

class GameObject;

struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

class TemplateLibrary {
public:
    /// Adds or replaces the recipe called `name`.
    const Template& Define(std::string name, std::function<void(GameObject&)> build);
    /// The recipe called `name`, or nullptr.
    const Template* Find(std::string_view name) const;

private:
    std::deque<Template> templates_;
};

}  // namespace sky
