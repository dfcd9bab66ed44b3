// levelcheck: proves the story levels can be finished.
//
//     levelcheck [--levels-dir DIR] [--level K]... [--quick] [--bounded S] [--table] [--jobs N]
//                [--maps DIR] [--sheet FILE] [--plain] [--window S] [--deep K]
//
// For each level (all 33 unless --level names some): the file must read; its pieces must keep
// the rules (LevelCheck.h); a passive player, who taps START and never throws, must not
// finish it; and the searching player (Search.h) must finish it with each of the three
// characters, every power at level 0, with enough slack at every throw of the winning run.
//
// The searching player is the game's own player with each throw's hold tried before it is
// made: from the saved point (a forked process) each hold is played, then the game's own
// player on for a look-ahead window (--window, 4 s of game time); a hold survives when its
// look-ahead neither falls nor fails. The player keeps its own hold when enough holds on each
// side survive, else plays the hold with the most surviving neighbours on its poorer side.
// Its jumps are tried the same way (now, or held back 6 to 48 frames). The look-ahead of the
// alternative chosen, which plays what the player then plays, waits at the next choice and
// is played on as that choice's plain look-ahead (Search.h). The game binary's --autoplay is
// the plain player: the choosers it asks are unset there.
//
// Slack. A throw's slack is how many holds on each side of the one played also survive
// (the smaller side, up to 4; holds shorter than 3 frames count, since nobody makes them);
// the level's slack is the smallest over every throw of the winning life of every character,
// wanted at least 4 frames in the first city, 2 after. Where the player keeps its own hold,
// the check counts the sides only up to the wanted figure (further holds change neither the
// verdict nor a choice), so its slack reads at most that; --table (and --deep) count them up
// to 4, and play the same holds. "Also finishes" is approximated by
// "survives the look-ahead window": a hold whose look-ahead with the game's own player falls
// is asked again with the searching player in the look-ahead, and counts as falling only if
// that falls too. --deep K plays every K-th throw's surviving holds on from there to the
// finish with the searching player, which shows how often the approximation holds (figures in
// docs/levels.md). It errs both ways: short where a search after the window would have saved
// a hold, long where a fall follows the window.
//
// --quick plays one character per level (level K with character K mod 3), searches a throw
// only when the player's own hold falls, and measures no slack. --plain plays the game's own
// player without any search. --bounded S stops every play after S seconds of game time and
// passes a player that has not fallen by then (the debug build plays several times slower than
// the release). --table prints the figures as a Markdown table, the rival's among them: its
// finish time in the player's race, whether the player beat it, and how a passive player's
// race ends when it retries after every fall. --maps DIR draws each level's map with the first
// character's path (DIR/levelNN.png, Maps.h), --sheet FILE all of them small on one sheet.
// A play the rival wins is played again with no rival: the level must still be finished (the
// player's run is the same up to the rival's finish), and the table tells the race.
// Exits 1 if any level fails, 2 on a bad command line or when a map cannot be written.
//
// Runs are independent processes (the game keeps one game manager per process), --jobs at a
// time (0: one per core this process may run on); each run's look-aheads run one after
// another inside it.
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "Maps.h"

namespace lc = sky::levelcheck;

