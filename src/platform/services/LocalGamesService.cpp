/*
 * Keeps the score boards in memory, backed by one JSON file, and shows one of them on a panel. The
 * file is read once, on the first use of a board; each score that makes a board is then written
 * out at once, and taken back from memory if the write fails. A file that fails to load sets a
 * flag that makes the next write put it aside before replacing it. Results of score reports go
 * through Post rather than straight back to the caller.
 */
#include "platform/services/LocalGamesService.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/services/LeaderboardPanel.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Button.h"

namespace sky {

namespace {

// Zero padding keeps the text at a fixed width, such as "2026-03-05 09:07".
std::string DateText(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return buf;
}

}  // namespace

LocalGamesService::LocalGamesService(Engine& engine, std::string defaultBoard)
    : engine_(engine), defaultBoard_(std::move(defaultBoard)) {}

int LocalGamesService::Insert(std::vector<LeaderboardEntry>& board, const LeaderboardEntry& entry) {
    // Scores equal to the new one are passed over, so the earlier one keeps the higher place: 40
    // put into 50, 40, 40, 30 lands at index 3.
    size_t at = 0;
    while (at < board.size() && board[at].score >= entry.score) ++at;
    // With ten scores at least as good already there, the board is left untouched.
    if (at >= static_cast<size_t>(kBoardSize)) return -1;
    board.insert(board.begin() + static_cast<std::ptrdiff_t>(at), entry);
    // An insertion into a full board makes eleven entries; the last one drops off.
    if (board.size() > static_cast<size_t>(kBoardSize)) board.resize(kBoardSize);
    return static_cast<int>(at);
}

// Everything is read into a local map and moved to `out` only at the end, so a failure leaves
// `out` as it was.
bool LocalGamesService::Parse(std::string_view text, Leaderboards& out, std::string& error) {
    using nlohmann::json;
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("version") || doc["version"] != 1) {
        error = "expected an object with \"version\": 1";
        return false;
    }
    if (!doc.contains("boards") || !doc["boards"].is_object()) {
        error = "expected \"boards\" to be an object of boards by id";
        return false;
    }
    Leaderboards boards;
    for (const auto& [id, list] : doc["boards"].items()) {
        const std::string where = "boards[\"" + id + "\"]";
        if (!list.is_array() || list.size() > static_cast<size_t>(kBoardSize)) {
            error =
                where + ": expected a list of at most " + std::to_string(kBoardSize) + " entries";
            return false;
        }
        auto& board = boards[id];
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Each contains test must come before its lookup, because reading a missing key from a
            // const json object is undefined. An unsigned number too big for int64_t turns
            // negative in the conversion and is refused too.
            if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() ||
                e["score"].get<int64_t>() < 0 || !e.contains("date") || !e["date"].is_string()) {
                error = at + ": expected {\"score\": a whole number 0 or more, \"date\": text}";
                return false;
            }
            LeaderboardEntry entry{e["score"].get<int64_t>(), e["date"].get<std::string>()};
            // Equal neighbours pass. Insert relies on this order to find a place by scanning from
            // the top.
            if (!board.empty() && board.back().score < entry.score) {
                error = at + ": the board is not ordered best first";
                return false;
            }
            board.push_back(std::move(entry));
        }
    }
    out = std::move(boards);
    return true;
}

std::string LocalGamesService::Serialize(const Leaderboards& boards) {
    nlohmann::json doc;
    doc["version"] = 1;
    // Set explicitly so that having no boards still writes an object, which Parse requires.
    doc["boards"] = nlohmann::json::object();
    for (const auto& [id, board] : boards) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : board) list.push_back({{"score", e.score}, {"date", e.date}});
        doc["boards"][id] = std::move(list);
    }
    return doc.dump(2) + "\n";
}

// Gives an empty string when there is no Storage; callers test for that.
std::string LocalGamesService::Path(const char* name) const {
    const Storage* storage = engine_.GetSubsystem<Storage>();
    return storage ? storage->dataPath() + "/" + name : std::string();
}

