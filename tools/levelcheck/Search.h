// The searching player: the game's own player, with every throw's hold length and every jump
// it would make tried against the alternatives before it is played.
//
// The simulation is deterministic, so a process's state is a saved point: at a decision the
// playing process forks one child per alternative; each child plays that alternative and
// then the plain player on for a look-ahead window of game time, and reports how it went
// (fell, finished, or where it was when the window closed). The parent plays the alternative
// chosen. The look-ahead children are run one after another, so a play's search costs time,
// never more than one core.
//
// A hold "survives" when its look-ahead neither falls nor fails; one whose look-ahead with the
// plain player falls is asked again with a searching player in the look-ahead (the cheapest
// search: its own hold, else the nearest that survives), since often the plain player's next
// throw is what falls, not this hold. The slack of a throw is how
// many holds on each side of the one played also survive (the smaller side, counted up to a
// cap; holds shorter than a person can make count as surviving, since nobody plays them).
// A hold kept because enough of its neighbours survive has its sides counted only as far as
// the wanted slack unless the figure itself is asked for: the choice is the same either way.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace sky {
class AutoPlay;
class Engine;
class StoryRecorder;
}  // namespace sky

namespace sky::levelcheck {

enum class SearchMode {
    None,   // the plain player
    Quick,  // a throw's hold or a jump is searched only when the plain choice falls
    Full,   // besides, every throw's neighbouring holds are tried, for the slack
};

struct SearchOptions {
    SearchMode mode = SearchMode::None;
    double window = 4.0;  // seconds of game time each alternative is played for
    int wantSlack = 4;    // Full: the plain hold is kept when this many holds each side survive
    int slackCap = 4;     // holds each side tried for the slack
    // Full: a kept hold's sides are counted up to slackCap, for the figure (the table), not
    // only up to wantSlack, which is all the verdict and every choice need.
    bool slackFigures = false;
    // A look-ahead of the alternative chosen waits, and the next choice's plain look-ahead
    // plays it on instead of replaying its frames (the same reports, less time).
    bool playOn = true;
    int longestHold = 12;  // the longest hold chosen (the charge is full at 10: longer ones
                           // throw later)
    // Full: at every this many throws (0 never), each hold counted in the throw's slack is
    // also played from there on to the finish by the searching player (quick), which shows
    // how often a look-ahead's verdict holds for the whole level.
    int deepEvery = 0;
};

/// Lets forked look-aheads inherit the program's mapped code pages. A fork copies the page
/// table entries of a mapping only where the mapping holds anonymous pages; code and read-only
/// data hold none, so each look-ahead would fault in again, a few pages at a time, every code
/// page the playing process had long mapped (about 1300 pages, 70 faults a look-ahead).
/// Writing one byte of each such mapping back unchanged, while it is briefly writable, gives
/// it its anonymous side (one page copied, once); from then on a fork hands the mapped pages
/// down with the rest. A mapping that may not be made writable is left as it was. Call it
/// while the process has one thread.
void ShareCodePagesWithForks();

/// Holds next to `hold` on one side (`step` -1 or +1) that survive, counted up to `cap` and
/// stopping at the first that does not. Holds shorter than a person can make count as
/// surviving: nobody plays them.
int SurvivingSide(int hold, int step, int cap, const std::function<bool(int)>& survives);

/// One throw of a life: the hold the plain player wanted, the one played, and how many
/// neighbouring holds survived below and above it (Full mode only; -1 unmeasured).
struct ThrowRecord {
    double time = 0.0;
    float z = 0.0f;
    int plain = 0, played = 0;
    int below = -1, above = -1;
    bool survived = true;  // false: no alternative survived its look-ahead
};

/// What a look-ahead reports back.
struct LookOutcome {
    bool fell = true, finished = false;
    float z = 0.0f, y = 0.0f, speed = 0.0f;
    double seconds = 0.0;  // game time it played
    // The first choice the look-ahead met after the point it was asked from (frame -1: none
    // in its window): its frame, a hold (1) or a jump (2), and where the spider was then.
    // `waiting`: the look-ahead waits there to be played on (see Searcher::Continue).
    struct Ask {
        int64_t frame = -1;
        int kind = 0;
        float z = 0.0f, y = 0.0f, speed = 0.0f;
    } ask;
    bool waiting = false;
};

class Searcher {
  public:
    Searcher(Engine& engine, AutoPlay& player, StoryRecorder& recorder, const SearchOptions& o);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    /// Called after every frame of the play. In a look-ahead child it ends the process once
    /// the window is over or the spider fell; in the playing process it notes new lives.
    void AfterFrame();
    /// In a look-ahead child, reports where it is and ends the process; else nothing.
    void EndOfPlay();