namespace {

struct Job {
    int level = 0, character = 0;
    bool passive = false;
    lc::PlayResult result;
    bool race = false;  // a passive player that retries until the race is decided
    bool noRival = false;
};

double mostSeconds = 300.0;  // --bounded S: the plays stop after S seconds of game time
bool bounded = false;
lc::SearchOptions search;  // the mode is set per run of the check; the wanted slack per level

int SlackWanted(int level) {
    return lc::CityOf(level) == 0 ? 4 : 2;
}

// The result travels from the child as one line of numbers and words.
std::string Encode(const lc::PlayResult& r) {
    char buf[384];
    std::snprintf(buf, sizeof buf,
                  "%s %.4f %.4f %d %d %d %d %d %d %d %.1f %d %d %d %d %d %d %d %d %.1f %d %d %d %d",
                  r.outcome.c_str(), r.finishTime, r.gameTime, r.coinsTaken, r.coinsInLevel,
                  r.failures, r.swings, r.jumps, r.buildings, r.shapeGood ? 1 : 0,
                  static_cast<double>(r.furthestZ), r.slack, r.throws, r.lostThrows, r.lookAheads,
                  r.searchedThrows, r.searchedJumps, r.deepChecked, r.deepFinished,
                  static_cast<double>(r.narrowest.z), r.narrowest.played, r.narrowest.below,
                  r.narrowest.above, r.continuedLookAheads);
    return buf + (" " + lc::EncodeRace(r));
}

lc::PlayResult Decode(const std::string& s) {
    lc::PlayResult r;
    char outcome[32] = "error";
    int good = 0;
    double furthest = 0.0;
    if (std::sscanf(s.c_str(),
                    "%31s %lf %lf %d %d %d %d %d %d %d %lf %d %d %d %d %d %d %d %d %f %d %d %d %d",
                    outcome, &r.finishTime, &r.gameTime, &r.coinsTaken, &r.coinsInLevel,
                    &r.failures, &r.swings, &r.jumps, &r.buildings, &good, &furthest, &r.slack,
                    &r.throws, &r.lostThrows, &r.lookAheads, &r.searchedThrows, &r.searchedJumps,
                    &r.deepChecked, &r.deepFinished, &r.narrowest.z, &r.narrowest.played,
                    &r.narrowest.below, &r.narrowest.above, &r.continuedLookAheads) != 24) {
        r.outcome = "error";
        r.error = "the run ended without a result";
        return r;
    }
    r.outcome = outcome;
    r.shapeGood = good != 0;
    r.furthestZ = static_cast<float>(furthest);
    if (!lc::DecodeRace(s, r)) r.error = "the run's race figures did not read";
    return r;
}

// The cores this process may run on (a CI runner may give it fewer than the machine has).
int CoresToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::clamp(CPU_COUNT(&set), 1, 64);
}