void LocalGamesService::EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a failed load is not tried again and cannot replace scores added
    // since.
    loaded_ = true;
    const std::string path = Path(kFileName);
    // No file yet is the normal first run: the boards stay empty, without a warning.
    if (path.empty() || !Storage::Exists(path)) return;
    std::vector<uint8_t> bytes;
    std::string error;
    Leaderboards read;
    if (Storage::ReadFile(path, bytes, error, kMaxFileBytes) &&
        Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), read,
              error)) {
        boards_ = std::move(read);
        return;
    }
    // Reading and parsing failures both end here. The file itself is not touched until the next
    // write.
    keepDamaged_ = true;
    LogWarning("The leaderboard file ", path, " could not be read (", error,
               "); a new board is started and the old file will be kept as ", kDamagedName);
}

bool LocalGamesService::Write(std::string& error) {
    const std::string path = Path(kFileName);
    // A path built from a Storage holds at least a slash, so getting past this check also means
    // the Storage pointer below is not null.
    if (path.empty()) {
        error = "no data directory";
        return false;
    }
    // Another copy of the game on the same directory would write over this one's board.
    Storage* storage = engine_.GetSubsystem<Storage>();
    if (!storage->locked()) {
        std::string lockError;
        if (storage->LockDirectory(true, lockError) == Storage::LockResult::Busy) {
            error = "the game is already running with the data directory " + storage->dataPath();
            return false;
        }
    }
    const std::string text = Serialize(boards_);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (keepDamaged_) {
        // The unreadable file is kept before anything replaces it; if it cannot be, nothing
        // is written over it.
        std::string keptAs;
        if (!Storage::KeepAside(path, kDamagedName, kDamagedKept, keptAs, error)) return false;
        // Cleared only once the old file is out of the way, so a failed attempt is repeated at the
        // next write.
        keepDamaged_ = false;
        if (!keptAs.empty()) LogWarning("The unreadable leaderboard file is kept as ", keptAs);
    }
    if (!Storage::WriteFileAtomic(path, bytes, error)) return false;
    return true;
}

// An unknown id gets an empty board. The reference is into the live map, so later reports change
// what it shows.
const std::vector<LeaderboardEntry>& LocalGamesService::Board(const std::string& id) {
    EnsureLoaded();
    return boards_[id];
}

void LocalGamesService::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> onComplete) {
    EnsureLoaded();
    bool ok = score >= 0 && !leaderboardId.empty();
    if (ok) {
        const Device* device = engine_.GetSubsystem<Device>();
        const LocalDateTime now = device ? device->LocalNow() : Device{}.LocalNow();
        // The insertion is tried on a copy, leaving the stored board alone if the score does not
        // place.
        std::vector<LeaderboardEntry> board = boards_[leaderboardId];
        // A valid score too low for the board still reports success, with nothing written: 150
        // against a full board whose tenth score is 200, for example.
        if (Insert(board, {score, DateText(now)}) >= 0) {
            std::vector<LeaderboardEntry> before = std::move(boards_[leaderboardId]);
            boards_[leaderboardId] = std::move(board);
            std::string error;
            if (!Write(error)) {
                // Memory goes back to match the file, so a score reported as failed does not
                // appear on the board.
                boards_[leaderboardId] = std::move(before);
                LogWarning("The score ", score, " was not recorded: ", error);
                ok = false;
            }
        }
    } else {
        LogWarning("A score report was refused: ",
                   score < 0 ? "the score is negative" : "no leaderboard id");
    }
    Post([onComplete = std::move(onComplete), ok] {
        if (onComplete) onComplete(ok);
    });
}

void LocalGamesService::ShowLeaderboardUI() {
    // Closing first means there is never more than one panel, and showing it again rebuilds it
    // with the current scores.
    CloseLeaderboardUI();
    leaderboard_panel::Parts parts = leaderboard_panel::Build(
        engine_, Board(defaultBoard_), LocalUserName(), [this] { CloseLeaderboardUI(); });
    panel_ = parts.root;
    close_ = parts.close;
}

void LocalGamesService::CloseLeaderboardUI() {
    if (GameObject* p = panel_.get()) engine_.Remove(*p);
    panel_.reset();
    close_.reset();
}

void LocalGamesService::ProcessInput() {
    // The back key closes the screen, and goes no further.
    if (panel_) {
        if (Device* device = engine_.GetSubsystem<Device>(); device && device->backPressed()) {
            // The press is cleared so that whatever reads the key later in the frame does not act
            // on it as well.
            device->SetBackPressed(false);
            CloseLeaderboardUI();
        }
    }
    GamesService::ProcessInput();
}

}  // namespace sky
