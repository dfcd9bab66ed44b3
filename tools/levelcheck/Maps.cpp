/*
 * Writes a play's race as one line of text and reads it back, words the race for tables, and draws
 * levels as pictures. Drawing goes one way: a Panel turns street coordinates into pixels, the view
 * functions draw pieces and paths through it onto a Canvas, and the Canvas hands over a finished
 * Picture for WritePng. A level's own map and the sheet of many levels share the side view and
 * differ in scale and Style. Words come from one shared MapText; without its fonts the drawing
 * still works but has no words, so callers should ask MapFontReady first.
 */
#include "Maps.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/ui/UiFont.h"
#include "platform/ui/UiGlyphCache.h"

namespace sky::levelcheck {

// --- the race as text --------------------------------------------------------------------

namespace {

// Points past this many in one track are not a play's (300 s at ten a second is 3,000).
constexpr long kMostPoints = 2'000'000;

// Appends the number of lives, then for each its number of points and the points as z, y, x in
// rounded tenths. One life with the point x 1, y 2.5, z 12.34 becomes " 1 1 123 25 10". Each
// number brings its own leading space, so tracks can follow one another directly.
void PutTrack(std::string& out, const Track& t) {
    out += ' ' + std::to_string(t.lives.size());
    for (const auto& life : t.lives) {
        out += ' ' + std::to_string(life.size());
        for (const Vec3& p : life)
            for (float v : {p.z, p.y, p.x}) out += ' ' + std::to_string(std::lround(v * 10.0f));
    }
}

// Whitespace-separated numbers, each checked against its range.
struct Reader {
    // Points into text owned by the caller, which must end in a null and outlive the reader. It
    // moves on only after a successful read.
    const char* at;
    // errno is cleared first because strtol sets it on overflow but does not reset it on success.
    // On failure `v` may already have been changed, so use it only after a true result.
    bool Long(long& v, long lo, long hi) {
        char* end = nullptr;
        errno = 0;
        v = std::strtol(at, &end, 10);
        if (end == at || errno != 0 || v < lo || v > hi) return false;
        at = end;
        return true;
    }
    bool Word(std::string& w) {
        while (*at == ' ') ++at;
        const char* end = at;
        while (*end && *end != ' ') ++end;
        if (end == at) return false;
        w.assign(at, end);
        at = end;
        return true;
    }
    // strtod also accepts "inf" and "nan", which the finite test turns down.
    bool Double(double& v) {
        char* end = nullptr;
        v = std::strtod(at, &end);
        if (end == at || !std::isfinite(v)) return false;
        at = end;
        return true;
    }
};

// Fills `t` as it reads, so after a failure it holds part of a track; DecodeRace therefore reads
// into a result of its own.
bool GetTrack(Reader& in, Track& t) {
    long lives = 0, total = 0;
    if (!in.Long(lives, 0, kMostPoints)) return false;
    for (long i = 0; i < lives; ++i) {
        long n = 0;
        // The limit is what remains for the whole track, not for one life. A damaged count is
        // refused here, before reserve() asks for the memory.
        if (!in.Long(n, 0, kMostPoints - total)) return false;
        total += n;
        std::vector<Vec3>& life = t.lives.emplace_back();
        life.reserve(static_cast<size_t>(n));
        for (long k = 0; k < n; ++k) {
            long z = 0, y = 0, x = 0;
            constexpr long kFar = 100'000'000;  // tenths of a unit
            if (!in.Long(z, -kFar, kFar) || !in.Long(y, -kFar, kFar) || !in.Long(x, -kFar, kFar))
                return false;
            // The text has z first and the constructor takes x first. 123 comes back as 12.3, so a
            // position written and read again is right to a tenth of a unit.
            life.emplace_back(static_cast<float>(x) / 10.0f, static_cast<float>(y) / 10.0f,
                              static_cast<float>(z) / 10.0f);
        }
    }
    return true;
}

}  // namespace

// The order of the fields is the format: DecodeRace reads the same sequence and no names are
// written, so a change here needs the same change there.
std::string EncodeRace(const PlayResult& r) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "race %d %.4f %.1f %.1f %d", r.rivalRaced ? 1 : 0,
                  r.rivalFinishTime, static_cast<double>(r.rivalFurthestZ),
                  static_cast<double>(r.rivalZAtFinish), r.rivalReplacements);
    std::string out = buf;
    // The panel's name must be exactly one word: "-" stands for none, and spaces become
    // underscores, which reading does not turn back.
    std::string held = r.heldBy.empty() ? std::string("-") : r.heldBy;
    std::replace(held.begin(), held.end(), ' ', '_');  // one word
    out += ' ' + held;
    PutTrack(out, r.path);
    PutTrack(out, r.rivalPath);
    PutTrack(out, r.strands);
    return out;
}

// Reads everything into `got` and copies only when all of it was good, so a failure leaves `r`
// untouched. Success sets the race fields and the three tracks and leaves the other results alone.
// Text before "race " and after the last track is ignored.
bool DecodeRace(const std::string& text, PlayResult& r) {
    PlayResult got;
    const size_t at = text.find("race ");
    if (at == std::string::npos) return false;
    // Steps over the five characters of "race ".
    Reader in{text.c_str() + at + 5};
    long raced = 0, replacements = 0;
    double furthest = 0.0, atFinish = 0.0;
    // The chain stops at the first bad field, so later ones are not read from a wrong position.
    if (!in.Long(raced, 0, 1) || !in.Double(got.rivalFinishTime) || !in.Double(furthest) ||
        !in.Double(atFinish) || !in.Long(replacements, 0, 1'000'000) || !in.Word(got.heldBy) ||
        !GetTrack(in, got.path) || !GetTrack(in, got.rivalPath) || !GetTrack(in, got.strands))
        return false;
    r.rivalRaced = raced != 0;
    r.rivalFinishTime = got.rivalFinishTime;
    r.rivalFurthestZ = static_cast<float>(furthest);
    r.rivalZAtFinish = static_cast<float>(atFinish);
    r.rivalReplacements = static_cast<int>(replacements);
    r.heldBy = got.heldBy == "-" ? "" : got.heldBy;
    r.path = std::move(got.path);
    r.rivalPath = std::move(got.rivalPath);
    r.strands = std::move(got.strands);
    return true;
}

namespace {
// How far along the street `z` is, in whole per cent. With a start at 50 and a finish at 450, z
// 250 gives "50%". Places outside the street are held to 0% or 100%, and a length under 1 counts
// as 1, which avoids a division by zero.
std::string Share(float z, const LevelData& level) {
    const float share = (z - level.startZ) / std::max(1.0f, level.finishZ - level.startZ);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", 100.0 * std::clamp(share, 0.0f, 1.0f));
    return buf;
}
}  // namespace

// A negative rival time means that it had not crossed, which is a win for a player who finished.
// Equal times are not a win.
bool BeatsRival(const PlayResult& r) {
    return r.error.empty() && r.outcome == "finished" &&
           (r.rivalFinishTime < 0.0 || r.rivalFinishTime > r.finishTime);
}

// Gives "-" without a race, "48.2 s" for a rival that crossed, and "- (73%)" for one that did not.
std::string RivalTime(const PlayResult& r, const LevelData& level) {
    if (!r.rivalRaced) return "-";
    char buf[32];
    if (r.rivalFinishTime >= 0.0) {
        std::snprintf(buf, sizeof buf, "%.1f s", r.rivalFinishTime);
        return buf;
    }
    // Prefers where the rival was when the player crossed, since it may have run on afterwards;
    // its furthest point serves when the player did not cross.
    return "- (" + Share(r.rivalZAtFinish >= 0.0f ? r.rivalZAtFinish : r.rivalFurthestZ, level) +
           ")";
}

