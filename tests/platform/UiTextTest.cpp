// UTF-8 decoding, and how texts become glyph quads (with the fonts the build copies).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Utf8.h"

namespace sky::test {

namespace {

// Short form for the tables of expected code points below.
constexpr char32_t R = kReplacementChar;

class UiText : public ::testing::Test {
  protected:
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    GameObject& canvas = ui::CreateCanvas(engine, "C", 0).gameObject();

    // Centres the rectangle on the screen. With the default size it covers x from 560 to 1360 and
    // y from 440 to 640 on the 1920x1080 reference.
    Text& Label(const std::string& s, TextAnchor align = TextAnchor::MiddleCenter,
                Vec2 size = Vec2(800, 200)) {
        RectTransform& r = ui::CreateRect(canvas, "T", Vec2(0.5f), Vec2(0), size);
        return ui::AddText(r.gameObject(), s, 40, Vec4(1), align);
    }
    // Builds the draw list anew on each call, so a change to a label shows without running a
    // frame. The quads are copied, so an earlier result can be compared with a later one.
    std::vector<UiQuad> Glyphs() {
        std::vector<UiQuad> out;
        for (const UiQuad& q : ui.BuildDrawList().quads)
            if (q.kind == UiQuadKind::Glyph) out.push_back(q);
        return out;
    }
};

}  // namespace

TEST(Utf8, DecodesWellFormedAndReplacesIllFormedParts) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string want;
    };
    // Each longest run of bytes that could still begin a character is replaced once. E2 82 is a
    // proper start that was cut off, so it gives one replacement; C0 can never start a character,
    // so C0 AF gives two. Some literals are split because a hex escape would swallow a following
    // letter such as b, and the string with the nul is given its length because it would otherwise
    // end there.
    const Case cases[] = {
        {"ascii", "Level 5", U"Level 5"},
        {"two bytes", "D\xC3\xA9j\xC3\xA0", U"D\u00E9j\u00E0"},
        {"three bytes",
         "\xE2\x82\xAC"
         "100",
         U"\u20AC100"},
        {"four bytes", "\xF0\x9F\x98\x80!", U"\U0001F600!"},
        {"empty", "", U""},
        {"stray continuation",
         "a\x80"
         "b",
         {U'a', R, U'b'}},
        {"byte that never starts", "\xFF\xFE", {R, R}},
        {"truncated at the end", "ok\xE2\x82", {U'o', U'k', R}},
        {"truncated before ascii",
         "\xE2\x82"
         "A",
         {R, U'A'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lead then lead", "\xC3\xC3\xA9", {R, U'\u00E9'}},
        {"nul inside", std::string("a\0b", 3), {U'a', U'\0', U'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.want);
    }
}

TEST_F(UiText, EveryCharacterBecomesOneGlyphQuadAndBadBytesShowTheReplacement) {
    // Seven bytes, four quads: the counts must follow decoded characters, not bytes.
    Text& t = Label("A\xC3\xA9\xE2\x82\xAC\xFF");  // A, é, €, a bad byte
    const auto glyphs = Glyphs();
    // An assertion that stops the test, because the fourth glyph is read by index further down.
    ASSERT_EQ(glyphs.size(), 4u);
    // The texture position tells glyphs apart, so four different ones show that no two characters
    // share a picture and that é and € didn't fall back to the replacement.
    std::set<std::pair<float, float>> distinct;
    for (const UiQuad& q : glyphs) distinct.insert({q.uv[0].x, q.uv[0].y});
    EXPECT_EQ(distinct.size(), 4u);
    // The bad byte draws the very glyph that U+FFFD draws.
    const UiQuad bad = glyphs[3];
    // These three bytes are U+FFFD itself in UTF-8. Equal opposite corners mean the same area of
    // the atlas.
    t.text = "\xEF\xBF\xBD";
    const auto replacement = Glyphs();
    ASSERT_EQ(replacement.size(), 1u);
    EXPECT_EQ(replacement[0].uv[0], bad.uv[0]);
    EXPECT_EQ(replacement[0].uv[2], bad.uv[2]);
    // Spaces take room but draw nothing; an empty or switched-off label draws nothing.
    t.text = "a b";
    EXPECT_EQ(Glyphs().size(), 2u);
    t.text = "";
    EXPECT_TRUE(Glyphs().empty());
    // Gives the label visible text again, so the empty result below is due to the switch and not
    // to the text.
    t.text = "abc";
    t.SetEnabled(false);
    EXPECT_TRUE(Glyphs().empty());
}

TEST_F(UiText, AlignmentPlacesTheLineInItsRectangle) {
    struct Case {
        TextAnchor align;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 1, 1},
        {TextAnchor::LowerRight, 2, 2}, {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::MiddleLeft, 0, 1},
    };
    // The rectangle: 800 x 200 in the middle of the 1920 x 1080 screen.
    const float left = 560, right = 1360, top = 440, bottom = 640;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Engine e;
        UiSystem& sys = e.AddSubsystem(std::make_unique<UiSystem>(e));
        GameObject& cv = ui::CreateCanvas(e, "C", 0).gameObject();
        RectTransform& r = ui::CreateRect(cv, "T", Vec2(0.5f), Vec2(0), Vec2(800, 200));
        ui::AddText(r.gameObject(), "Hello", 40, Vec4(1), c.align);
        Vec2 mn(1e9f), mx(-1e9f);
        for (const UiQuad& q : sys.BuildDrawList().quads)
            for (const Vec2& p : q.pos) {
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
        ASSERT_LT(mn.x, mx.x);
        // The limits are loose because they measure the drawn glyphs, not the line: letters have
        // some space beside them, and more above and below, hence the wider vertical tolerance.
        const float w = mx.x - mn.x;
        if (c.column == 0) {
            EXPECT_NEAR(mn.x, left, 6.0f);
        }
        if (c.column == 1) {
            EXPECT_NEAR((mn.x + mx.x) * 0.5f, (left + right) * 0.5f, 6.0f);
        }
        if (c.column == 2) {
            EXPECT_NEAR(mx.x, right, 6.0f);
        }
        EXPECT_GT(w, 60.0f);
        EXPECT_LT(w, 200.0f);
        if (c.row == 0) {
            EXPECT_NEAR(mn.y, top, 14.0f);
        }
        if (c.row == 1) {
            EXPECT_NEAR((mn.y + mx.y) * 0.5f, (top + bottom) * 0.5f, 10.0f);
        }
        if (c.row == 2) {
            EXPECT_NEAR(mx.y, bottom, 14.0f);
        }
        // Upright text sits on whole pixels.
        for (const UiQuad& q : sys.BuildDrawList().quads) {
            EXPECT_FLOAT_EQ(q.pos[0].x, std::round(q.pos[0].x));
            EXPECT_FLOAT_EQ(q.pos[0].y, std::round(q.pos[0].y));
        }
    }
}

TEST_F(UiText, LinesBreakAtNewlinesAndWrapBetweenWords) {
    Text& t = Label("one two three four five six seven", TextAnchor::UpperLeft, Vec2(300, 400));
    // Lines are 47 pixels apart at this size; glyph tops within a line differ by less.
    const auto rows = [&] {
        std::vector<float> tops;
        for (const UiQuad& q : Glyphs()) tops.push_back(q.pos[0].y);
        std::sort(tops.begin(), tops.end());
        size_t n = tops.empty() ? 0 : 1;
        for (size_t i = 1; i < tops.size(); ++i) n += tops[i] - tops[i - 1] > 25.0f;
        return n;
    };
    EXPECT_EQ(rows(), 1u);  // no wrap: one long line past the edge
    t.wrap = true;
    EXPECT_GE(rows(), 3u);
    for (const UiQuad& q : Glyphs())
        EXPECT_LE(q.pos[1].x, 960 + 150 + 1.0f);  // within the right edge
    t.wrap = false;
    // Wrapping is off here, so the break can come from the newline alone.
    t.text = "first\nsecond";
    EXPECT_EQ(rows(), 2u);
    // One word longer than the line is left whole.
    t.wrap = true;
    t.text = "Supercalifragilistic";
    EXPECT_EQ(rows(), 1u);
}

TEST_F(UiText, TextScalesWithTheScreenAndStaysTexelForTexel) {
    Label("Wg");
    // Returns the height of the tallest glyph on a screen of the given size and checks on the way
    // that each glyph is drawn without stretching.
    const auto size = [&](int w, int h) {
        ui.SetScreenSize(w, h);
        float height = 0;
        for (const UiQuad& q : Glyphs()) {
            height = std::max(height, q.pos[2].y - q.pos[0].y);
            // Drawn at the size it was rasterized: quad size equals texel size.
            const float texels = (q.uv[2].y - q.uv[0].y) * 2048.0f;
            EXPECT_NEAR(q.pos[2].y - q.pos[0].y, texels, 0.01f);
        }
        return height;
    };
    const float big = size(1920, 1080);
    const float small = size(844, 390);
    // Expects about 0.361, the ratio of the screen heights. The tolerance is wide because small
    // glyphs have whole-texel heights, where one texel is a large share.
    EXPECT_NEAR(small / big, 390.0f / 1080.0f, 0.08f);
}

TEST_F(UiText, MissingFontsDrawNoTextAndSayWhy) {
    std::vector<std::string> errors;
    // Catches error lines for the length of the test and keeps the former sink so it can be put
    // back.
    LogSink old = SetLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    ui.SetFontDirectory("/nonexistent/fonts");
    Label("Level 1");
    RectTransform& r = ui::CreateRect(canvas, "I", Vec2(0.5f), Vec2(0), Vec2(10));
    ui::AddImage(r.gameObject(), UiSprite::Circle, Vec4(1));
    const UiDrawList& list = ui.BuildDrawList();
    // A second build, to show that the failure isn't logged again.
    ui.BuildDrawList();
    // Restored before the assertions, since a failing one leaves the test at once and the sink
    // would go on pointing at a list that no longer exists.
    SetLogSink(old);
    ASSERT_EQ(list.quads.size(), 1u);  // the image still draws
    EXPECT_EQ(list.quads[0].kind, UiQuadKind::Sprite);
    ASSERT_EQ(errors.size(), 1u);  // said once, not every frame
    EXPECT_NE(errors[0].find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos);
}

TEST_F(UiText, AFullAtlasIsEmptiedAndRefilledWithThisFramesGlyphs) {
    // Many sizes of many characters fill the glyph area; the frame still draws them all.
    Text& t = Label("");
    std::string all;
    // Runs over the 94 visible ASCII characters. The space is left out because it draws no quad,
    // and the count is compared with the length of the string.
    for (char c = '!'; c <= '~'; ++c) all += c;
    size_t drawn = 0;
    for (int i = 0; i < 12; ++i) {
        // Sizes run from 120 to 197 in steps of 7. Glyphs are rasterized at the size they are
        // drawn, so each step needs 94 new ones and the older ones just take up room.
        t.fontSize = 120 + i * 7;
        t.text = all;
        drawn = Glyphs().size();
        EXPECT_EQ(drawn, all.size()) << "size " << t.fontSize;
    }
    // Makes sure the atlas really overflowed. If it had held everything, the counts above would
    // say nothing about refilling.
    EXPECT_GE(ui.atlas().glyphGeneration(), 1u);  // it did fill up and start afresh
}

}  // namespace sky::test
