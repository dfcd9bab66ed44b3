#include "Search.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "dev/AutoPlay.h"
#include "level/PlayManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "player/Spider.h"

namespace sky::levelcheck {

namespace {

// Thrown in a freshly forked look-ahead child to leave the chooser with the alternative it
// is to play.
struct StartedChild {
    int hold;
};

// What a choice asks (LookOutcome::Ask::kind).
constexpr int kHoldAsk = 1, kJumpAsk = 2;

// Told to a waiting look-ahead: play on to this window's end, counting its frames from here.
struct PlayOn {
    double windowEnd;
    int64_t frame;
};

bool ReadAll(int fd, void* to, size_t size) {
    size_t got = 0;
    auto* bytes = static_cast<char*>(to);
    ssize_t n;
    while (got < size && (n = read(fd, bytes + got, size - got)) > 0) got += static_cast<size_t>(n);
    return got == size;
}

// A look-ahead that went further is the better one to play when none survives.
bool Further(const LookOutcome& a, const LookOutcome& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.seconds > b.seconds;
}

}  // namespace

void ShareCodePagesWithForks() {
    std::ifstream maps("/proc/self/maps");
    struct Span {
        uintptr_t from, to;
        int prot;
    };
    std::vector<Span> spans;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0, inode = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*x %*s %lu", &from, &to, perms, &inode) != 4)
            continue;
        // Only the private, read-only mappings of files: code and constants.
        if (inode == 0 || perms[0] != 'r' || perms[1] != '-' || perms[3] != 'p') continue;
        spans.push_back({from, to, PROT_READ | (perms[2] == 'x' ? PROT_EXEC : 0)});
    }
    for (const Span& s : spans) {
        auto* at = reinterpret_cast<volatile unsigned char*>(s.from);
        const size_t length = s.to - s.from;
        if (mprotect(const_cast<unsigned char*>(at), length, s.prot | PROT_WRITE) != 0) continue;
        *at = *at;
        if (mprotect(const_cast<unsigned char*>(at), length, s.prot) != 0) {
            std::perror("levelcheck: mprotect");
            std::exit(1);
        }
    }
}

int SurvivingSide(int hold, int step, int cap, const std::function<bool(int)>& survives) {
    int n = 0;
    for (int h = hold + step; n < cap; h += step, ++n)
        if (h >= AutoPlay::kShortestHold && !survives(h)) break;
    return n;
}

Searcher::Searcher(Engine& engine, AutoPlay& player, StoryRecorder& recorder,
                   const SearchOptions& o)
    : engine_(engine), player_(player), recorder_(recorder), options_(o) {
    if (options_.mode == SearchMode::None) return;
    static const bool shared = [] {
        ShareCodePagesWithForks();
        return true;
    }();
    (void)shared;
    player_.holdChooser = [this](int plain) { return ChooseHold(plain); };
    player_.jumpChooser = [this] { return ChooseJump(); };
    lives_ = recorder_.lives;
}

Searcher::~Searcher() {
    player_.holdChooser = nullptr;
    player_.jumpChooser = nullptr;
    Release(kept_);
    Release(fresh_);
}

LookOutcome Searcher::Here() const {
    LookOutcome o;
    o.seconds = engine_.time.time - (windowEnd_ - options_.window);
    o.finished = recorder_.outcome == "finished";
    o.fell = !o.finished && (recorder_.failures > failuresAtFork_ ||
                             recorder_.outcome == "failed" || recorder_.outcome == "lost");
    if (PlayManager* pm = engine_.FindObjectOfType<PlayManager>())
        if (Spider* s = pm->spider.get()) {
            const Vec3 p = s->transform().position();
            o.z = p.z;
            o.y = p.y;
            if (s->rigid) o.speed = glm::length(s->rigid->velocity());
        }
    return o;
}