// The order of the tests decides the wording: an error first, then a loss with a known time, then
// a game that stood still, and only then the plain outcomes.
std::string PassiveRace(const PlayResult& r, const LevelData& level) {
    if (!r.error.empty()) return "error";
    char buf[64];
    if (r.outcome == "lost" && r.rivalFinishTime >= 0.0) {
        std::snprintf(buf, sizeof buf, "lost at %.1f s", r.rivalFinishTime);
        return buf;
    }
    if (!r.heldBy.empty()) {
        // snprintf cuts a long panel name to fit the buffer instead of writing past it.
        std::snprintf(buf, sizeof buf, "held at %.0f s by %s", r.gameTime, r.heldBy.c_str());
        return buf;
    }
    if (r.outcome == "finished" || !r.rivalRaced) return r.outcome;
    // Out of time, wherever in its round of falls and retries the passive player was.
    std::snprintf(buf, sizeof buf, "undecided at %.0f s (rival ", r.gameTime);
    return buf + Share(r.rivalFurthestZ, level) + ")";
}

// --- drawing -----------------------------------------------------------------------------

Rgba Picture::At(int x, int y) const {
    // Points outside give a default colour instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

namespace {

// The map's colours: each kind of piece has its own, the same in every view and the legend.
constexpr Rgba kPaper{250, 250, 247, 255}, kSky{232, 239, 246, 255}, kInk{30, 30, 40, 255},
    kFaint{120, 120, 130, 255}, kRoad{95, 95, 100, 255}, kStreet{214, 214, 210, 255},
    kLeftFill{110, 145, 205, 120}, kLeftRoof{35, 75, 160, 255}, kRightFill{205, 150, 105, 120},
    kRightRoof{150, 75, 25, 255}, kGap{255, 205, 140, 150}, kBreaker{150, 70, 205, 70},
    kBreakerLine{130, 50, 190, 255}, kCoin{245, 195, 0, 255}, kCoinEdge{130, 95, 0, 255},
    kSpring{25, 150, 60, 255}, kCapsule{0, 165, 205, 255}, kQuestion{205, 0, 190, 255},
    kHazard{215, 25, 25, 255}, kHazardGhost{215, 25, 25, 90}, kStart{0, 135, 0, 255},
    kDance{255, 95, 175, 255}, kPlayer{15, 15, 50, 255}, kRival{255, 95, 0, 255},
    kFall{225, 0, 0, 255}, kStrand{120, 120, 140, 255}, kWhite{255, 255, 255, 255};

Rgba WithAlpha(Rgba c, uint8_t a) {
    c.a = a;
    return c;
}

// A picture being drawn, in pixels with y growing downward. The shapes all end in Blend, which
// applies the clip, so they may be given coordinates far outside the picture. Pixels stay opaque:
// Blend mixes the three colours and does not touch the fourth byte.
class Canvas {
  public:
    Canvas(int w, int h, Rgba fill) {
        pic_.width = w;
        pic_.height = h;
        // The size is multiplied as size_t, so a large picture does not overflow an int.
        pic_.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (size_t i = 0; i < pic_.rgba.size(); i += 4) {
            pic_.rgba[i] = fill.r;
            pic_.rgba[i + 1] = fill.g;
            pic_.rgba[i + 2] = fill.b;
            pic_.rgba[i + 3] = 255;
        }
        // The clip starts empty, so nothing could be drawn without this; it needs the width and
        // height set above.
        NoClip();
    }
    // The right and bottom edges are exclusive. Cutting to the picture here is what lets Blend
    // index the buffer after testing the clip alone.
    void Clip(int x0, int y0, int x1, int y1) {
        cx0_ = std::max(0, x0);
        cy0_ = std::max(0, y0);
        cx1_ = std::min(pic_.width, x1);
        cy1_ = std::min(pic_.height, y1);
    }
    void NoClip() { Clip(0, 0, pic_.width, pic_.height); }

    void Blend(int x, int y, Rgba c) {
        if (x < cx0_ || y < cy0_ || x >= cx1_ || y >= cy1_) return;
        uint8_t* p = &pic_.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pic_.width) +
                                 static_cast<size_t>(x)) *
                                4];
        // Integer mixing by alpha: 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) / 255 =
        // 150. Alpha 255 replaces the old value and 0 keeps it.
        const int a = c.a, keep = 255 - a;
        p[0] = static_cast<uint8_t>((c.r * a + p[0] * keep) / 255);
        p[1] = static_cast<uint8_t>((c.g * a + p[1] * keep) / 255);
        p[2] = static_cast<uint8_t>((c.b * a + p[2] * keep) / 255);
    }
    // A rectangle in pixels, at least one pixel each way.
    void Fill(float x0, float y0, float x1, float y1, Rgba c) {
        // The corners may come in any order, which the view from above relies on. Both edges are
        // rounded the same way, so two rectangles sharing an edge meet without a seam or an
        // overlap, unless one is widened below.
        int ix0 = static_cast<int>(std::lround(std::min(x0, x1)));
        int ix1 = static_cast<int>(std::lround(std::max(x0, x1)));
        int iy0 = static_cast<int>(std::lround(std::min(y0, y1)));
        int iy1 = static_cast<int>(std::lround(std::max(y0, y1)));
        // Edges at 10.2 and 10.4 both round to 10 and would draw nothing; this makes it the pixel
        // from 10 to 11. It is done before clipping, so a thin shape outside the clip is not
        // pulled into it.
        if (ix1 <= ix0) ix1 = ix0 + 1;
        if (iy1 <= iy0) iy1 = iy0 + 1;
        ix0 = std::max(ix0, cx0_);
        iy0 = std::max(iy0, cy0_);
        ix1 = std::min(ix1, cx1_);
        iy1 = std::min(iy1, cy1_);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) Blend(x, y, c);
    }
    // Expects y0 above y1 and x0 left of x1, since the one-pixel sides are laid inward from them.
    // The sides overlap in the corners, so a translucent colour comes out stronger there.
    void Frame(float x0, float y0, float x1, float y1, Rgba c) {
        Fill(x0, y0, x1, y0 + 1, c);
        Fill(x0, y1 - 1, x1, y1, c);
        Fill(x0, y0, x0 + 1, y1, c);
        Fill(x1 - 1, y0, x1, y1, c);
    }
    // Pixels whose centre lies within `r` of (cx, cy), and beyond `inner`.
    void Disc(float cx, float cy, float r, Rgba c, float inner = -1.0f) {
        const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(cy + r) + 1;
        const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(cx + r) + 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx;
                const float dy = static_cast<float>(y) + 0.5f - cy;
                const float d2 = dx * dx + dy * dy;
                // The extra 0.25 keeps tiny discs visible: with a radius of 0.5 on a pixel corner,
                // the four pixels around it have a squared distance of 0.5, just within 0.25 +
                // 0.25. A negative `inner` means no hole.
                if (d2 <= r * r + 0.25f && (inner < 0.0f || d2 >= inner * inner)) Blend(x, y, c);
            }
    }
    // A width larger than the radius makes the inner radius negative, and so draws a full disc.
    void Ring(float cx, float cy, float r, float w, Rgba c) { Disc(cx, cy, r, c, r - w); }
    // A line `w` pixels wide; with `dash`, dashes and spaces of that length. Opaque colours
    // only (stamps overlap).
    void Line(float x0, float y0, float x1, float y1, float w, Rgba c, float dash = 0.0f,
              float* run = nullptr) {
        const float len = std::hypot(x1 - x0, y1 - y0);
        // Two stamps per pixel of length, so that slanted lines have no holes. A line of no length
        // still gets its stamps.
        const int steps = std::max(1, static_cast<int>(len * 2.0f));
        float walked = run ? *run : 0.0f;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float d = walked + t * len;
            // With a dash of 4, distances 0 to 4 are drawn, 4 to 8 skipped, and so on.
            if (dash > 0.0f && std::fmod(d, 2.0f * dash) >= dash) continue;
            const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            if (w <= 1.0f)
                Blend(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c);
            else
                Fill(x - w * 0.5f, y - w * 0.5f, x + w * 0.5f, y + w * 0.5f, c);
        }
        // Passing the same `run` to the next segment carries the dash pattern on where this one
        // stopped.
        if (run) *run = walked + len;
    }
    // Moves the pixels out, so this must be the last use of the canvas; drawing afterwards would
    // index an empty buffer.
    Picture Take() { return std::move(pic_); }
    int width() const { return pic_.width; }
    int height() const { return pic_.height; }

  private:
    Picture pic_;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
};

