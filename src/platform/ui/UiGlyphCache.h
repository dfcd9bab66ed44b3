// UiGlyphCache: the interface's fonts and the glyphs rasterized from them so far.
//
// Glyphs are rasterized at the size they appear on the screen (to half a pixel), so text is
// drawn texel for texel and stays crisp at every screen size. The fonts are read from the
// font folder at the first glyph asked for, never before: headless runs never draw and
// never read them. A font that cannot be read is reported once and its texts draw nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFont.h"

namespace sky {

class UiAtlas;

class UiGlyphCache {
  public:
    /// Largest em size rasterized; bigger text scales these glyphs up.
    static constexpr float kMaxRasterEm = 256.0f;

    struct Glyph {
        int index = 0;      // glyph index in the face, for kerning
        float advance = 0;  // pixels at the raster size
        int w = 0, h = 0;   // bitmap size; 0 for blank glyphs
        int xoff = 0, yoff = 0;
        Vec2 uvMin{0.0f}, uvMax{0.0f};
    };

    /// The folder that holds DejaVuSans.ttf and DejaVuSans-Bold.ttf. The default is
    /// DefaultFontDirectory().
    void SetFontDirectory(std::string dir);
    const std::string& fontDirectory() const { return fontDir_; }
    /// "assets/fonts" beside the running program (where the build copies the fonts), or
    /// under the working folder when the program's own path is unknown.
    static std::string DefaultFontDirectory();

    /// The face, read on first use; nullptr if it cannot be read.
    const UiFont* Face(UiFontFace face);

    /// The glyph for `codepoint` at em size `rasterEm`, rasterized into `atlas` if new.
    /// nullptr when the font is unavailable or the atlas is full (see atlasFull()).
    const Glyph* Get(UiFontFace face, float rasterEm, char32_t codepoint, UiAtlas& atlas);

    /// A glyph did not fit in the atlas since the last ClearFull().
    bool atlasFull() const { return full_; }
    void ClearFull() { full_ = false; }
    /// Forgets every glyph (after the atlas's glyph area was emptied).
    void Forget() { glyphs_.clear(); }

  private:
    struct FaceSlot {
        UiFont font;
        bool tried = false;
    };
    std::string fontDir_ = DefaultFontDirectory();
    std::array<FaceSlot, static_cast<size_t>(UiFontFace::Count)> faces_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> scratch_;
    bool full_ = false;
};

}  // namespace sky