void Searcher::Report(LookOutcome o, bool mayWaitHere) {
    if (nextAsk_ < asks_.size()) o.ask = asks_[nextAsk_];
    o.waiting = mayWait_ && mayWaitHere && !o.fell && !o.finished && o.ask.frame >= 0;
    ssize_t w = write(reportFd_, &o, sizeof o);
    (void)w;
    PlayOn go{};
    if (!o.waiting || !ReadAll(commandFd_, &go, sizeof go)) _exit(0);
    windowEnd_ = go.windowEnd;
    lastFrame_ = go.frame;
    ++nextAsk_;
    // Played on from choice to choice, a look-ahead may live to the finish: long enough for
    // its tables' holes to be worth closing again.
    engine_.KeepTableHoles(false);
}

void Searcher::NoteAsk(int kind) {
    if (!mayWait_) return;
    const LookOutcome here = Here();
    asks_.push_back({engine_.time.frameCount, kind, here.z, here.y, here.speed});
}

void Searcher::AfterFrame() {
    if (reportFd_ < 0) {
        if (recorder_.lives != lives_) {  // a fall: the winning run is a later life
            lives_ = recorder_.lives;
            throws_.clear();
        }
        return;
    }
    // A game held still (a tip on screen) runs frames without time: those end the window too.
    const int64_t mostFrames = static_cast<int64_t>(options_.window * 60.0 * 3.0) + 60;
    // A look-ahead played on from a later point asks at once whether its new window is over,
    // as one forked there would after this frame.
    for (;;) {
        const LookOutcome o = Here();
        if (role_ == Role::Deep) {
            if (o.fell || o.finished) Report(o, false);
            return;
        }
        if (!o.fell && !o.finished && engine_.time.time < windowEnd_ &&
            engine_.time.frameCount - lastFrame_ <= mostFrames)
            return;
        Report(o, true);
    }
}

void Searcher::EndOfPlay() {
    if (reportFd_ >= 0) Report(Here(), false);
}

bool Searcher::Continue(LookOutcome& out, int kind) {
    if (kept_.pid < 0) return false;
    const LookOutcome::Ask& at = kept_.report.ask;
    const LookOutcome here = Here();
    // Where the look-ahead met its next choice must be where this one stands, to the bit.
    if (at.frame != engine_.time.frameCount || at.kind != kind || at.z != here.z ||
        at.y != here.y || at.speed != here.speed) {
        Release(kept_);
        return false;
    }
    const PlayOn go{engine_.time.time + options_.window, engine_.time.frameCount};
    LookOutcome o;
    if (write(kept_.commandFd, &go, sizeof go) != static_cast<ssize_t>(sizeof go) ||
        !ReadAll(kept_.reportFd, &o, sizeof o)) {
        Release(kept_);
        return false;
    }
    ++lookAheads_;
    ++continued_;
    Waiting w = kept_;
    kept_ = Waiting{};
    w.report = o;
    if (o.waiting)
        fresh_ = w;
    else
        Release(w);
    out = o;
    return true;
}

void Searcher::Release(Waiting& w) {
    if (w.pid < 0) return;
    close(w.commandFd);  // the look-ahead reads no more commands and ends
    close(w.reportFd);
    int status = 0;
    waitpid(w.pid, &status, 0);
    w = Waiting{};
}

void Searcher::KeepIf(bool chosen) {
    Release(kept_);
    if (chosen) {
        kept_ = fresh_;
        fresh_ = Waiting{};
    } else {
        Release(fresh_);
    }
}