// The words on the maps, in the interface's DejaVu face.
class MapText {
  public:
    // Built at the first call, so the fonts are read once per program. Draw reuses one bitmap
    // buffer, so the object is not for several threads at a time.
    static MapText& Get() {
        static MapText text;
        return text;
    }
    // Ask this, not error(), whether words can be drawn: error() keeps the first folder's failure
    // even when the second one worked.
    bool ready() const { return regular_.loaded() && bold_.loaded(); }
    const std::string& error() const { return error_; }

    // Draws `s` (ASCII) with its baseline at `y`; returns its width in pixels.
    float Draw(Canvas* canvas, float x, float y, const std::string& s, float px, Rgba c,
               bool bold = false) {
        // A null canvas means measure only, which is how Width gets the same advances and kerning
        // as the drawing. Without the font the width is 0 and nothing is drawn.
        const UiFont& font = bold ? bold_ : regular_;
        if (!font.loaded()) return 0.0f;
        const float scale = font.ScaleForEm(px);
        float pen = x;
        int previous = -1;
        for (char ch : s) {
            // Through unsigned char, so that a char above 127 does not become a negative code
            // where char is signed.
            const int glyph = font.GlyphIndex(static_cast<unsigned char>(ch));
            if (previous >= 0) pen += static_cast<float>(font.Kerning(previous, glyph)) * scale;
            if (canvas) {
                int w = 0, h = 0, xoff = 0, yoff = 0;
                font.Rasterize(glyph, scale, bitmap_, w, h, xoff, yoff);
                // The pen stays a fraction and only the glyph's place is rounded, so rounding
                // errors do not add up along a line.
                const int left = static_cast<int>(std::lround(pen)) + xoff;
                const int top = static_cast<int>(std::lround(y)) + yoff;
                // The glyph's bitmap holds coverage from 0 to 255, which scales the colour's alpha
                // and gives smooth edges; pixels without coverage are skipped.
                for (int j = 0; j < h; ++j)
                    for (int i = 0; i < w; ++i)
                        if (const uint8_t cover = bitmap_[static_cast<size_t>(j * w + i)])
                            canvas->Blend(left + i, top + j,
                                          WithAlpha(c, static_cast<uint8_t>(c.a * cover / 255)));
            }
            pen += static_cast<float>(font.Advance(glyph)) * scale;
            previous = glyph;
        }
        return pen - x;
    }
    float Width(const std::string& s, float px, bool bold = false) {
        return Draw(nullptr, 0.0f, 0.0f, s, px, kInk, bold);
    }

