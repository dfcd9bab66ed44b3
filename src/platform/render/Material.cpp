/*
 * Stores named colours and numbers in unsorted lists searched from the front, with the base colour
 * in a field of its own. Setters overwrite a match or append, so a name occurs once per list and
 * lookups can stop at the first hit.
 */
#include "platform/render/Material.h"

namespace sky {
namespace {
constexpr std::string_view kBaseColor = "_BaseColor";
// Scene data written for other pipelines uses "_Color" for the same thing.
bool IsBase(std::string_view p) {
    // Both names reach one field: a colour set as "_Color" is read back as "_BaseColor".
    return p == kBaseColor || p == "_Color";
}
}  // namespace

Material::Material(std::string n, ShaderKind s, const Vec4& baseColor)
    : name(std::move(n)), shader(s), baseColor_(baseColor) {}

void Material::SetColor(std::string_view property, const Vec4& color) {
    if (IsBase(property)) {
        baseColor_ = color;
        return;
    }
    for (auto& [k, v] : colors_)
        if (k == property) {
            v = color;
            return;
        }
    colors_.emplace_back(std::string(property), color);
}

Vec4 Material::GetColor(std::string_view property, const Vec4& fallback) const {
    // The base colour has a value from construction on, so the fallback never applies to it.
    if (IsBase(property)) return baseColor_;
    for (auto& [k, v] : colors_)
        if (k == property) return v;
    return fallback;
}

bool Material::HasColor(std::string_view property) const {
    if (IsBase(property)) return true;
    for (auto& kv : colors_)
        if (kv.first == property) return true;
    return false;
}

void Material::SetFloat(std::string_view property, float value) {
    for (auto& [k, v] : floats_)
        if (k == property) {
            v = value;
            return;
        }
    floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (auto& [k, v] : floats_)
        if (k == property) return v;
    return fallback;
}

}  // namespace sky
