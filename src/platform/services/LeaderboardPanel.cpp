/*
 * Builds the whole leaderboard screen in one call: a canvas, a backdrop, a panel with its
 * headings, one row per board place, and the close button. The entries are copied into text as the
 * rows are made, so a score added later shows only when the screen is built again. The caller gets
 * the root, to remove the screen, and the close button; nothing is kept here between calls.
 */
#include "platform/services/LeaderboardPanel.h"

#include "platform/engine/GameObject.h"
#include "platform/services/LocalGamesService.h"
#include "platform/ui/UiFactory.h"

namespace sky::leaderboard_panel {

namespace {

const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kDim{0.70f, 0.76f, 0.88f, 1.0f};
const Vec4 kGold{1.0f, 0.80f, 0.16f, 1.0f};

Text& Cell(GameObject& row, const char* name, float x, float width, std::string text,
           const Vec4& color, TextAnchor align, UiFontFace face = UiFontFace::Regular) {
    // The anchor and pivot are both at the left middle, so x is the cell's left edge measured from
    // the row's left edge. The date cell, for example, runs from 560 to 970 in a row 1000 wide.
    RectTransform& r =
        ui::CreateRect(row, name, {0.0f, 0.5f}, {x, 0.0f}, {width, 56.0f}, {0.0f, 0.5f});
    return ui::AddText(r.gameObject(), std::move(text), 44.0f, color, align, face);
}

}  // namespace

Parts Build(Engine& engine, const std::vector<LeaderboardEntry>& board, const std::string& player,
            std::function<void()> onClose) {
    Canvas& canvas = ui::CreateCanvas(engine, "Leaderboard", kOrder);
    canvas.area = CanvasArea::Screen;
    canvas.ignoresBottomInset = true;
    // A persistent canvas outlives scene loads, so the screen stays until its root is removed.
    engine.MarkPersistent(canvas.gameObject());
    Parts parts;
    parts.root = &canvas.gameObject();

    GameObject& backdrop = ui::CreateStretched(canvas.gameObject(), "Backdrop").gameObject();
    ui::AddImage(backdrop, UiSprite::None, Vec4(0.02f, 0.03f, 0.07f, 0.85f));
    GameObject& panel =
        ui::CreateRect(backdrop, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {1180.0f, 1020.0f})
            .gameObject();
    ui::AddImage(panel, UiSprite::RoundedPanel, Vec4(0.12f, 0.16f, 0.28f, 0.98f)).cornerRadius =
        48.0f;

    RectTransform& star =
        ui::CreateRect(panel, "Star", {0.5f, 1.0f}, {-370.0f, -85.0f}, {84.0f, 84.0f});
    // The star is only decoration, so it is kept out of pointer hits.
    ui::AddImage(star.gameObject(), UiSprite::Star, kGold).raycastTarget = false;
    RectTransform& title =
        ui::CreateRect(panel, "Title", {0.5f, 1.0f}, {30.0f, -85.0f}, {700.0f, 100.0f});
    ui::AddText(title.gameObject(), "LEADERBOARD", 78.0f, kWhite, TextAnchor::MiddleCenter,
                UiFontFace::Bold);
    RectTransform& sub =
        ui::CreateRect(panel, "Player", {0.5f, 1.0f}, {0.0f, -165.0f}, {1000.0f, 60.0f});
    ui::AddText(sub.gameObject(),
                "Endless mode \xC2\xB7 best " + std::to_string(LocalGamesService::kBoardSize) +
                    " \xC2\xB7 signed in as " + player,
                38.0f, kDim);

    // All the places are drawn even when the board is shorter. Rows step down by 60 from -245, so
    // the tenth is centred at -785.
    for (int i = 0; i < LocalGamesService::kBoardSize; ++i) {
        GameObject& row =
            ui::CreateRect(panel, "Row" + std::to_string(i + 1), {0.5f, 1.0f},
                           {0.0f, -245.0f - 60.0f * static_cast<float>(i)}, {1000.0f, 58.0f})
                .gameObject();
        if (i % 2 == 0)
            ui::AddImage(row, UiSprite::None, Vec4(1.0f, 1.0f, 1.0f, 0.05f)).raycastTarget = false;
        // A place past the end of the board shows a dash and no date, and this test also guards
        // the indexing below.
        const bool filled = static_cast<size_t>(i) < board.size();
        // Gold needs a real score in first place; on an empty board the first row stays white.
        const Vec4 color = i == 0 && filled ? kGold : kWhite;
        Cell(row, "Place", 30.0f, 110.0f, std::to_string(i + 1) + ".", color,
             TextAnchor::MiddleLeft, UiFontFace::Bold);
        Cell(row, "Score", 150.0f, 330.0f,
             filled ? std::to_string(board[static_cast<size_t>(i)].score) : "\xE2\x80\x94", color,
             TextAnchor::MiddleRight, UiFontFace::Bold);
        Cell(row, "Date", 560.0f, 410.0f, filled ? board[static_cast<size_t>(i)].date : "", kDim,
             TextAnchor::MiddleRight);
    }

    Button& close = ui::CreateButton(panel, "Close", {0.5f, 0.0f}, {0.0f, 90.0f}, {380.0f, 110.0f},
                                     Vec4(0.25f, 0.62f, 0.95f, 1.0f), "CLOSE");
    close.AddListener(std::move(onClose));
    parts.close = &close;
    return parts;
}

}  // namespace sky::leaderboard_panel