  private:
    MapText() {
        namespace fs = std::filesystem;
        // Beside the program (the build copies them there), or where Debian keeps them.
        for (const std::string& dir : {UiGlyphCache::DefaultFontDirectory(),
                                       std::string("/usr/share/fonts/truetype/dejavu")}) {
            std::string e1, e2;
            // Both faces must come from the same folder. If one is missing, the next folder is
            // tried for both.
            if (regular_.Load((fs::path(dir) / "DejaVuSans.ttf").string(), e1) &&
                bold_.Load((fs::path(dir) / "DejaVuSans-Bold.ttf").string(), e2))
                return;
            // Only the first folder's failure is kept. An empty `e1` means that the regular face
            // loaded and the bold one was at fault.
            if (error_.empty()) error_ = e1.empty() ? e2 : e1;
        }
    }
    UiFont regular_, bold_;
    std::string error_;
    std::vector<uint8_t> bitmap_;
};

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One view of a stretch of street: world z across, and a world value up the panel (the
// height in the side view; across the street in the view from above, the left side at the
// top as a spider running toward the finish sees it).
struct Panel {
    float left = 0, top = 0, width = 0, height = 0;
    float z0 = 0, z1 = 1;  // world z at the left and the right edge
    float v0 = 0, v1 = 1;  // the world value at the bottom and at the top edge
    // With the left edge at 70, a width of 1600 and z from -50 to 750, z 150 lies at 70 + 200 /
    // 800 * 1600 = 470.
    float X(float z) const { return left + (z - z0) / (z1 - z0) * width; }
    // `v1` is at the top whichever of the two is larger. From above, v0 is 12 and v1 is -12, so
    // -12 gives 0 / -24, the top, and 12 gives -24 / -24, the bottom.
    float Y(float v) const { return top + (v1 - v) / (v1 - v0) * height; }
    float PerZ() const { return width / (z1 - z0); }
    // The absolute value is for the view from above, where v1 is smaller than v0; sizes must stay
    // positive.
    float PerV() const { return height / std::abs(v1 - v0); }
    // Stays in force until NoClip, so a view that calls this has to lift it before captions are
    // drawn outside the panel.
    void ClipTo(Canvas& c) const {
        c.Clip(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
               static_cast<int>(top + height));
    }
};

// How big the marks are: the full map's, or the sheet's.
struct Style {
    float icon = 1.0f;  // scale of the pickups' and the start's marks
    float path = 2.0f;  // the player's line, in pixels
    bool ticks = true;  // tutorial markers, travel ghosts, strands
};

struct Span {
    float z0, z1;
};

// Where neither side has a building, from the start to the finish.
std::vector<Span> Gaps(const LevelData& level) {
    // The same sweep over sorted starts as Uncovered, but roofs of all heights count as held here,
    // so a street under a roof that CheckRules finds too low is not shown as a gap. Buildings at 0
    // to 100 and 80 to 160, with the next at 200, leave the gap 160 to 200.
    std::vector<Span> held;
    for (const BuildingDef& b : level.buildings) held.push_back({b.z, b.z + b.depth});
    std::sort(held.begin(), held.end(), [](const Span& a, const Span& b) { return a.z0 < b.z0; });
    std::vector<Span> open;
    float reached = level.startZ;
    for (const Span& s : held) {
        if (s.z0 > reached && reached < level.finishZ)
            open.push_back({reached, std::min(s.z0, level.finishZ)});
        reached = std::max(reached, s.z1);
    }
    if (reached < level.finishZ) open.push_back({reached, level.finishZ});
    return open;
}

std::vector<Vec3> Coins(const LevelData& level) {
    std::vector<Vec3> at;
    for (const CoinDef& c : level.coins) at.push_back(c.at);
    for (const CoinRowDef& r : level.coinRows) {
        // Rows go through CoinArcPoint as well, so rows and arcs share one rule for spacing.
        CoinArcDef straight;  // a row is an arc that does not bend
        straight.from = r.from;
        straight.to = r.to;
        straight.bend = 0.0f;
        straight.count = r.count;
        // A count of zero or less still gives one point.
        for (int i = 0; i < std::max(r.count, 1); ++i) at.push_back(CoinArcPoint(straight, i));
    }
    for (const CoinArcDef& a : level.coinArcs)
        for (int i = 0; i < std::max(a.count, 1); ++i) at.push_back(CoinArcPoint(a, i));
    return at;
}

// The lower bounds keep the ring and its hub visible at the sheet's small scale.
void SawMark(Canvas& cv, float x, float y, float r, Rgba col) {
    cv.Ring(x, y, r, std::max(1.5f, r * 0.4f), col);
    cv.Disc(x, y, std::max(1.0f, r * 0.2f), col);
}
void MineMark(Canvas& cv, float x, float y, float r, Rgba col) {
    cv.Disc(x, y, r * 0.75f, col);
    for (int k = 0; k < 8; ++k) {  // the spikes
        // An eighth of a full turn, pi / 4 radians, for each spike.
        const float a = static_cast<float>(k) * 0.785398f;
        cv.Line(x, y, x + std::cos(a) * r, y + std::sin(a) * r, 1.0f, col);
    }
}

// The hurting volume of a hazard around `c`, in one view: `across` picks the view from
// above (x) over the side view (y).
void HazardShape(Canvas& cv, const Panel& p, const HazardDef& h, Vec3 c, bool across, Rgba col,
                 bool outline) {
    const float z = p.X(c.z), v = p.Y(across ? c.x : c.y);
    if (h.kind == HazardKind::SpikeBar) {
        // A bar is as long as its span across the street, which shows only from above; from the
        // side its height follows from its size. Along the street it is at least 3 pixels wide.
        const float halfZ = std::max(1.5f, 0.5f * h.size * p.PerZ());
        const float halfV = across ? 0.5f * h.span * p.PerV() : 0.8f * h.size * p.PerV();
        if (outline)
            cv.Frame(z - halfZ, v - halfV, z + halfZ, v + halfV, col);
        else
            cv.Fill(z - halfZ, v - halfV, z + halfZ, v + halfV, col);
        return;
    }
    // Scaled by PerZ in both directions, so a round hazard stays round where the two scales
    // differ, as they do from above. A mine of size 2 at 2 pixels per unit gets a radius of 1.2 *
    // 2 * 2 = 4.8 pixels.
    const float radius =
        std::max(2.0f, (h.kind == HazardKind::Mine ? 1.2f : 1.0f) * h.size * p.PerZ());
    if (outline)
        cv.Ring(z, v, radius, 1.0f, col);
    else if (h.kind == HazardKind::Saw)
        SawMark(cv, z, v, radius, col);
    else
        MineMark(cv, z, v, radius, col);
}

Vec3 Travel(const HazardDef& h) {
    // A saw without a travel of its own moves 4 units up and down; for the other kinds no travel
    // means standing still. Saws are therefore always counted as moving in the map's figures.
    if (h.kind == HazardKind::Saw && h.travel == Vec3(0.0f)) return {0.0f, 4.0f, 0.0f};
    return h.travel;
}

void Hazard(Canvas& cv, const Panel& p, const HazardDef& h, bool across, const Style& st) {
    const Vec3 t = Travel(h);
    if (t != Vec3(0.0f)) {  // its sweep, and where it turns
        // The travel is taken to both sides of the resting place, so the sweep is twice its
        // length. The sweep is drawn first and the hazard itself on top of it.
        const Vec3 a = h.at - t, b = h.at + t;
        const float va = across ? a.x : a.y, vb = across ? b.x : b.y;
        if (st.ticks) {
            HazardShape(cv, p, h, a, across, kHazardGhost, true);
            HazardShape(cv, p, h, b, across, kHazardGhost, true);
        }
        cv.Line(p.X(a.z), p.Y(va), p.X(b.z), p.Y(vb), 1.0f, kHazard, 3.0f);
    }
    HazardShape(cv, p, h, h.at, across, kHazard, false);
}

// The marks of the pickups; also drawn by the legend.
void CoinMark(Canvas& cv, float x, float y, float s) {
    // The dark disc comes first and the smaller bright one over it, which leaves a dark rim.
    cv.Disc(x, y, 2.6f * s, kCoinEdge);
    cv.Disc(x, y, 1.8f * s, kCoin);
}
void SpringMark(Canvas& cv, float x, float y, float s) {
    const float w = 4.0f * s, h = 5.0f * s;
    for (int k = 0; k < 4; ++k) {  // a zigzag standing up
        // Each of the four turns is half of `h` tall, so the zigzag fills y + h up to y - h.
        const float y0 = y + h - static_cast<float>(k) * h * 0.5f;
        cv.Line(x - w, y0, x + w, y0 - h * 0.25f, 1.6f * s, kSpring);
        cv.Line(x + w, y0 - h * 0.25f, x - w, y0 - h * 0.5f, 1.6f * s, kSpring);
    }
}
void CapsuleMark(Canvas& cv, float x, float y, float s) {
    const float r = 3.0f * s;
    // Two round ends joined by a rectangle, with a white seam in the middle.
    cv.Disc(x - r, y, r, kCapsule);
    cv.Disc(x + r, y, r, kCapsule);
    cv.Fill(x - r, y - r, x + r, y + r + 1.0f, kCapsule);
    cv.Fill(x - 0.5f, y - r + 1.0f, x + 0.5f, y + r, kWhite);
}
void QuestionMark(Canvas& cv, float x, float y, float s) {
    cv.Disc(x, y, 5.5f * s, kQuestion);
    // On the sheet, at half scale, the sign would be too small to read, so the disc stands alone.
    if (s >= 0.9f) {
        MapText& text = MapText::Get();
        const float px = 9.0f * s;
        // Half the width to the left centres the sign across; the baseline goes a little below the
        // centre because letters stand on it.
        text.Draw(&cv, x - text.Width("?", px, true) * 0.5f, y + px * 0.36f, "?", px, kWhite, true);
    }
}
void StartMark(Canvas& cv, float x, float ground, float top, float s) {
    // `ground` and `top` are pixel rows, so `top` is the smaller number.
    cv.Fill(x - 0.5f, ground, x + 1.5f, top, kStart);
    // Rows half a pixel apart, each 1.4 pixels shorter than the last, make a pennant: at scale 1
    // seven rows run from 10 pixels down to 1.6.
    for (int k = 0; k < static_cast<int>(7 * s); ++k)  // the flag
        cv.Fill(x + 1.5f, top + static_cast<float>(k) * 0.5f, x + 1.5f + 10.0f * s - k * 1.4f,
                top + static_cast<float>(k) * 0.5f + 1.0f, kStart);
}
void FinishMark(Canvas& cv, float x, float ground, float top, float cell) {
    // Two columns of squares with opposite colours. The last row is cut at the ground, and nothing
    // is drawn when `top` is not above it. `cell` must be positive or the loop would not end.
    for (int k = 0; top + static_cast<float>(k) * cell < ground; ++k) {
        const float y = top + static_cast<float>(k) * cell;
        cv.Fill(x - cell, y, x, std::min(ground, y + cell), k % 2 ? kInk : kWhite);
        cv.Fill(x, y, x + cell, std::min(ground, y + cell), k % 2 ? kWhite : kInk);
    }
}
void StrandMark(Canvas& cv, float x, float y) {
    cv.Disc(x, y, 2.5f, kPlayer);
    cv.Disc(x, y, 1.2f, kWhite);
}
void FallMark(Canvas& cv, float x, float y, float s) {
    const float r = 4.0f * s;
    cv.Line(x - r, y - r, x + r, y + r, 2.0f * s, kFall);
    cv.Line(x - r, y + r, x + r, y - r, 2.0f * s, kFall);
}

// A path, a polyline per life; where a life ended short of the finish, an X.
void PathLines(Canvas& cv, const Panel& p, const Track& t, bool across, float w, Rgba c, float dash,
               bool falls, float finishZ, float s) {
    for (size_t i = 0; i < t.lives.size(); ++i) {
        const std::vector<Vec3>& life = t.lives[i];
        // One dash pattern per life. The segments are only a tenth of a second long, so restarting
        // the pattern at each would make a dashed path look solid.
        float run = 0.0f;
        for (size_t k = 1; k < life.size(); ++k) {
            const Vec3 a = life[k - 1], b = life[k];
            cv.Line(p.X(a.z), p.Y(across ? a.x : a.y), p.X(b.z), p.Y(across ? b.x : b.y), w, c,
                    dash, &run);
        }
        // Any life whose last point is short of the finish gets the X, including one that the end
        // of the play cut off. A life of one point has no line but can still have its X.
        if (falls && !life.empty() && life.back().z < finishZ) {
            const Vec3 e = life.back();
            FallMark(cv, p.X(e.z), p.Y(across ? e.x : e.y), s);
        }
    }
}

// The stretches with no ceiling to hold: breakers and the gaps between buildings.
void NoCeilings(Canvas& cv, const Panel& p, const LevelData& level, float from, float to) {
    // `from` is the upper pixel row and `to` the lower one. Gaps are filled first, so a breaker
    // over a gap shows its colour and hatching on top.
    for (const Span& g : Gaps(level)) cv.Fill(p.X(g.z0), from, p.X(g.z1), to, kGap);
    for (const BreakerStretchDef& b : level.breakers) {
        const float x0 = p.X(b.fromZ), x1 = p.X(b.toZ);
        cv.Fill(x0, from, x1, to, kBreaker);
        // The strokes rise at 45 degrees. Starting one panel height left of the stretch makes them
        // reach its upper left corner too.
        for (float x = x0 - (to - from); x < x1; x += 7.0f) {  // hatched
            // Cuts a stroke to the stretch and shifts its rows to match. With x0 at 100 and rows 0
            // to 50, the stroke from x 57 starts at 100, row 50 - 43 = 7, and ends at 107, row 0.
            const float a0 = std::max(x, x0), a1 = std::min(x + (to - from), x1);
            if (a1 > a0) cv.Line(a0, to - (a0 - x), a1, to - (a1 - x), 1.0f, kBreakerLine);
        }
    }
}

// Paints from back to front: sky, open stretches, buildings, marks, then strands and paths, so a
// path is not hidden by a piece. It draws the whole level each time and leaves it to the clip to
// keep the panel's part.
void SideView(Canvas& cv, const Panel& p, const LevelData& level, const MapPlay& play,
              const Style& st) {
    p.ClipTo(cv);
    const float ground = p.Y(0.0f), sky = p.top;
    cv.Fill(p.left, p.top, p.left + p.width, p.top + p.height, kSky);
    NoCeilings(cv, p, level, sky, ground);
    for (const BuildingDef& b : level.buildings)
        cv.Fill(p.X(b.z), p.Y(b.height), p.X(b.z + b.depth), ground,
                b.side < 0 ? kLeftFill : kRightFill);
    // Roofs get a pass of their own after all the walls, so that the translucent wall of one
    // building does not tint the roof line of another.
    for (const BuildingDef& b : level.buildings)  // the roofs: what a throw fixes to
        cv.Fill(p.X(b.z), p.Y(b.height) - 1.0f, p.X(b.z + b.depth), p.Y(b.height) + 1.0f,
                b.side < 0 ? kLeftRoof : kRightRoof);
    if (st.ticks)
        for (const TutorialMarkerDef& t : level.tutorials)
            cv.Line(p.X(t.z), sky, p.X(t.z), ground, 1.0f, kFaint, 2.0f);
    cv.Fill(p.left, ground, p.left + p.width, ground + 3.0f * st.icon, kRoad);
    StartMark(cv, p.X(level.startZ), ground, p.Y(level.startY + 8.0f), st.icon);
    cv.Fill(p.X(level.startZ) - 4.0f * st.icon, p.Y(level.startY) + 2.0f,
            p.X(level.startZ) + 4.0f * st.icon, p.Y(level.startY) + 4.0f, kStart);  // the ledge
    FinishMark(cv, p.X(level.finishZ), ground, p.Y(level.finishHeight), 3.0f * st.icon);
    cv.Fill(p.X(level.danceZ - 2.0f), p.Y(8.0f), p.X(level.danceZ + 2.0f), ground, kDance);

    for (const Vec3& c : Coins(level)) CoinMark(cv, p.X(c.z), p.Y(c.y), st.icon);
    for (const PickupDef& c : level.coilSprings) SpringMark(cv, p.X(c.at.z), p.Y(c.at.y), st.icon);
    for (const PickupDef& c : level.flyCapsules) CapsuleMark(cv, p.X(c.at.z), p.Y(c.at.y), st.icon);
    for (const QuestionMarkDef& q : level.questionMarks)
        QuestionMark(cv, p.X(q.at.z), p.Y(q.at.y), st.icon);
    for (const HazardDef& h : level.hazards) Hazard(cv, p, h, false, st);

    if (play.result && st.ticks)  // the strands that fixed, and where
        for (const std::vector<Vec3>& s : play.result->strands.lives)
            if (s.size() == 2) {
                cv.Line(p.X(s[0].z), p.Y(s[0].y), p.X(s[1].z), p.Y(s[1].y), 1.0f, kStrand);
                StrandMark(cv, p.X(s[1].z), p.Y(s[1].y));
            }
    if (play.result) {
        // The rival goes first, so where the two paths meet the player's line is on top.
        PathLines(cv, p, play.result->rivalPath, false, 1.5f, kRival, 4.0f, false, level.finishZ,
                  st.icon);
        PathLines(cv, p, play.result->path, false, st.path, kPlayer, 0.0f, true, level.finishZ,
                  st.icon);
    }
    cv.NoClip();
}

// Across the street, from the building faces out to here.
constexpr float kAcross = 12.0f;

// The same painting order as the side view, with x in place of the height. The left side of the
// street has negative x and lies at the top.
void AboveView(Canvas& cv, const Panel& p, const LevelData& level, const MapPlay& play,
               const Style& st) {
    p.ClipTo(cv);
    const float face = StreetShape::kFaceX;
    cv.Fill(p.left, p.top, p.left + p.width, p.top + p.height, kPaper);
    cv.Fill(p.left, p.Y(-face), p.left + p.width, p.Y(face), kStreet);
    NoCeilings(cv, p, level, p.Y(-face), p.Y(face));
    for (const BuildingDef& b : level.buildings) {
        // Taller buildings darker: the roof heights at a glance.
        const float t = std::clamp((b.height - 30.0f) / 60.0f, 0.0f, 1.0f);
        // A roof at 30 or lower gets alpha 70, one at 60 gets 145, and from 90 up it is 220.
        const Rgba fill =
            WithAlpha(b.side < 0 ? kLeftRoof : kRightRoof, static_cast<uint8_t>(70 + 150 * t));
        // A wide building may reach past the panel's edge; the clip cuts it there.
        const float out = b.side < 0 ? -face - b.width : face + b.width;
        const float in = b.side < 0 ? -face : face;
        // Paper goes under the translucent fill first, so the shade depends on this building's
        // height alone and not on what was drawn there before.
        cv.Fill(p.X(b.z), p.Y(in), p.X(b.z + b.depth), p.Y(out), kPaper);
        cv.Fill(p.X(b.z), p.Y(in), p.X(b.z + b.depth), p.Y(out), fill);
        // Frame needs the upper edge first, and which of `in` and `out` is higher depends on the
        // side.
        cv.Frame(p.X(b.z), std::min(p.Y(in), p.Y(out)), p.X(b.z + b.depth) + 1.0f,
                 std::max(p.Y(in), p.Y(out)) + 1.0f, b.side < 0 ? kLeftRoof : kRightRoof);
    }
    float run = 0.0f;
    cv.Line(p.left, p.Y(0.0f), p.left + p.width, p.Y(0.0f), 1.0f, kFaint, 6.0f, &run);
    cv.Fill(p.X(level.startZ) - 0.5f, p.Y(-face), p.X(level.startZ) + 1.5f, p.Y(face), kStart);
    FinishMark(cv, p.X(level.finishZ), p.Y(face), p.Y(-face), 3.0f * st.icon);
    cv.Fill(p.X(level.danceZ - 2.0f), p.Y(-face), p.X(level.danceZ + 2.0f), p.Y(face), kDance);

    for (const Vec3& c : Coins(level)) CoinMark(cv, p.X(c.z), p.Y(c.x), st.icon);
    for (const PickupDef& c : level.coilSprings) SpringMark(cv, p.X(c.at.z), p.Y(c.at.x), st.icon);
    for (const PickupDef& c : level.flyCapsules) CapsuleMark(cv, p.X(c.at.z), p.Y(c.at.x), st.icon);
    for (const QuestionMarkDef& q : level.questionMarks)
        QuestionMark(cv, p.X(q.at.z), p.Y(q.at.x), st.icon);
    for (const HazardDef& h : level.hazards) Hazard(cv, p, h, true, st);
    if (play.result) {
        PathLines(cv, p, play.result->rivalPath, true, 1.5f, kRival, 4.0f, false, level.finishZ,
                  st.icon);
        PathLines(cv, p, play.result->path, true, st.path, kPlayer, 0.0f, true, level.finishZ,
                  st.icon);
    }
    cv.NoClip();
}

// The top of the height scale: the tallest roof or the start, plus some air, rounded up to tens. A
// tallest roof of 63 gives 73 and so 80. The result lies between 50 and 200.
float TopOf(const LevelData& level) {
    float top = std::max(40.0f, level.startY + 10.0f);
    for (const BuildingDef& b : level.buildings) top = std::max(top, b.height);
    return std::min(200.0f, std::ceil((top + 10.0f) / 10.0f) * 10.0f);
}

const char* BandName(int city) {
    return city == 0 ? "day" : city == 1 ? "evening" : "night";
}

std::string Seconds(double t) {
    return Fixed(t, 1) + " s";
}

// What the play shows, in a sentence.
std::string PlayLine(const LevelData& level, int index, const MapPlay& play) {
    const PlayResult* r = play.result;
    // A map can be drawn without a play, so the result may be null and has to be tested before it
    // is read.
    if (!r) return "No play: the map shows the level file only.";
    std::string line = "Path (black): " + play.player + " as " + play.who + " (its " +
                       std::to_string(r->strands.lives.size()) + " strands that fixed in grey), ";
    // An error comes before the outcome, since a play that could not be run has no time or place
    // worth telling.
    if (!r->error.empty())
        line += "no run (" + r->error + ")";
    else if (r->outcome == "finished")
        line += "finished in " + Seconds(r->finishTime);
    else
        line += r->outcome + " at z " + Fixed(r->furthestZ, 0);
    line += ", " + std::to_string(r->failures) + (r->failures == 1 ? " fall" : " falls") +
            " (red X), " + std::to_string(r->coinsTaken) + " of " +
            std::to_string(level.CoinCount()) + " coins. ";
    if (index < 1 || !r->rivalRaced) return line + "No rival in this level.";
    line += "Rival (orange, dashed): ";
    // Three cases in falling order of knowledge: its own finish time, its place when the player
    // crossed, or how far it came in all.
    if (r->rivalFinishTime >= 0.0)
        line += "crossed the finish at " + Seconds(r->rivalFinishTime);
    else if (r->rivalZAtFinish >= 0.0f)
        line += "had come to z " + Fixed(r->rivalZAtFinish, 0) + " when the player crossed it";
    else
        line += "had come to z " + Fixed(r->rivalFurthestZ, 0) + " when the play ended";
    if (r->rivalReplacements > 0)
        line += ", fell " + std::to_string(r->rivalReplacements) + "x and started again";
    return line + ".";
}

// The legend: a mark and its meaning, in a row that wraps.
void Legend(Canvas& cv, float left, float top, float right) {
    MapText& text = MapText::Get();
    float x = left, y = top + 14.0f;
    // Measures the label before drawing, so an item that would pass the right edge moves whole to
    // the next line. `x` and `y` are shared by reference and move on with each call, so the order
    // of the calls is the order in the legend.
    auto item = [&](const std::string& label, auto&& mark) {
        const float w = 26.0f + text.Width(label, 13.0f) + 22.0f;
        if (x + w > right) {
            x = left;
            y += 24.0f;
        }
        // The mark gets a centre 4 pixels above the baseline, which sets it level with the words.
        mark(x + 10.0f, y - 4.0f);
        text.Draw(&cv, x + 24.0f, y, label, 13.0f, kInk);
        x += w;
    };
    item("left roof",
         [&](float cx, float cy) { cv.Fill(cx - 9, cy - 1, cx + 9, cy + 2, kLeftRoof); });
    item("right roof",
         [&](float cx, float cy) { cv.Fill(cx - 9, cy - 1, cx + 9, cy + 2, kRightRoof); });
    item("gap (no building either side)",
         [&](float cx, float cy) { cv.Fill(cx - 9, cy - 7, cx + 9, cy + 7, kGap); });
    item("web-breaker stretch", [&](float cx, float cy) {
        cv.Fill(cx - 9, cy - 7, cx + 9, cy + 7, kBreaker);
        cv.Line(cx - 9, cy + 7, cx + 5, cy - 7, 1.0f, kBreakerLine);
    });
    item("coin", [&](float cx, float cy) { CoinMark(cv, cx, cy, 1.0f); });
    item("coil spring", [&](float cx, float cy) { SpringMark(cv, cx, cy, 1.0f); });
    item("fly capsule", [&](float cx, float cy) { CapsuleMark(cv, cx, cy, 1.0f); });
    item("question mark", [&](float cx, float cy) { QuestionMark(cv, cx, cy, 1.0f); });
    item("spike bar",
         [&](float cx, float cy) { cv.Fill(cx - 2, cy - 5, cx + 2, cy + 5, kHazard); });
    item("saw", [&](float cx, float cy) { SawMark(cv, cx, cy, 6.0f, kHazard); });
    item("mine", [&](float cx, float cy) { MineMark(cv, cx, cy, 6.0f, kHazard); });
    item("a moving hazard's travel", [&](float cx, float cy) {
        cv.Ring(cx - 7, cy, 4, 1, kHazardGhost);
        cv.Ring(cx + 7, cy, 4, 1, kHazardGhost);
        cv.Line(cx - 7, cy, cx + 7, cy, 1.0f, kHazard, 3.0f);
    });
    item("start", [&](float cx, float cy) { StartMark(cv, cx - 3, cy + 7, cy - 7, 1.0f); });
    item("finish line", [&](float cx, float cy) { FinishMark(cv, cx, cy + 7, cy - 8, 3.0f); });
    item("dance spot",
         [&](float cx, float cy) { cv.Fill(cx - 3, cy - 7, cx + 3, cy + 7, kDance); });
    item("tutorial marker",
         [&](float cx, float cy) { cv.Line(cx, cy - 8, cx, cy + 8, 1.0f, kFaint, 2.0f); });
    item("player's path",
         [&](float cx, float cy) { cv.Line(cx - 9, cy, cx + 9, cy, 2.0f, kPlayer); });
    item("a fall", [&](float cx, float cy) { FallMark(cv, cx, cy, 1.0f); });
    item("a strand as it fixed", [&](float cx, float cy) {
        cv.Line(cx - 9, cy + 6, cx + 6, cy - 5, 1.0f, kStrand);
        StrandMark(cv, cx + 6, cy - 5);
    });
    item("rival's path",
         [&](float cx, float cy) { cv.Line(cx - 9, cy, cx + 9, cy, 1.5f, kRival, 4.0f); });
}

// The full map's measures.
constexpr float kPerUnit = 2.0f;        // pixels per unit along the street and up
// At 2 pixels per unit a row is 1600 pixels wide, and the picture 1690 with its margins.
constexpr float kRowUnits = 800.0f;     // street per row
constexpr float kAcrossPerUnit = 3.5f;  // pixels per unit across the street, seen from above
constexpr float kMarginLeft = 70.0f, kMarginRight = 20.0f;

}  // namespace

