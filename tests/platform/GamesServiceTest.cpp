// The local games service: the top-10 board, its file (kept across runs, a damaged one kept
// aside), the completion callback that comes later, and the leaderboard screen; and the
// settings file with its defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/TempDir.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/AppSettings.h"
#include "platform/services/Device.h"
#include "platform/services/LocalGamesService.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace sky::test {

namespace {

// The damaged files below spell this name out in their JSON, so change them together.
constexpr const char* kBoard = "endless";

class FixedClock : public Device {
  public:
    // A fixed time makes stored dates predictable. The single-digit minute shows the zero padding,
    // and the seconds do not reach the stored text.
    LocalDateTime LocalNow() const override { return {2026, 12, 24, 18, 5, 9}; }
};

// One run of the game over a save directory. A second one built on the same directory stands for a
// restart. The engine takes ownership of the subsystems, so the raw pointers hold as long as it
// lives.
struct GamesRun {
    explicit GamesRun(const std::string& dir) {
        engine.AddSubsystem(std::make_unique<Storage>(dir));
        device = &engine.AddSubsystem(std::make_unique<FixedClock>());
        ui = &engine.AddSubsystem(std::make_unique<UiSystem>(engine));
        games = &engine.AddSubsystem(std::make_unique<LocalGamesService>(engine, kBoard));
    }
    // Reports and waits for the answer; -1 if none came.
    int Report(int64_t score) {
        // Three states: still waiting, refused, accepted. The callback writes to this local, so
        // its answer must come within the one frame run below.
        int answer = -1;
        games->ReportScore(score, kBoard, [&](bool ok) { answer = ok ? 1 : 0; });
        EXPECT_EQ(answer, -1) << "answered inside ReportScore";
        engine.RunFrame(1.0f / 60.0f);
        return answer;
    }
    std::vector<int64_t> Scores() {
        std::vector<int64_t> out;
        for (const auto& e : games->Board(kBoard)) out.push_back(e.score);
        return out;
    }

    Engine engine;
    Device* device;
    UiSystem* ui;
    LocalGamesService* games;
};

// Runs body with a log sink of its own and returns the lines that are not Debug; the previous sink
// gets none of them and is put back afterwards.
std::vector<std::string> Warnings(const std::function<void()>& body) {
    std::vector<std::string> lines;
    LogSink old = SetLogSink([&](LogLevel level, const std::string& line) {
        if (level != LogLevel::Debug) lines.push_back(line);
    });
    body();
    SetLogSink(old);
    return lines;
}

}  // namespace

TEST(LocalGamesService, KeepsTheBestTenBestFirst) {
    std::vector<LeaderboardEntry> board;
    // Fed out of order, so the sorting is Insert's work; ten entries fill the board without any
    // being pushed out.
    for (int64_t s : {50, 90, 10, 70, 30, 100, 20, 80, 60, 40})
        EXPECT_GE(LocalGamesService::Insert(board, {s, ""}), 0);
    struct Case {
        const char* what;
        int64_t score;
        int place;
    };
    // The full board runs from 100 down to 10 in tens. A new 90 goes after the old one, at place
    // 2, and pushes the 10 out. A new 10 would go after the old 10, at place 10, which is past the
    // end, so it gets -1.
    const Case cases[] = {
        {"a new best", 120, 0},
        {"a tie goes below the scores it ties with", 90, 2},
        {"below the tenth", 5, -1},
        {"equal to the tenth", 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LeaderboardEntry> b = board;
        // The date marks the new entry: in the tie both scores are 90, and only the date tells
        // which one stands at place 2.
        LeaderboardEntry entry{c.score, "new"};
        EXPECT_EQ(LocalGamesService::Insert(b, entry), c.place);
        ASSERT_EQ(b.size(), 10u);
        for (size_t i = 1; i < b.size(); ++i) EXPECT_GE(b[i - 1].score, b[i].score);
        if (c.place >= 0) {
            EXPECT_EQ(b[static_cast<size_t>(c.place)].date, "new");
        }
    }
}

TEST(LocalGamesService, ScoresAreKeptAcrossRunsWithTheirDate) {
    TempDir dir;
    {
        GamesRun run(dir.path());
        EXPECT_TRUE(run.games->IsAuthenticated());
        EXPECT_EQ(run.Report(300), 1);
        EXPECT_EQ(run.Report(500), 1);
        EXPECT_EQ(run.Report(-4), 0) << "a negative score is refused";
    }
    // The first run is gone by now, so these scores can come only from the file; the refused -4
    // left nothing in it.
    GamesRun again(dir.path());
    EXPECT_EQ(again.Scores(), (std::vector<int64_t>{500, 300}));
    EXPECT_EQ(again.games->Board(kBoard)[0].date, "2026-12-24 18:05");
    EXPECT_TRUE(Storage::LeftoverTemporaries(dir / LocalGamesService::kFileName, false).empty());
}

TEST(LocalGamesService, ADamagedFileIsKeptAsideAndANewBoardStarted) {
    // Good JSON is not enough. In turn: a text cut short, a top level that is not an object, a
    // version other than 1, a score that is not a number, and scores not in falling order. One bad
    // entry rejects the whole file.
    const char* damaged[] = {
        "{\"version\": 1, \"boards\": {\"endless\": [{\"score\": 5",
        "[1, 2, 3]",
        "{\"version\": 2, \"boards\": {}}",
        "{\"version\": 1, \"boards\": {\"endless\": [{\"score\": \"many\", \"date\": \"\"}]}}",
        ("{\"version\": 1, \"boards\": {\"endless\": [{\"score\": 1, \"date\": \"\"}, "
         "{\"score\": 9, \"date\": \"\"}]}}"),
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        TempDir dir;
        const std::string file = dir / LocalGamesService::kFileName;
        WriteBytes(file, std::vector<uint8_t>(text, text + std::strlen(text)));
        GamesRun run(dir.path());
        // The warning comes when the board is first asked for, not when the service is built, so
        // the call has to be made inside Warnings.
        std::vector<std::string> warnings = Warnings([&] { EXPECT_TRUE(run.Scores().empty()); });
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("could not be read"), std::string::npos) << warnings[0];
        EXPECT_EQ(run.Report(42), 1);
        EXPECT_EQ(ReadBytes(dir / LocalGamesService::kDamagedName),
                  std::vector<uint8_t>(text, text + std::strlen(text)));
        GamesRun again(dir.path());
        EXPECT_EQ(again.Scores(), (std::vector<int64_t>{42}));
    }
}

