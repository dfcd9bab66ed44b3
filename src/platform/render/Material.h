// Material: which shader draws a surface and its named properties ("_BaseColor" and the
// like), as scene data and game code set them.
//
// Materials are shared: renderers hold a MaterialRef, and changing a shared material changes
// every renderer that uses it (an outfit's material pair). A renderer's own copy is made by
// MeshRenderer::material() when one object needs its own colour (a car's paint).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {

/// The shader programs of the forward renderer.
enum class ShaderKind {
    Lit,     // diffuse + ambient + fog; "_BaseColor", "_EmissionColor"
    Unlit,   // flat "_BaseColor" with fog
    Facade,  // a building: lit with a grid of windows, some of them glowing ("_WindowColor")
    Glow,    // bright additive colour, no fog (portal, strands, trails)
};

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
  public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit,
                      const Vec4& baseColor = Vec4(1.0f));

    std::string name;
    ShaderKind shader;

    void SetColor(std::string_view property, const Vec4& color);
    /// The colour of `property`, or `fallback` if it was never set.
    Vec4 GetColor(std::string_view property, const Vec4& fallback = Vec4(0, 0, 0, 1)) const;
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;

    /// "_BaseColor", read on every draw.
    Vec4 color() const { return baseColor_; }
    void SetColor(const Vec4& c) { baseColor_ = c; }

    static MaterialRef Make(std::string name, ShaderKind shader, const Vec4& baseColor) {
        return std::make_shared<Material>(std::move(name), shader, baseColor);
    }

  private:
    Vec4 baseColor_;  // kept apart from the list: the renderer reads it per instance
    std::vector<std::pair<std::string, Vec4>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

/// An 8-bit colour as the 0..1 floats materials use.
inline Vec4 Rgb(int r, int g, int b, int a = 255) {
    return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace sky