bool MapFontReady(std::string& error) {
    MapText& text = MapText::Get();
    // `error` is written only on failure, so a message already in it survives success.
    if (!text.ready()) error = "cannot read the DejaVu font for the maps' words: " + text.error();
    return text.ready();
}

namespace {

// Where the rows of a level's map lie: the street from a little before the start to a little
// past the dance spot, `kRowUnits` a row, each row its side view over its view from above.
struct MapLayout {
    static constexpr float kHeader = 92.0f, kRuler = 22.0f, kRowGap = 26.0f, kLegend = 84.0f;
    // The constructor computes these in the order of declaration and later ones use earlier ones,
    // so the order must stay. With a start at 0 and a dance spot at 1500, z0 is floor(-30 / 50) *
    // 50 = -50 and z1 is 1530; 1580 units at 800 a row make two rows.
    float top, z0, z1, sideH, aboveH, rowH, width;
    int rows;
    explicit MapLayout(const LevelData& level)
        : top(TopOf(level)),
          z0(std::floor((level.startZ - 30.0f) / 50.0f) * 50.0f),
          z1(level.danceZ + 30.0f),
          sideH(top * kPerUnit),
          aboveH(2.0f * kAcross * kAcrossPerUnit),
          rowH(sideH + kRuler + aboveH + kRowGap),
          width(kMarginLeft + kRowUnits * kPerUnit + kMarginRight),
          rows(std::max(1, static_cast<int>(std::ceil((z1 - z0) / kRowUnits)))) {}
    // Must cover what DrawLevelMap places: the header's three lines of text, the rows, and the
    // legend.
    float Height() const { return kHeader + static_cast<float>(rows) * rowH + kLegend; }
    float RowFrom(int row) const { return z0 + static_cast<float>(row) * kRowUnits; }
    Panel Side(int row) const {
        // Filled by position in Panel's field order: left, top, width, height, z0, z1, v0, v1.
        return {kMarginLeft,
                kHeader + static_cast<float>(row) * rowH,
                kRowUnits * kPerUnit,
                sideH,
                RowFrom(row),
                RowFrom(row) + kRowUnits,
                0.0f,
                top};
    }
    Panel Above(int row) const {
        // The bottom value is the positive one, which puts the left side of the street at the top.
        return {kMarginLeft,
                kHeader + static_cast<float>(row) * rowH + sideH + kRuler,
                kRowUnits * kPerUnit,
                aboveH,
                RowFrom(row),
                RowFrom(row) + kRowUnits,
                kAcross,
                -kAcross};
    }
};

}  // namespace

