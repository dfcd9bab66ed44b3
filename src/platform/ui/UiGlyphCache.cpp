/*
 * Loads each font face on first need and keeps the glyphs rasterized from it, keyed by face,
 * half-pixel size and code point. Get looks in the map first; on a miss it goes through Face,
 * rasterizes into a shared scratch buffer and hands the bitmap to the atlas. Entries hold atlas
 * coordinates, so they must be forgotten whenever the atlas's glyph area is emptied.
 */
#include "platform/ui/UiGlyphCache.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/ui/UiAtlas.h"

namespace sky {

namespace {
const char* FileOf(UiFontFace face) {
    return face == UiFontFace::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}
}  // namespace

std::string UiGlyphCache::DefaultFontDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return (exe.parent_path() / "assets" / "fonts").string();
    return "assets/fonts";
}

void UiGlyphCache::SetFontDirectory(std::string dir) {
    fontDir_ = std::move(dir);
    for (FaceSlot& slot : faces_) slot.tried = false;
    glyphs_.clear();
}

const UiFont* UiGlyphCache::Face(UiFontFace face) {
    const auto i = static_cast<size_t>(face);
    if (i >= faces_.size()) return nullptr;
    FaceSlot& slot = faces_[i];
    if (!slot.tried) {
        // Set before the load, so a font that fails is logged once and not read again for every
        // glyph.
        slot.tried = true;
        std::string error;
        const std::string path = (std::filesystem::path(fontDir_) / FileOf(face)).string();
        if (!slot.font.Load(path, error))
            LogError("interface text will not draw: ", error,
                     " (the build copies the DejaVu fonts into assets/fonts beside the program)");
    }
    return slot.font.loaded() ? &slot.font : nullptr;
}

const UiGlyphCache::Glyph* UiGlyphCache::Get(UiFontFace face, float rasterEm, char32_t codepoint,
                                             UiAtlas& atlas) {
    // 12.3 gives lround(24.6) = 25, the same key as 12.5, so whichever comes first is the one
    // rasterized.
    const uint64_t halfPixels = static_cast<uint64_t>(std::lround(rasterEm * 2.0f)) & 0xFFFF;
    const uint64_t key = (static_cast<uint64_t>(face) << 40) | (halfPixels << 24) |
                         (static_cast<uint64_t>(codepoint) & 0xFFFFFF);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    const UiFont* font = Face(face);
    if (!font) return nullptr;

    Glyph g;
    g.index = font->GlyphIndex(codepoint);
    const float scale = font->ScaleForEm(rasterEm);
    g.advance = static_cast<float>(font->Advance(g.index)) * scale;
    font->Rasterize(g.index, scale, scratch_, g.w, g.h, g.xoff, g.yoff);
    // Blank glyphs take no atlas room but are still cached for their advance. A glyph that does
    // not fit is not cached, so it can be tried again.
    if (g.w > 0 && !atlas.AddGlyph(g.w, g.h, scratch_.data(), g.w, g.uvMin, g.uvMax)) {
        full_ = true;
        return nullptr;
    }
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace sky
