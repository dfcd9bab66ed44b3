/*
 * Turns fixed colour tables into lit materials, one suit and one joint list per character. The
 * lists run in parallel, so one index picks both halves of an outfit.
 */
#include "look/SpiderOutfits.h"

#include <array>
#include <string>

namespace sky {
namespace {

// The tables fill this by position, so the suit colour must come first.
struct Pair {
    Vec4 body, joint;
};

void FillOne(const char* who, const std::array<Pair, kOutfitsPerCharacter>& pairs,
             std::vector<MaterialRef>& body, std::vector<MaterialRef>& joint) {
    // Clearing first makes a repeated fill replace the outfits instead of appending to them.
    body.clear();
    joint.clear();
    for (size_t i = 0; i < pairs.size(); ++i) {
        // For "polis" and index 0 the materials are named "polis0Suit" and "polis0Joint".
        const std::string n = std::string(who) + std::to_string(i);
        body.push_back(Material::Make(n + "Suit", ShaderKind::Lit, pairs[i].body));
        joint.push_back(Material::Make(n + "Joint", ShaderKind::Lit, pairs[i].joint));
    }
}

}  // namespace

void SpiderOutfits::Fill(CustomChar& c) {
    // Row order sets the outfit index; more rows than kOutfitsPerCharacter will not compile.
    FillOne("polis",
            {{{Rgb(205, 30, 40), Rgb(30, 60, 170)},
              {Rgb(30, 30, 36), Rgb(220, 30, 40)},
              {Rgb(240, 240, 245), Rgb(210, 30, 40)},
              {Rgb(40, 80, 200), Rgb(240, 200, 40)},
              {Rgb(30, 140, 80), Rgb(20, 20, 25)},
              {Rgb(150, 40, 190), Rgb(250, 150, 30)}}},
            c.polisAM, c.polisJM);
    FillOne("ghost",
            {{{Rgb(235, 235, 240), Rgb(40, 40, 48)},
              {Rgb(245, 245, 250), Rgb(240, 90, 160)},
              {Rgb(160, 165, 175), Rgb(30, 200, 220)},
              {Rgb(40, 40, 48), Rgb(240, 240, 245)},
              {Rgb(200, 230, 250), Rgb(60, 90, 160)},
              {Rgb(250, 220, 230), Rgb(120, 40, 90)}}},
            c.ghostAM, c.ghostJM);
    // The last row's joints reuse the first row's suit gold.
    FillOne("light",
            {{{Rgb(245, 190, 30), Rgb(40, 40, 45)},
              {Rgb(250, 120, 20), Rgb(250, 240, 200)},
              {Rgb(60, 220, 240), Rgb(20, 60, 120)},
              {Rgb(250, 250, 120), Rgb(230, 60, 40)},
              {Rgb(120, 250, 120), Rgb(30, 90, 40)},
              {Rgb(255, 255, 255), Rgb(245, 190, 30)}}},
            c.lightAM, c.lightJM);
}

}  // namespace sky