// Finds the pixel for a place in the level from the same layout that DrawLevelMap uses, so the two
// agree. With z0 at -50, z 800 falls in the second row, which starts at 750, and x is 70 + 50 /
// 800 * 1600 = 170.
bool MapLocate(const LevelData& level, float z, float value, bool above, int& x, int& y) {
    const MapLayout at(level);
    // The last row usually runs on past z1, and places there are still on the map. On this return
    // x and y are left unset.
    if (z < at.z0 || z >= at.RowFrom(at.rows)) return false;
    // The minimum guards against rounding right at the end of the last row.
    const int row = std::min(at.rows - 1, static_cast<int>((z - at.z0) / kRowUnits));
    const Panel p = above ? at.Above(row) : at.Side(row);
    x = static_cast<int>(std::floor(p.X(z)));
    y = static_cast<int>(std::floor(p.Y(value)));
    // A value above or below the panel gives false, although x and y have been written by then.
    return y >= p.top && y < p.top + p.height;
}

// Lays out the header, then for each row the two views, their frames and their scales, and the
// legend last. The views set a clip and lift it again, which is why the labels in the margins can
// follow them.
Picture DrawLevelMap(const LevelData& level, int index, const MapPlay& play) {
    MapText& text = MapText::Get();
    const MapLayout at(level);
    const float top = at.top, width = at.width, sideH = at.sideH;
    Canvas cv(static_cast<int>(width), static_cast<int>(at.Height()), kPaper);
    // People count levels from 1 and files from 0: index 4 gives "Level 5" and "level04.json".
    const std::string title = "Level " + std::to_string(index + 1) + "   (level" +
                              (index < 10 ? "0" : "") + std::to_string(index) + ".json, city " +
                              std::to_string(level.city) + ": " + BandName(level.city) + ")";
    text.Draw(&cv, kMarginLeft, 30.0f, title, 22.0f, kInk, true);
    int hazards = static_cast<int>(level.hazards.size()), moving = 0;
    // Asks Travel() and not the field itself, so saws with the built-in movement are counted.
    for (const HazardDef& h : level.hazards) moving += Travel(h) != Vec3(0.0f) ? 1 : 0;
    auto many = [](size_t n, const char* one, const char* more) {
        return std::to_string(n) + " " + (n == 1 ? one : more);
    };
    const std::string figures =
        Fixed(level.finishZ - level.startZ, 0) + " units from start to finish; " +
        many(level.buildings.size(), "building", "buildings") + ", " +
        many(Gaps(level).size(), "gap", "gaps") + ", " +
        many(level.breakers.size(), "web-breaker stretch", "web-breaker stretches") + ", " +
        many(static_cast<size_t>(level.CoinCount()), "coin", "coins") + ", " +
        many(level.coilSprings.size(), "coil spring", "coil springs") + ", " +
        many(level.flyCapsules.size(), "fly capsule", "fly capsules") + ", " +
        many(level.questionMarks.size(), "question mark", "question marks") + ", " +
        many(static_cast<size_t>(hazards), "hazard", "hazards") + " (" + std::to_string(moving) +
        " moving).";
    text.Draw(&cv, kMarginLeft, 54.0f, figures, 14.0f, kInk);
    text.Draw(&cv, kMarginLeft, 76.0f, PlayLine(level, index, play), 14.0f, kInk);

    const Style style;
    for (int row = 0; row < at.rows; ++row) {
        const Panel side = at.Side(row), above = at.Above(row);
        const float from = side.z0, to = side.z1;
        // Each row is given the whole level; pieces belonging to other rows fall outside the clip.
        SideView(cv, side, level, play, style);
        AboveView(cv, above, level, play, style);
        cv.Frame(side.left - 1, side.top - 1, side.left + side.width + 1,
                 side.top + side.height + 1, kFaint);
        cv.Frame(above.left - 1, above.top - 1, above.left + above.width + 1,
                 above.top + above.height + 1, kFaint);
        // Heights on the left, z along the ruler, the sides of the view from above.
        for (float h = 0.0f; h <= top; h += 20.0f) {
            // A height mark every 20 units, with its number set to end just left of the tick.
            const std::string n = Fixed(h, 0);
            cv.Fill(kMarginLeft - 5, side.Y(h), kMarginLeft - 1, side.Y(h) + 1, kFaint);
            text.Draw(&cv, kMarginLeft - 8 - text.Width(n, 11.0f), side.Y(h) + 4.0f, n, 11.0f,
                      kFaint);
        }
        text.Draw(&cv, 6.0f, side.top + 14.0f, "side", 12.0f, kInk, true);
        text.Draw(&cv, 6.0f, side.top + 28.0f, "height", 11.0f, kFaint);
        text.Draw(&cv, 6.0f, above.top + 12.0f, "left", 11.0f, kLeftRoof, true);
        text.Draw(&cv, 6.0f, above.top + above.height * 0.5f + 4.0f, "above", 12.0f, kInk, true);
        text.Draw(&cv, 6.0f, above.top + above.height - 3.0f, "right", 11.0f, kRightRoof, true);
        // Starts at the first multiple of 50 at or after the row's left edge, so the marks do not
        // depend on where a row begins.
        for (float z = std::ceil(from / 50.0f) * 50.0f; z <= to; z += 50.0f) {
            const float x = side.X(z);
            // The absolute value makes places before z 0 work alike. The test allows up to 1
            // instead of asking for exactly 0, to bear rounding.
            const bool major = std::fmod(std::abs(z), 100.0f) < 1.0f;
            cv.Fill(x, side.top + sideH + 1, x + 1, side.top + sideH + (major ? 7.0f : 4.0f),
                    kFaint);
            if (major) {
                const std::string n = Fixed(z, 0);
                text.Draw(&cv, x - text.Width(n, 11.0f) * 0.5f, side.top + sideH + 18.0f, n, 11.0f,
                          kFaint);
            }
        }
    }
    // Starts 8 pixels up in the gap that the last row leaves below itself.
    Legend(cv, kMarginLeft, MapLayout::kHeader + static_cast<float>(at.rows) * at.rowH - 8.0f,
           width - kMarginRight);
    return cv.Take();
}