// Runs every job, `jobs` processes at a time. A run's result (with its paths) can be longer
// than a pipe holds, so every running child's pipe is drained as it writes, and the next job
// starts as soon as any run ends: plays differ in length tenfold, and waiting on the oldest
// would leave cores idle behind it.
void RunAll(std::vector<Job>& all, const std::string& dir, int jobs) {
    struct Child {
        pid_t pid;
        int fd;
        size_t job;
        std::string text;
    };
    std::vector<Child> running;
    size_t next = 0;
    auto reap = [&](Child& c) {
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        all[c.job].result = Decode(c.text);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            all[c.job].result.error =
                "the run crashed or stopped (status " + std::to_string(status) + ")";
    };
    while (next < all.size() || !running.empty()) {
        while (next < all.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("levelcheck: pipe");
                std::exit(1);
            }
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);  // a stopped check leaves no runs behind
                close(fds[0]);
                for (const Child& c : running) close(c.fd);
                // The game's own log lines are not the checker's output (unless a path trace
                // is asked for, SKY_STORY_TRACE).
                if (!std::getenv("SKY_STORY_TRACE"))
                    if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
                const Job& j = all[next];
                lc::PlayOptions po;
                po.levelsDir = dir;
                po.level = j.level;
                po.character = j.character;
                po.passive = j.passive;
                po.search = search;
                po.search.wantSlack = SlackWanted(j.level);
                po.keepRetrying = j.race;
                po.mostSeconds = mostSeconds;
                po.noRival = j.noRival;
                const std::string line = Encode(lc::Play(po));
                for (size_t at = 0; at < line.size();) {
                    const ssize_t w = write(fds[1], line.data() + at, line.size() - at);
                    if (w <= 0) break;
                    at += static_cast<size_t>(w);
                }
                _exit(0);
            }
            close(fds[1]);
            if (pid < 0) {
                std::perror("levelcheck: fork");
                std::exit(1);
            }
            running.push_back({pid, fds[0], next++, {}});
        }
        std::vector<pollfd> watch;
        for (const Child& c : running) watch.push_back({c.fd, POLLIN, 0});
        if (poll(watch.data(), watch.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("levelcheck: poll");
            std::exit(1);
        }
        for (size_t i = running.size(); i-- > 0;) {
            if (!watch[i].revents) continue;
            char buf[4096];
            const ssize_t n = read(running[i].fd, buf, sizeof buf);
            if (n > 0) {
                running[i].text.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            reap(running[i]);  // the run closed its end: it is done
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// A bounded play passes when the player is still on its first life when time is up.
bool Finished(const lc::PlayResult& r) {
    if (!r.error.empty()) return false;
    return r.outcome == "finished" || (bounded && r.outcome == "timeout" && r.failures == 0);
}

// The maps of the levels played, each with the path of its first plain play.
bool WriteMaps(const std::vector<Job>& plays, const std::map<int, sky::LevelData>& data,
               const std::string& dir, const std::string& sheet, lc::SearchMode mode) {
    const char* player = mode == lc::SearchMode::None ? "the game's own player"
                         : mode == lc::SearchMode::Quick
                             ? "the game's own player, searching where it fell,"
                             : "the searching player";
    static const char* const kWho[lc::kCharacters] = {"police", "ghost", "light"};
    std::vector<lc::SheetEntry> entries;
    for (const auto& [k, level] : data) {
        lc::SheetEntry e{k, &level, {}};
        for (const Job& j : plays)
            if (j.level == k && !j.passive) {
                e.play = {&j.result, kWho[j.character], player};
                break;
            }
        if (!dir.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "/level%02d.png", k);
            std::string error;
            if (!lc::WritePng(lc::DrawLevelMap(level, k, e.play), dir + name, error)) {
                std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
                return false;
            }
        }
        entries.push_back(e);
    }
    std::string error;
    if (!sheet.empty() && !lc::WritePng(lc::DrawSheet(entries), sheet, error)) {
        std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Every library's functions bound at start-up, not at their first call: each look-ahead
// process would otherwise look up and bind again the functions first called in it, and write
// the binding (a copied page). The loader does so only when told before it starts, so the
// checker starts itself once more with that said; if it cannot, it goes on as it is.
void BindAtStart(char** argv) {
    if (std::getenv("LD_BIND_NOW")) return;
    setenv("LD_BIND_NOW", "1", 1);
    execv("/proc/self/exe", argv);
    unsetenv("LD_BIND_NOW");
}

}  // namespace

int main(int argc, char** argv) {
    BindAtStart(argv);
    std::string dir = sky::DefaultLevelDirectory();
    std::vector<int> levels;
    bool quick = false, table = false, plain = false;
    std::string mapsDir, sheetFile;
    int jobs = 4;
    auto usage = [] {
        std::fprintf(stderr,
                     "usage: levelcheck [--levels-dir DIR] [--level K]... [--quick] "
                     "[--bounded S] [--table] [--jobs N] [--maps DIR] [--sheet FILE] [--plain] "
                     "[--window S] [--deep K]\n");
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&](int lo, int hi, int& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < lo || v > hi) return false;
            out = static_cast<int>(v);
            return true;
        };
        if (a == "--levels-dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "--level") {
            int k = 0;
            if (!number(0, lc::kLevels - 1, k)) {
                std::fprintf(stderr, "levelcheck: --level needs a story level from 0 to 32\n");
                return 2;
            }
            levels.push_back(k);
        } else if (a == "--jobs") {
            if (!number(0, 64, jobs)) {
                std::fprintf(stderr, "levelcheck: --jobs needs a number from 0 to 64\n");
                return 2;
            }
            if (jobs == 0) jobs = CoresToRunOn();
        } else if (a == "--bounded") {
            int seconds = 0;
            if (!number(1, 300, seconds)) {
                std::fprintf(stderr, "levelcheck: --bounded needs seconds from 1 to 300\n");
                return 2;
            }
            bounded = true;
            mostSeconds = seconds;
        } else if (a == "--quick") {
            quick = true;
        } else if (a == "--plain") {
            plain = true;
        } else if (a == "--window") {
            char* end = nullptr;
            const double w = i + 1 < argc ? std::strtod(argv[++i], &end) : 0.0;
            if (!end || *end || !(w >= 0.5 && w <= 60.0)) {
                std::fprintf(stderr, "levelcheck: --window needs seconds from 0.5 to 60\n");
                return 2;
            }
            search.window = w;
        } else if (a == "--deep") {
            if (!number(1, 1000, search.deepEvery)) {
                std::fprintf(stderr, "levelcheck: --deep needs a number of throws from 1\n");
                return 2;
            }
        } else if (a == "--table") {
            table = true;
        } else if ((a == "--maps" || a == "--sheet") && i + 1 < argc && argv[i + 1][0]) {
            (a == "--maps" ? mapsDir : sheetFile) = argv[++i];
        } else {
            return usage();
        }
    }
    if (levels.empty())
        for (int k = 0; k < lc::kLevels; ++k) levels.push_back(k);
    const bool maps = !mapsDir.empty() || !sheetFile.empty();
    if (std::string error; maps && !lc::MapFontReady(error)) {
        std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
        return 2;
    }
    for (const std::string& folder :
         {mapsDir, std::filesystem::path(sheetFile).parent_path().string()})
        if (std::string error; !folder.empty() && !lc::MapFolderReady(folder, error)) {
            std::fprintf(stderr, "levelcheck: %s\n", error.c_str());
            return 2;
        }

    const auto began = std::chrono::steady_clock::now();
    bool allGood = true;
    std::map<int, sky::LevelData> data;
    for (int k : levels) {
        const sky::LevelRead read = sky::ReadLevelFile(sky::LevelFilePath(dir, k));
        for (const std::string& e : read.errors) std::printf("%s\n", e.c_str());
        if (!read.level) {
            allGood = false;
            continue;
        }
        std::vector<std::string> faults = lc::CheckRules(*read.level, k);
        for (const std::string& f : faults) std::printf("%s\n", f.c_str());
        if (!faults.empty()) allGood = false;
        data[k] = *read.level;
    }

    // The plays: a passive one per level, and the searching player with each character (one
    // with --quick).
    search.mode = plain   ? lc::SearchMode::None
                  : quick ? lc::SearchMode::Quick
                          : lc::SearchMode::Full;
    // The verdict needs each throw's slack only up to the wanted figure; the table shows it
    // up to the cap, and --deep plays on every hold counted in it.
    search.slackFigures = table || search.deepEvery > 0;
    // The long plays go first, so that short ones fill the cores at the end: the searching
    // plays before the passive ones, the later (longer) levels before the earlier.
    std::vector<Job> plays;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        const int k = it->first;
        if (quick)
            plays.push_back({k, k % lc::kCharacters, false, {}});
        else
            for (int c = 0; c < lc::kCharacters; ++c) plays.push_back({k, c, false, {}});
    }
    for (const auto& [k, level] : data) {
        plays.push_back({k, k % lc::kCharacters, true, {}});
        // The rival's side of the table: from level 1 on, the passive player races on.
        plays.back().race = table && k >= 1;
    }
    RunAll(plays, dir, jobs);
    // A player the rival beat to the line still has to show it can finish: whether the rival
    // wins is the race, told in the table, not whether the level can be played. The play is
    // run again with no rival (the player's run is the same up to the rival's finish) and
    // keeps the race's figures.
    std::vector<Job> again;
    for (const Job& j : plays)
        if (!j.passive && j.result.error.empty() && j.result.outcome == "lost") {
            again.push_back({j.level, j.character, false, {}});
            again.back().noRival = true;
        }
    RunAll(again, dir, jobs);
    for (const Job& a : again)
        for (Job& j : plays)
            if (!j.passive && j.level == a.level && j.character == a.character &&
                j.result.outcome == "lost") {
                lc::PlayResult r = a.result;
                r.rivalRaced = j.result.rivalRaced;
                r.rivalFinishTime = j.result.rivalFinishTime;
                r.rivalFurthestZ = j.result.rivalFurthestZ;
                r.rivalReplacements = j.result.rivalReplacements;
                r.rivalPath = j.result.rivalPath;
                j.result = std::move(r);
            }
    const bool measured = search.mode == lc::SearchMode::Full;

    if (table) {
        std::printf(
            "| level | city | length | buildings | coins | hazards | police time | ghost time | "
            "light time | coins taken | slack | rival time | beats rival | passive |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    }
    for (const auto& [k, level] : data) {
        double times[lc::kCharacters] = {-1.0, -1.0, -1.0};
        int coins = -1, leastSlack = 99, lookAheads = 0, continued = 0, searched = 0, deep = 0,
            deepDone = 0;
        std::string passive = "?", why;
        const Job* raced = nullptr;  // the race the rival's time is taken from
        int beaten = 0, races = 0;
        for (const Job& j : plays) {
            if (j.level != k) continue;
            if (!j.passive && j.result.rivalRaced) {
                if (!raced) raced = &j;
                ++races;
                beaten += lc::BeatsRival(j.result) ? 1 : 0;
            }
            if (j.passive) {
                passive = j.race || !j.result.heldBy.empty() ? lc::PassiveRace(j.result, level)
                                                             : j.result.outcome;
                if (Finished(j.result)) why += " a passive player finished it;";
                continue;
            }
            lookAheads += j.result.lookAheads;
            continued += j.result.continuedLookAheads;
            searched += j.result.searchedThrows + j.result.searchedJumps;
            deep += j.result.deepChecked;
            deepDone += j.result.deepFinished;
            if (!j.result.shapeGood && j.result.error.empty())
                why +=
                    " the level session did not find its start, buildings, pickups and "
                    "finish;";
            if (Finished(j.result)) {
                times[j.character] = j.result.finishTime;
                coins = std::max(coins, j.result.coinsTaken);
                if (measured && j.result.slack < SlackWanted(k)) {
                    const lc::ThrowRecord& t = j.result.narrowest;
                    char where[128];
                    std::snprintf(where, sizeof where,
                                  " character %d's slack %d at z %.0f (hold %d: %d below, %d "
                                  "above survive);",
                                  j.character, j.result.slack, static_cast<double>(t.z), t.played,
                                  t.below, t.above);
                    why += where;
                }
                leastSlack = std::min(leastSlack, j.result.slack);
            } else {
                char where[96];
                std::snprintf(where, sizeof where, " (%d falls, furthest z %.0f)",
                              j.result.failures, static_cast<double>(j.result.furthestZ));
                why += " character " + std::to_string(j.character) + " " + j.result.outcome +
                       where + (j.result.error.empty() ? "" : " (" + j.result.error + ")") + ";";
                leastSlack = -1;
            }
        }
        if (measured && leastSlack < SlackWanted(k))
            why += " slack " + std::to_string(leastSlack) + " frames, wanted " +
                   std::to_string(SlackWanted(k)) + ";";
        if (!why.empty()) allGood = false;
        auto time = [](double t) {
            char buf[16];
            if (t < 0.0) return std::string("-");
            std::snprintf(buf, sizeof buf, "%.1f s", t);
            return std::string(buf);
        };
        const std::string slackText = measured ? std::to_string(leastSlack) : "-";
        const std::string rivalText = raced ? lc::RivalTime(raced->result, level) : "-";
        const std::string beatText =
            races ? std::to_string(beaten) + " of " + std::to_string(races) : "-";
        if (table)
            std::printf(
                "| %d | %d | %.0f | %zu | %d | %zu | %s | %s | %s | %d | %s | %s | %s | %s |\n", k,
                level.city, level.finishZ - level.startZ, level.buildings.size(), level.CoinCount(),
                level.hazards.size(), time(times[0]).c_str(), time(times[1]).c_str(),
                time(times[2]).c_str(), coins, slackText.c_str(), rivalText.c_str(),
                beatText.c_str(), passive.c_str());
        else if (search.deepEvery > 0)
            std::printf(
                "level%02d %s:%s (slack %s; %d look-aheads, %d of them played on, %d choices "
                "searched; %d of %d holds in the slack played on also finished)\n",
                k, why.empty() ? "ok" : "FAILS", why.c_str(), slackText.c_str(), lookAheads,
                continued, searched, deepDone, deep);
        else
            std::printf(
                "level%02d %s:%s (slack %s; %d look-aheads, %d of them played on, %d choices "
                "searched)\n",
                k, why.empty() ? "ok" : "FAILS", why.c_str(), slackText.c_str(), lookAheads,
                continued, searched);
    }
    if (maps && !WriteMaps(plays, data, mapsDir, sheetFile, search.mode)) return 2;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::fprintf(stderr, "levelcheck: %zu levels in %.0f s: %s\n", levels.size(), seconds,
                 allGood ? "all pass" : "some fail");
    return allGood ? 0 : 1;
}
