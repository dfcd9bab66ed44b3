/*
 * Keeps recipes in a list searched by name from the front.
 */
#include "platform/engine/Template.h"

namespace sky {

const Template& TemplateLibrary::Define(std::string name, std::function<void(GameObject&)> build) {
    for (auto& t : templates_)
        if (t.name == name) {
            // Replaced in place, so pointers handed out earlier now lead to the new recipe.
            t.build = std::move(build);
            return t;
        }
    templates_.push_back({std::move(name), std::move(build)});
    return templates_.back();
}

const Template* TemplateLibrary::Find(std::string_view name) const {
    for (auto& t : templates_)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace sky