// Goes over the levels twice: first for the longest street, the tallest scale and the fullest
// column, which fix the size of the picture, then to draw. Entries without a level are skipped
// both times.
Picture DrawSheet(const std::vector<SheetEntry>& levels) {
    MapText& text = MapText::Get();
    // One scale for every level, so that their lengths and heights compare.
    float longest = 100.0f, top = 40.0f;
    int most[3] = {0, 0, 0};
    for (const SheetEntry& e : levels) {
        if (!e.level) continue;
        // The street with 20 units to spare at each end. A start at 0 and a dance spot at 1500
        // give 1540 units, or 385 pixels at this scale.
        longest = std::max(longest, e.level->danceZ + 20.0f - (e.level->startZ - 20.0f));
        top = std::max(top, TopOf(*e.level));
        // The clamp keeps a wrong city number inside the array. The drawing pass clamps in the
        // same way, so a column gets no more levels than were counted for it.
        ++most[std::clamp(e.level->city, 0, 2)];
    }
    const float perZ = 0.25f, perY = 1.2f, gap = 24.0f, header = 72.0f, label = 16.0f;
    const float colW = longest * perZ, sideH = top * perY, stripH = label + sideH + 14.0f;
    // At least one row, so a sheet without levels still has room for its titles.
    const int rows = std::max({most[0], most[1], most[2], 1});
    Canvas cv(static_cast<int>(gap + 3 * (colW + gap)),
              static_cast<int>(header + rows * stripH + 8), kPaper);
    text.Draw(
        &cv, gap, 28.0f,
        "The story levels, side view, one scale (a pixel for 4 units along the street); black: "
        "the player's path (the caption of each level's own map says whose), orange: the rival",
        16.0f, kInk, true);
    for (int city = 0; city < 3; ++city)
        text.Draw(&cv, gap + static_cast<float>(city) * (colW + gap), header - 12.0f,
                  "City " + std::to_string(city) + " (" + BandName(city) + ")", 15.0f, kInk, true);
    int placed[3] = {0, 0, 0};
    Style style;
    style.icon = 0.5f;
    style.path = 1.0f;
    // Leaves out strands, tutorial lines and the ghosts of moving hazards, which would run
    // together at this size.
    style.ticks = false;
    for (const SheetEntry& e : levels) {
        if (!e.level) continue;
        const LevelData& level = *e.level;
        const int city = std::clamp(level.city, 0, 2);
        const float x = gap + static_cast<float>(city) * (colW + gap);
        // Takes the column's next free place and moves it on, so levels stand in the order they
        // are given.
        const float y = header + static_cast<float>(placed[city]++) * stripH;
        const float z0 = level.startZ - 20.0f;
        // The right edge is `longest` units after the left one for every level, so a shorter level
        // leaves empty street instead of being stretched.
        Panel side{x, y + label, colW, sideH, z0, z0 + colW / perZ, 0.0f, top};
        std::string name = "Level " + std::to_string(e.index + 1) + "  (city " +
                           std::to_string(level.city) + ", " +
                           Fixed(level.finishZ - level.startZ, 0) + " units";
        if (e.play.result && e.play.result->outcome == "finished")
            name += ", " + e.play.who + " " + Seconds(e.play.result->finishTime);
        if (e.play.result && e.play.result->rivalRaced) {
            const PlayResult& r = *e.play.result;
            // The same choice as in RivalTime: a finish time if there is one, else how far it was
            // when the player crossed, else its furthest point.
            name += r.rivalFinishTime >= 0.0
                        ? ", rival " + Seconds(r.rivalFinishTime)
                        : ", rival at " +
                              Share(r.rivalZAtFinish >= 0.0f ? r.rivalZAtFinish : r.rivalFurthestZ,
                                    level);
        }
        text.Draw(&cv, x, y + label - 4.0f, name + ")", 12.0f, kInk);
        SideView(cv, side, level, e.play, style);
        cv.Frame(side.left - 1, side.top - 1, side.left + side.width + 1,
                 side.top + side.height + 4, kFaint);
    }
    return cv.Take();
}

