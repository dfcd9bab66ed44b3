// Checks a screenshot of the sandbox street taken mid-swing: the 16:9 picture centred with
// black bars beside it (on a window of another shape), the sky at its top, the road ahead
// low in it, many colours, the spider where the play camera puts it, and its strand running
// up from it, and the HUD over the picture: the power button and the two toggles.
// Usage: render_smoke_check FILE.png [WIDTH HEIGHT]   (the window's size; 1280 720)
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "dev/SandboxHud.h"
#include "dev/SandboxLook.h"
#include "dev/SandboxStreet.h"
#include "look/StreetLook.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace {
int failures = 0;
void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: render_smoke_check FILE.png [WIDTH HEIGHT]\n");
        return 2;
    }
    const int wantW = argc == 4 ? std::atoi(argv[2]) : 1280;
    const int wantH = argc == 4 ? std::atoi(argv[3]) : 720;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
    if (!px) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int shotW = w, shotH = h;
    const auto pixel = [&](int x, int y) {
        const unsigned char* p =
            px + (static_cast<size_t>(y) * static_cast<size_t>(shotW) + static_cast<size_t>(x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    std::printf("window: %d x %d\n", shotW, shotH);
    Check(shotW == wantW && shotH == wantH, "the screenshot has the window's size");

    // The picture: the largest 16:9 rectangle in the middle, as the renderer rounds it. Every
    // check below is made in its own coordinates (w, h).
    const bool tall = shotW * 9 < shotH * 16;
    const int picW = tall ? shotW : static_cast<int>(std::lround(shotH * 16.0 / 9.0));
    const int picH = tall ? static_cast<int>(std::lround(shotW * 9.0 / 16.0)) : shotH;
    const int left = (shotW - picW) / 2, top = (shotH - picH) / 2;
    int barPixels = 0, barBlack = 0;
    for (int y = 0; y < shotH; y += 2)
        for (int x = 0; x < shotW; x += 2) {
            if (x >= left - 1 && x <= left + picW && y >= top - 1 && y <= top + picH) continue;
            ++barPixels;
            const auto c = pixel(x, y);
            barBlack += c[0] <= 8 && c[1] <= 8 && c[2] <= 8;
        }
    std::printf("picture: %d x %d at (%d, %d); bars: %d of %d pixels black\n", picW, picH, left,
                top, barBlack, barPixels);
    Check(barBlack == barPixels, "the bars beside the picture are black (nothing drawn on them)");
    w = picW;
    h = picH;
    const auto at = [&](int x, int y) { return pixel(left + x, top + y); };

    // The sky: the street's tall row stands on the left, so a good share of the top rows,
    // not all of them, is the camera's background colour.
    int skyLike = 0, total = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < w; ++x, ++total) {
            const auto c = at(x, y);
            bool near = true;
            for (int k = 0; k < 3; ++k)
                near &=
                    std::abs(c[static_cast<size_t>(k)] -
                             static_cast<int>(std::lround(sky::StreetLook::kSky[k] * 255))) <= 6;
            skyLike += near;
        }
    std::printf("sky: %d of %d top pixels\n", skyLike, total);
    Check(skyLike > total * 3 / 10, "the top rows show the sky colour");

    std::set<int> colours;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const auto c = at(x, y);
            colours.insert((c[0] << 16) | (c[1] << 8) | c[2]);
        }
    std::printf("colours: %zu\n", colours.size());
    // Flat-lit boxes under fog: a street shows well over a thousand, a blank or broken frame
    // a handful.
    Check(colours.size() > 1000, "the picture has enough distinct colours (not blank or broken)");

    // The spider: the play camera only moves with it, so it always lands at the same place.
    sky::Engine engine;
    sky::GameObject& camObj = engine.CreateObject("cam");
    using Look = sky::StreetLook;
    camObj.transform.SetEulerAngles(sky::Vec3(Look::kPlayPitch, Look::kPlayYaw, 0));
    const sky::Vec3 offset(Look::kPlayOffset[0], Look::kPlayOffset[1], Look::kPlayOffset[2]);
    camObj.transform.SetPosition(offset);
    auto& cam = camObj.AddComponent<sky::Camera>();
    cam.fieldOfView = Look::kPlayFieldOfView;
    const sky::Vec3 v = cam.WorldToViewportPoint(sky::Vec3(0), 16.0f / 9.0f);
    const int sx = static_cast<int>(v.x * static_cast<float>(w)),
              sy = static_cast<int>((1.0f - v.y) * static_cast<float>(h));
    // The road ahead: the street's middle 100 units on, at the ground under the spider's
    // flying height (it flies near the ledge it starts on), is dark, nearly grey asphalt.
    const sky::Vec3 ahead = cam.WorldToViewportPoint(
        sky::Vec3(0.5f, -sky::SandboxLayout{}.spiderStartY, 100.0f), 16.0f / 9.0f);
    const int rx = static_cast<int>(ahead.x * static_cast<float>(w)),
              ry = static_cast<int>((1.0f - ahead.y) * static_cast<float>(h));
    const int dx = w * 20 / 1280, dy = h * 40 / 720;
    int roadLike = 0;
    total = 0;
    for (int y = std::max(0, ry - dy); y < std::min(h, ry + dy); ++y)
        for (int x = std::max(0, rx - dx); x < std::min(w, rx + dx); ++x, ++total) {
            const auto c = at(x, y);
            const int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
            roadLike += hi - lo <= 32 && hi >= 30 && hi <= 140;  // a little blue with fog
        }
    std::printf("road expected at (%d, %d): %d of %d pixels\n", rx, ry, roadLike, total);
    Check(total > 0 && roadLike > total / 2, "the road ahead is where the camera puts it");

    // Sizes on the screen go with the picture's height (720 pixels at the window's default).
    const float k = static_cast<float>(h) / 720.0f;
    const int bx = static_cast<int>(50.0f * k), by = static_cast<int>(70.0f * k);
    int suit = 0, joints = 0;
    for (int y = std::max(0, sy - by); y < std::min(h, sy + by); ++y)
        for (int x = std::max(0, sx - bx); x < std::min(w, sx + bx); ++x) {
            const auto c = at(x, y);
            suit += c[0] > 110 && c[1] < 60 && c[2] < 70;
            joints += c[2] > 90 && c[0] < 60 && c[1] < 90;
        }
    std::printf("spider expected at (%d, %d): %d suit and %d joint pixels\n", sx, sy, suit, joints);
    Check(suit > 150.0f * k * k && joints > 20.0f * k * k,
          "the spider's suit and joints are where the camera puts it");

    // Its strand: a thin near-white line above it, up toward the ceiling.
    int strand = 0;
    const int above = static_cast<int>(80.0f * k), aside = static_cast<int>(120.0f * k);
    for (int y = 0; y < std::max(0, sy - above); ++y)
        for (int x = std::max(0, sx - aside); x < std::min(w, sx + aside); ++x) {
            const auto c = at(x, y);
            strand += c[0] > 225 && c[1] > 225 && c[2] > 225;
        }
    std::printf("strand: %d bright pixels above the spider\n", strand);
    Check(strand > 100.0f * k, "a strand runs up from the spider");

    // The HUD, laid out on the 1920x1080 reference and scaled to fit the picture. Counts
    // pixels on a ring around each control's centre, clear of its icon or caption.
    using L = sky::SandboxHudLayout;
    const float scale = std::min(static_cast<float>(w) / 1920.0f, static_cast<float>(h) / 1080.0f);
    const auto ring = [&](float cx, float cy, float r0, float r1, auto&& like) {
        int hit = 0, all = 0;
        for (int y = static_cast<int>(cy - r1); y <= static_cast<int>(cy + r1); ++y)
            for (int x = static_cast<int>(cx - r1); x <= static_cast<int>(cx + r1); ++x) {
                const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
                if (d < r0 || d > r1 || x < 0 || y < 0 || x >= w || y >= h) continue;
                ++all;
                hit += like(at(x, y));
            }
        return all > 0 ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
    };
    const float faceR = (L::kPowerSize / 2.0f - L::kPowerRing) * scale;
    const float red =
        ring(static_cast<float>(w) - L::kPowerFromRight * scale,
             static_cast<float>(h) - L::kPowerFromBottom * scale, faceR * 0.75f, faceR * 0.95f,
             [](auto c) { return c[0] > 190 && c[1] < 110 && c[2] < 110; });
    std::printf("power button: %.0f%% red on its face\n", red * 100.0f);
    Check(red > 0.8f, "the power button is drawn under the right thumb");
    for (float fromRight : {L::kSoundFromRight, L::kMusicFromRight}) {
        const float r = L::kToggleSize / 2.0f * scale;
        const float dark = ring(static_cast<float>(w) - fromRight * scale,
                                L::kTogglesFromTop * scale, r * 0.7f, r * 0.9f, [](auto c) {
                                    return std::max({c[0], c[1], c[2]}) < 100 && c[2] >= c[0];
                                });
        std::printf("toggle %.0f from the right: %.0f%% dark disc\n", fromRight, dark * 100.0f);
        Check(dark > 0.8f, "a sound or music toggle is drawn top right");
    }
    stbi_image_free(px);
    return failures == 0 ? 0 : 1;
}
