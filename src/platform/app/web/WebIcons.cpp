// skyswing_icons: the installed page's icons, drawn at build time by the interface's own
// sprite art (the power button's white ring and red face) over the street's sky, with a web
// strand up to the top edge. Run under node by the page's build:
//
//     node skyswing_icons.js OUT_DIR SIZE...     writes OUT_DIR/icon-SIZE.png for each SIZE
//
// The button fills the middle 60 % only, inside the circle that a phone's launcher keeps of a
// "maskable" icon, and the sky runs to every edge, so the same picture serves both purposes.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dev/SandboxHud.h"
#include "look/StreetLook.h"
#include "platform/ui/UiAtlas.h"

namespace {

// The power button's face colour (the sandbox HUD's kPower).
constexpr float kPowerFace[3] = {0.90f, 0.27f, 0.25f};

struct Rgb {
    float r, g, b;
};

// Lays a sprite drawn in a cell of `size` texels over `image` at (x0, y0), tinted.
void Blend(std::vector<Rgb>& image, int width, sky::UiSprite sprite, int x0, int y0, int size,
           Rgb tint, float alpha) {
    std::vector<uint8_t> cell(static_cast<size_t>(size) * size * 2);
    sky::DrawSpriteArt(sprite, cell.data(), size * 2, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t* t = &cell[(static_cast<size_t>(y) * size + x) * 2];
            const float lum = t[0] / 255.0f, a = alpha * t[1] / 255.0f;
            Rgb& p = image[static_cast<size_t>(y0 + y) * width + (x0 + x)];
            p.r += (tint.r * lum - p.r) * a;
            p.g += (tint.g * lum - p.g) * a;
            p.b += (tint.b * lum - p.b) * a;
        }
    }
}

bool WriteIcon(const std::string& path, int size) {
    const Rgb sky{sky::StreetLook::kSky[0], sky::StreetLook::kSky[1], sky::StreetLook::kSky[2]};
    std::vector<Rgb> image(static_cast<size_t>(size) * size, sky);
    // A little darker towards the bottom, as the sky looks over the street.
    for (int y = 0; y < size; ++y) {
        const float k = 1.0f - 0.18f * static_cast<float>(y) / static_cast<float>(size);
        for (int x = 0; x < size; ++x) {
            Rgb& p = image[static_cast<size_t>(y) * size + x];
            p = {p.r * k, p.g * k, p.b * k};
        }
    }
    // The strand: from the top edge, a little right of the middle, down to the button.
    const float cx = size * 0.5f, cy = size * 0.56f, top = size * 0.62f;
    const float half = std::max(1.0f, size * 0.012f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float ax = top, ay = 0.0f, bx = cx, by = cy;
            const float t = std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) /
                                           ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)),
                                       0.0f, 1.0f);
            const float d = std::hypot(px - (ax + (bx - ax) * t), py - (ay + (by - ay) * t)) - half;
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            Rgb& p = image[static_cast<size_t>(y) * size + x];
            p = {p.r + (1.0f - p.r) * a, p.g + (1.0f - p.g) * a, p.b + (1.0f - p.b) * a};
        }
    }
    // The button, its ring and its face inset as the HUD lays them out.
    using L = sky::SandboxHudLayout;
    const int button = static_cast<int>(std::lround(size * 0.6f));
    const int bx = static_cast<int>(std::lround(cx - button / 2.0f));
    const int by = static_cast<int>(std::lround(cy - button / 2.0f));
    Blend(image, size, sky::UiSprite::Ring, bx, by, button, {1.0f, 1.0f, 1.0f}, 0.95f);
    const int inset = static_cast<int>(std::lround(button * L::kPowerRing / L::kPowerSize));
    Blend(image, size, sky::UiSprite::Circle, bx + inset, by + inset, button - 2 * inset,
          {kPowerFace[0], kPowerFace[1], kPowerFace[2]}, 1.0f);

    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < image.size(); ++i) {
        const auto byte = [](float v) {
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        rgba[i * 4 + 0] = byte(image[i].r);
        rgba[i * 4 + 1] = byte(image[i].g);
        rgba[i * 4 + 2] = byte(image[i].b);
        rgba[i * 4 + 3] = 255;
    }
    return stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: skyswing_icons OUT_DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 4096) {
            std::fprintf(stderr, "skyswing_icons: %s is not an icon size (16 to 4096)\n", argv[i]);
            return 2;
        }
        const std::string path = std::string(argv[1]) + "/icon-" + argv[i] + ".png";
        if (!WriteIcon(path, size)) {
            std::fprintf(stderr, "skyswing_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