// Lets a caller find out before a long run whether its pictures can be saved.
bool MapFolderReady(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing folder is no error for create_directories, so the right to write is asked
    // separately. errno is used for the message only when `ec` is clear, which means that it was
    // access() that failed.
    if (!ec && access(dir.c_str(), W_OK) == 0) return true;
    error = "cannot write in " + dir + " (" + (ec ? ec.message() : std::strerror(errno)) + ")";
    return false;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
    // Catches a default picture, and one whose pixels have been moved out but whose size remains.
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.empty()) {
        error = "nothing to write to " + path;
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A failure here does not stop the attempt: the write below then fails as well, and its
    // message includes this reason.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The maps are opaque: three channels, packed as tight as the writer goes (the maps
    // live in the repository).
    std::vector<uint8_t> rgb(picture.rgba.size() / 4 * 3);
    // Copies three bytes of every four, so two pixels of 8 bytes become 6.
    for (size_t i = 0, j = 0; i < picture.rgba.size(); i += 4, j += 3)
        for (size_t c = 0; c < 3; ++c) rgb[j + c] = picture.rgba[i + c];
    // The level is a global of the image writer, so it is put back after the call for other users
    // of it. Two threads writing at once would disturb each other's setting.
    const int level = stbi_write_png_compression_level;
    stbi_write_png_compression_level = 9;
    // The last argument is the length of a row in bytes; rows follow each other without padding.
    // The result is 0 on failure.
    const int wrote = stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(),
                                     picture.width * 3);
    stbi_write_png_compression_level = level;
    if (!wrote) {
        error = "cannot write " + path + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    return true;
}

}  // namespace sky::levelcheck