    /// The throws of the current life (after a fall the next life starts a new list).
    const std::vector<ThrowRecord>& throws() const { return throws_; }
    /// The smallest slack over the throws of the current life (Full mode; -1 unmeasured).
    int LeastSlack() const;
    /// The first throw of the current life with that smallest slack (none unmeasured).
    const ThrowRecord* NarrowestThrow() const;
    int lookAheads() const { return lookAheads_; }
    // Look-aheads that played on a waiting one instead of starting from the saved point.
    int continuedLookAheads() const { return continued_; }
    int searchedThrows() const { return searchedThrows_; }
    int searchedJumps() const { return searchedJumps_; }
    int lostThrows() const;  // throws of the current life with no surviving hold
    // The holds played on to the finish (deepEvery), and those of them that finished.
    int deepChecked() const { return deepChecked_; }
    int deepFinished() const { return deepFinished_; }

  private:
    int ChooseHold(int plain);
    bool ChooseJump();
    // Forks a look-ahead; true in the child (which then plays on), false in the parent with
    // `out` filled from the child's report.
    // What a forked child plays: the plain player for a window, the searching player for a
    // window (a second opinion on a hold the plain one fell after), or the searching player
    // to the finish (deepEvery).
    enum class Role { Player, Plain, Searching, Deep };
    // `mayWait`: a plain look-ahead of a searching player that, if it survives its window
    // and met the next choice in it, waits to be played on (Continue).
    bool Fork(LookOutcome& out, Role role = Role::Plain, bool mayWait = false);
    LookOutcome Here() const;
    // In a look-ahead child: reports `o`, then ends the process, or, if it may wait there,
    // waits and returns once told to play on.
    void Report(LookOutcome o, bool mayWaitHere);
    void NoteAsk(int kind);

    // Between two choices a searching player plays exactly what the look-ahead of the
    // alternative it chose played (the same state, the same plain player), so at its next
    // choice that look-ahead has already played the first part of the new plain
    // alternative's window: played on to the new window's end, it reports what a new
    // look-ahead forked there would (the window, what survives, are the same; only the
    // replayed frames are saved). Each choice keeps the waiting look-ahead of the
    // alternative it chose, and releases the others.
    struct Waiting {
        int pid = -1, reportFd = -1, commandFd = -1;
        LookOutcome report;
    };
    // The kept look-ahead played on from this choice, if it waits here (a choice of `kind`
    // at this frame, the spider where it is); else released. Fills `out` like Fork.
    bool Continue(LookOutcome& out, int kind);
    void Release(Waiting& w);
    // After a choice: the plain alternative's waiting look-ahead is kept for the next choice
    // if that alternative was `chosen`, else let go (as is any older one).
    void KeepIf(bool chosen);

    Engine& engine_;
    AutoPlay& player_;
    StoryRecorder& recorder_;
    SearchOptions options_;
    std::vector<ThrowRecord> throws_;
    int lookAheads_ = 0, continued_ = 0, searchedThrows_ = 0, searchedJumps_ = 0;
    Waiting kept_, fresh_;  // the look-ahead kept from the last choice; this choice's plain one
    int deepChecked_ = 0, deepFinished_ = 0;
    Role role_ = Role::Player;
    int lives_ = 0;
    // Jumps: the frame last asked about and its answer; no jump before `holdJumpUntil_`.
    int64_t jumpFrame_ = -1;
    bool jumpAnswer_ = true;
    double holdJumpUntil_ = -1.0;
    // In a look-ahead child: where to report, and when its window closes.
    int reportFd_ = -1;
    double windowEnd_ = 0.0;
    int64_t lastFrame_ = 0;
    int failuresAtFork_ = 0;
    // A look-ahead child that may wait: where it is told to play on, and the choices it met
    // (frame, kind, where) from the first it has not been played on from.
    int commandFd_ = -1;
    bool mayWait_ = false;
    std::vector<LookOutcome::Ask> asks_;
    size_t nextAsk_ = 0;
};

}  // namespace sky::levelcheck