bool Searcher::Fork(LookOutcome& out, Role role, bool mayWait) {
    int fds[2], commands[2] = {-1, -1};
    if (pipe(fds) != 0 || (mayWait && pipe(commands) != 0)) {
        std::perror("levelcheck: pipe");
        std::exit(1);
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("levelcheck: fork");
        std::exit(1);
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        reportFd_ = fds[1];
        // The waiting look-aheads belong to the playing process.
        for (Waiting* w : {&kept_, &fresh_})
            if (w->pid >= 0) {
                close(w->reportFd);
                close(w->commandFd);
                *w = Waiting{};
            }
        mayWait_ = mayWait;
        if (mayWait) {
            close(commands[1]);
            commandFd_ = commands[0];
        }
        role_ = role;
        if (role != Role::Plain) {
            options_.mode = SearchMode::Quick;
            throws_.clear();
        }
        // A window's look-ahead is over in seconds: closing its tables' holes would only copy
        // pages. One played to the finish lives long enough for them to matter.
        if (role != Role::Deep) engine_.KeepTableHoles(true);
        windowEnd_ = engine_.time.time + options_.window;
        lastFrame_ = engine_.time.frameCount;
        failuresAtFork_ = recorder_.failures;
        return true;
    }
    close(fds[1]);
    if (mayWait) close(commands[0]);
    if (role != Role::Deep) ++lookAheads_;
    LookOutcome o;
    if (!ReadAll(fds[0], &o, sizeof o)) o = LookOutcome{};  // a look-ahead that died: a fall
    if (o.waiting) {
        Release(fresh_);
        fresh_ = {pid, fds[0], commands[1], o};
    } else {
        close(fds[0]);
        if (mayWait) close(commands[1]);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    out = o;
    return false;
}

int Searcher::ChooseHold(int plain) {
    if (role_ == Role::Plain) {  // a look-ahead plays on as the plain player
        NoteAsk(kHoldAsk);
        return plain;
    }
    std::map<int, LookOutcome> tried, searched;
    try {
        auto look = [&](int hold) -> const LookOutcome& {
            auto it = tried.find(hold);
            if (it != tried.end()) return it->second;
            LookOutcome o;
            const bool waits = options_.playOn && hold == plain;
            if (!(waits && Continue(o, kHoldAsk)) && Fork(o, Role::Plain, waits))
                throw StartedChild{hold};
            return tried.emplace(hold, o).first->second;
        };
        if (role_ == Role::Searching) {
            // A second opinion keeps to the cheapest search: the plain hold, else the
            // nearest one that survives.
            const int chosen = [&] {
                if (!look(plain).fell) return plain;
                for (int d = 1; d <= options_.longestHold; ++d)
                    for (int h : {plain - d, plain + d})
                        if (h >= AutoPlay::kShortestHold && h <= options_.longestHold &&
                            !look(h).fell)
                            return h;
                return plain;
            }();
            KeepIf(chosen == plain);
            return chosen;
        }
        // A hold whose plain look-ahead fell may still be saved by the searching player:
        // that is asked too before the hold counts as falling.
        auto survives = [&](int hold) {
            if (!look(hold).fell) return true;
            if (role_ != Role::Player) return false;
            auto it = searched.find(hold);
            if (it == searched.end()) {
                LookOutcome o;
                if (Fork(o, Role::Searching)) throw StartedChild{hold};
                it = searched.emplace(hold, o).first;
            }
            return !it->second.fell;
        };
        const bool full = options_.mode == SearchMode::Full;
        const int want = full ? options_.wantSlack : 0;
        // Holds surviving next to `hold` on one side, up to a cap, stopping at the first that
        // falls. A search weighs the holds by their sides counted to the full cap, whatever
        // the slack found so far: a narrower count picks weaker holds.
        const int searchCap = std::max(want, options_.slackCap);
        auto side = [&](int hold, int step, int cap) {
            return SurvivingSide(hold, step, cap, survives);
        };
        ThrowRecord t;
        t.time = engine_.time.time;
        t.z = Here().z;
        t.plain = t.played = plain;
        bool keep = survives(plain);
        if (keep && full) {
            // A side counts to `want` exactly when its first `want` holds survive, whatever the
            // cap: counting a kept hold's sides further changes no choice, only the figure
            // recorded, so that is done only when the figure is asked for.
            const int cap = options_.slackFigures ? searchCap : want;
            t.below = side(plain, -1, cap);
            t.above = side(plain, +1, cap);
            keep = std::min(t.below, t.above) >= want;
        }
        if (!keep) {
            // Every hold a person can make, up to the longest: the one with the most
            // surviving neighbours on its poorer side, the nearest to the plain one among
            // equals.
            ++searchedThrows_;
            int best = -1, bestSlack = -1;
            for (int h = AutoPlay::kShortestHold; h <= options_.longestHold; ++h) {
                if (!survives(h)) continue;
                const int s = std::min(side(h, -1, searchCap), side(h, +1, searchCap));
                if (s > bestSlack ||
                    (s == bestSlack && std::abs(h - plain) < std::abs(best - plain))) {
                    best = h;
                    bestSlack = s;
                }
            }
            if (best >= 0) {
                t.played = best;
                if (full) {
                    t.below = side(best, -1, searchCap);
                    t.above = side(best, +1, searchCap);
                }
            } else {
                // Nothing survives the window: play the one that got furthest (the search
                // of a later throw may yet save it) and count the throw as lost.
                t.survived = false;
                for (const auto& [h, o] : tried)
                    if (h <= options_.longestHold && (best < 0 || Further(o, tried.at(best))))
                        best = h;
                t.played = best < 0 ? plain : best;
                if (full) t.below = t.above = 0;
            }
        }
        throws_.push_back(t);
        KeepIf(t.played == plain);
        if (full && options_.deepEvery > 0 && t.survived &&
            throws_.size() % static_cast<size_t>(options_.deepEvery) == 0)
            for (int h = t.played - t.below; h <= t.played + t.above; ++h) {
                if (h == t.played || h < AutoPlay::kShortestHold) continue;
                LookOutcome o;
                if (Fork(o, Role::Deep)) throw StartedChild{h};
                ++deepChecked_;
                if (o.finished) ++deepFinished_;
                if (!o.finished && std::getenv("SKY_STORY_TRACE"))
                    std::fprintf(stderr, "deep: hold %d instead of %d at z %.0f did not finish\n",
                                 h, t.played, static_cast<double>(t.z));
            }
        return t.played;
    } catch (const StartedChild& c) {
        return c.hold;
    }
}

bool Searcher::ChooseJump() {
    const int64_t frame = engine_.time.frameCount;
    if (frame == jumpFrame_) return jumpAnswer_;  // asked again in the same frame
    jumpFrame_ = frame;
    const double now = engine_.time.time;
    if (now < holdJumpUntil_) return jumpAnswer_ = false;
    if (role_ == Role::Plain) {
        NoteAsk(kJumpAsk);
        return jumpAnswer_ = true;
    }
    // Now, or held back a little: the first that survives, else the one that got furthest.
    constexpr int kWaits[] = {0, 6, 12, 24, 48};
    LookOutcome best;
    int bestWait = -1;
    for (int wait : kWaits) {
        LookOutcome o;
        const bool waits = options_.playOn && wait == 0;
        if (!(waits && Continue(o, kJumpAsk)) && Fork(o, Role::Plain, waits)) {
            holdJumpUntil_ = now + wait / 60.0;
            return jumpAnswer_ = wait == 0;
        }
        if (!o.fell) {
            bestWait = wait;
            break;
        }
        if (bestWait < 0 || Further(o, best)) {
            best = o;
            bestWait = wait;
        }
        if (wait == 0) ++searchedJumps_;
    }
    holdJumpUntil_ = now + bestWait / 60.0;
    KeepIf(bestWait == 0);
    return jumpAnswer_ = bestWait == 0;
}

int Searcher::LeastSlack() const {
    int least = -1;
    for (const ThrowRecord& t : throws_) {
        if (t.below < 0 || t.above < 0) continue;
        const int s = std::min(t.below, t.above);
        least = least < 0 ? s : std::min(least, s);
    }
    return least;
}

const ThrowRecord* Searcher::NarrowestThrow() const {
    const int least = LeastSlack();
    for (const ThrowRecord& t : throws_)
        if (t.below >= 0 && t.above >= 0 && std::min(t.below, t.above) == least) return &t;
    return nullptr;
}

int Searcher::lostThrows() const {
    int n = 0;
    for (const ThrowRecord& t : throws_) n += t.survived ? 0 : 1;
    return n;
}

}  // namespace sky::levelcheck