TEST(LocalGamesService, AScoreThatCannotBeWrittenIsReportedAsAFailure) {
    TempDir dir;
    const std::string blocked = dir / "not-a-directory";
    // A regular file where the save directory should be makes the write fail, whatever rights the
    // user running the test has.
    WriteBytes(blocked, {1});
    GamesRun run(blocked);
    std::vector<std::string> warnings = Warnings([&] { EXPECT_EQ(run.Report(7), 0); });
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(run.Scores().empty()) << "the board shows a score the file does not have";
}

TEST(LocalGamesService, AnotherCopyOfTheGameKeepsTheBoardFile) {
    TempDir dir;
    Storage other(dir.path());
    std::string error;
    // Stands for a second running copy: while this Storage holds the lock, the run below may not
    // write, so its report fails and no file appears.
    ASSERT_EQ(other.LockDirectory(true, error), Storage::LockResult::Held) << error;
    GamesRun run(dir.path());
    Warnings([&] { EXPECT_EQ(run.Report(7), 0); });
    EXPECT_FALSE(Storage::Exists(dir / LocalGamesService::kFileName));
}

TEST(LocalGamesService, TheLeaderboardScreenListsTheBoardAndCloses) {
    TempDir dir;
    GamesRun run(dir.path());
    run.Report(1200);
    run.Report(800);
    run.games->ShowLeaderboardUI();
    GameObject* panel = run.games->panel();
    ASSERT_NE(panel, nullptr);
    auto cell = [&](const char* row, const char* name) {
        GameObject* r = panel->FindChild("Backdrop")->FindChild("Panel")->FindChild(row);
        return r->FindChild(name)->GetComponent<Text>()->text;
    };
    EXPECT_EQ(cell("Row1", "Score"), "1200");
    EXPECT_EQ(cell("Row2", "Score"), "800");
    EXPECT_EQ(cell("Row2", "Date"), "2026-12-24 18:05");
    // Two scores fill two rows; the third is there all the same, with empty text.
    EXPECT_EQ(cell("Row3", "Date"), "");

    UiPlacement where;
    ASSERT_TRUE(run.ui->Placement(run.games->panelCloseButton()->gameObject(), where));
    // The point comes from the layout, so the click does not depend on where the button is put.
    run.ui->PointerDown(1, where.ScreenCenter());
    run.ui->PointerUp(1, where.ScreenCenter());
    run.engine.RunFrame(1.0f / 60.0f);
    run.engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(run.games->panel(), nullptr);
    EXPECT_EQ(run.engine.FindObject("Leaderboard"), nullptr);

    // The back key closes it too, and is not seen by the game after.
    run.games->ShowLeaderboardUI();
    run.device->SetBackPressed(true);
    run.engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(run.games->panel(), nullptr);
}

TEST(AppSettings, BadSettingsGetAnErrorAndTheirDefault) {
    const AppSettings defaults;
    struct Case {
        const char* what;
        const char* text;
        int errors;
        std::string AppSettings::*changed;  // the one value taken from the text, if any
    };
    const Case cases[] = {
        {"all good", "{\"leaderboardId\": \"board-7\"}", 0, &AppSettings::leaderboardId},
        {"not JSON", "{\"leaderboardId\": ", 1, nullptr},
        {"not an object", "[\"board-7\"]", 1, nullptr},
        {"not text", "{\"rewardedUnitId\": 12}", 1, nullptr},
        {"empty", "{\"bannerUnitId\": \"\"}", 1, nullptr},
        {"unknown key beside a good one", "{\"adUnit\": \"x\", \"leaderboardId\": \"board-7\"}", 1,
         &AppSettings::leaderboardId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        const AppSettings s = AppSettings::Parse(c.text, errors);
        EXPECT_EQ(static_cast<int>(errors.size()), c.errors);
        for (auto field : {&AppSettings::bannerUnitId, &AppSettings::interstitialUnitId,
                           &AppSettings::rewardedUnitId, &AppSettings::leaderboardId,
                           &AppSettings::storePage, &AppSettings::videoChannel}) {
            // A null changed equals none of the fields, so all six must keep their defaults. With
            // an unknown key beside a good one there is an error, yet the good value is still
            // taken.
            EXPECT_EQ(s.*field, field == c.changed ? "board-7" : defaults.*field);
        }
    }
}

TEST(AppSettings, TheShippedFileIsGoodAndAMissingOneGivesTheDefaults) {
    std::vector<std::string> errors;
    const AppSettings shipped = AppSettings::Load(SKY_SETTINGS_FILE, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(shipped.leaderboardId.empty());
    // The same list is passed on, still empty: a missing file adds no error, unlike a bad one.
    const AppSettings missing = AppSettings::Load("/nonexistent/settings.json", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(missing.rewardedUnitId, AppSettings{}.rewardedUnitId);
}

}  // namespace sky::test
