// Text: a UTF-8 label drawn in the object's rectangle with a DejaVu font.
//
// Lines break at '\n' and, with wrap, between words that would pass the right edge; text
// that does not fit runs past the rectangle rather than being cut. Bytes that are not valid
// UTF-8 show as the replacement character, and characters the font lacks as its empty box.
// Labels catch no pointers unless raycastTarget is set: a caption on a button lets the
// touch through to the button behind it.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace sky {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class UiFontFace { Regular, Bold, Count };

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    /// The em size in reference units.
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    UiFontFace font = UiFontFace::Regular;
    bool wrap = false;
    /// A multiple of the font's own line height.
    float lineSpacing = 1.0f;
    /// A copy drawn behind the text, offset in reference units (x right, y up); drawn when
    /// its alpha is above zero. Keeps labels legible over a bright sky.
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 shadowOffset{3.0f, -3.0f};
};

}  // namespace sky
