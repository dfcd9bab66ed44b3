// The level checker's searching player: it finds holds where the plain player falls, and it
// measures a throw's slack as the holds around the one played that also survive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "LevelCheck.h"
#include "Search.h"
#include "dev/AutoPlay.h"

// GCC marks an AddressSanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define SKY_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKY_UNDER_ASAN 1
#endif
#endif

namespace sky::test {

namespace {

// A short street of even roofs, with `hazards` across it.
std::string Street(const std::string& hazards) {
    return R"({"city": 0, "finish": {"z": 420},
        "left": [{"z": -20, "depth": 480, "height": 40}],
        "right": [{"z": -20, "depth": 480, "height": 40}],
        "hazards": [)" +
           hazards + "]}";
}

// The street as the second story level of a folder of its own.
std::string Folder(const std::string& name, const std::string& text) {
    const std::string dir =
        ::testing::TempDir() + "level-search-" + name + "-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(LevelFilePath(dir, 1)) << text;
    return dir;
}

levelcheck::PlayOptions Options(const std::string& dir, levelcheck::SearchMode mode) {
    levelcheck::PlayOptions po;
    po.levelsDir = dir;
    po.level = 1;
    po.character = 1;
    po.mostSeconds = 90.0;
    po.search.mode = mode;
    return po;
}

}  // namespace

TEST(LevelSearch, SlackCountsTheSurvivingHoldsOnOneSide) {
    // Which holds survive their look-ahead, and what one side of a played hold counts.
    struct Case {
        const char* name;
        int hold, step, cap;
        std::map<int, bool> falls;  // holds that fall; every other one survives
        int want;
    };
    const Case cases[] = {
        {"all survive, up to the cap", 8, +1, 4, {}, 4},
        {"the second above falls", 8, +1, 4, {{10, true}}, 1},
        {"the first below falls", 8, -1, 4, {{7, true}}, 0},
        {"a fall past a gap still stops the count", 8, -1, 4, {{6, true}, {4, true}}, 1},
        {"holds too short to make count as surviving", 4, -1, 4, {{3, false}}, 4},
        {"the shortest hold played has a full side below", 3, -1, 4, {}, 4},
        {"below the shortest, only those a person makes are asked", 5, -1, 4, {{3, true}}, 1},
        {"a smaller cap", 10, +1, 2, {}, 2},
    };
    for (const Case& c : cases) {
        int asked = 0;
        const int n = levelcheck::SurvivingSide(c.hold, c.step, c.cap, [&](int h) {
            ++asked;
            EXPECT_GE(h, AutoPlay::kShortestHold) << c.name << ": asked about hold " << h;
            auto it = c.falls.find(h);
            return it == c.falls.end() || !it->second;
        });
        EXPECT_EQ(n, c.want) << c.name;
        EXPECT_LE(asked, c.cap) << c.name;
    }
}

// Whether the page holding `address` is in this process's page table (not whether its
// contents are in memory).
bool Mapped(const void* address) {
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return false;
    uint64_t entry = 0;
    const auto page = reinterpret_cast<uintptr_t>(address) / static_cast<uintptr_t>(getpagesize());
    const bool read = pread(fd, &entry, sizeof entry, static_cast<off_t>(page * sizeof entry)) ==
                      static_cast<ssize_t>(sizeof entry);
    close(fd);
    return read && (entry >> 63 & 1) != 0;
}

// Each stretch of this process's mapped files with its protection (neighbouring mappings
// with the same protection told as one: the kernel may join them). Anonymous memory is left
// out: an allocator (the sanitizers' among them) maps and unmaps it as it goes.
std::vector<std::tuple<unsigned long, unsigned long, std::string>> Protections() {
    std::ifstream in("/proc/self/maps");
    std::vector<std::tuple<unsigned long, unsigned long, std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        unsigned long from = 0, to = 0, inode = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*x %*s %lu", &from, &to, perms, &inode) != 4 ||
            inode == 0)
            continue;
        if (!out.empty() && std::get<1>(out.back()) == from && std::get<2>(out.back()) == perms)
            std::get<1>(out.back()) = to;
        else
            out.emplace_back(from, to, perms);
    }
    return out;
}

// A look-ahead forked after the code pages are shared finds the playing process's code
// mapped, without faulting it in; every mapped file keeps its protection.
TEST(LevelSearch, ForksInheritTheMappedCodePages) {
    const auto before = Protections();
    levelcheck::ShareCodePagesWithForks();
    EXPECT_EQ(Protections(), before);
    // Code this process has run and the child does not.
    EXPECT_EQ(levelcheck::SurvivingSide(8, 1, 2, [](int) { return true; }), 2);
    const void* code = reinterpret_cast<const void*>(&levelcheck::SurvivingSide);
    ASSERT_TRUE(Mapped(code));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(Mapped(code) ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child faults the code in";
}

// A high spike bar in the swing's way: the plain player, charging full, runs into it, falls
// and falls again after each retry; searching the holds finds a line past it.
TEST(LevelSearch, FindsALinePastAHazardThePlainPlayerHits) {
    const std::string dir = Folder("bar", Street(R"({"kind": "spikeBar", "at": [0, 28, 200],
        "size": 1.5})"));
    const levelcheck::PlayResult plain =
        levelcheck::Play(Options(dir, levelcheck::SearchMode::None));
    EXPECT_GT(plain.failures, 0) << plain.outcome;
    EXPECT_EQ(plain.lookAheads, 0);

    const levelcheck::PlayResult searched =
        levelcheck::Play(Options(dir, levelcheck::SearchMode::Quick));
    EXPECT_EQ(searched.outcome, "finished") << searched.error;
    EXPECT_EQ(searched.failures, 0);
    EXPECT_GT(searched.searchedThrows + searched.searchedJumps, 0);
    EXPECT_GE(searched.lookAheads, searched.throws);  // every throw was tried before it was made
    EXPECT_EQ(searched.lostThrows, 0);
    std::filesystem::remove_all(dir);
}

// A play the rival wins is played again with no rival, for the level's verdict: that play must
// have no rival in it and be the player's own run unchanged.
TEST(LevelSearch, APlayWithNoRivalIsThePlayersOwnRun) {
    const std::string dir = Folder("no-rival", Street(""));
    levelcheck::PlayOptions po = Options(dir, levelcheck::SearchMode::None);
    const levelcheck::PlayResult raced = levelcheck::Play(po);
    po.noRival = true;
    const levelcheck::PlayResult alone = levelcheck::Play(po);
    EXPECT_TRUE(raced.rivalRaced);
    EXPECT_FALSE(alone.rivalRaced);
    ASSERT_EQ(raced.outcome, "finished") << raced.error;
    EXPECT_EQ(alone.outcome, "finished") << alone.error;
    EXPECT_EQ(alone.finishTime, raced.finishTime);
    EXPECT_EQ(alone.failures, raced.failures);
    EXPECT_EQ(alone.swings, raced.swings);
    std::filesystem::remove_all(dir);
}

// On an open street every hold around each throw survives: the slack is the cap. With a
// thick spike bar low over the line, some throw before it has fewer holds that clear it.
// There the check, which counts a kept hold's sides only up to the wanted slack, and the
// table, which counts them to the cap, must play the same holds (searched ones too) and
// agree on the slack up to the wanted figure; the table's play here also forks every
// look-ahead afresh, where the check plays the chosen one on to the next choice.
TEST(LevelSearch, MeasuresTheSlackOfTheWinningRun) {
#ifdef SKY_UNDER_ASAN
    // Some thousand look-aheads: minutes under the sanitizers, seconds in the plain builds,
    // which run it.
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    const std::string open = Folder("open", Street(""));
    levelcheck::PlayOptions po = Options(open, levelcheck::SearchMode::Full);
    const levelcheck::PlayResult free = levelcheck::Play(po);
    EXPECT_EQ(free.outcome, "finished") << free.error;
    EXPECT_GT(free.throws, 5);
    EXPECT_EQ(free.slack, po.search.slackCap) << free.throws << " throws, " << free.lookAheads;

    const std::string bar = Folder("bar-slack", Street(R"({"kind": "spikeBar", "at": [0, 27, 200],
        "size": 2})"));
    levelcheck::PlayOptions narrowPo = Options(bar, levelcheck::SearchMode::Full);
    narrowPo.search.wantSlack = 2;
    const levelcheck::PlayResult check = levelcheck::Play(narrowPo);
    narrowPo.search.slackFigures = true;
    narrowPo.search.playOn = false;
    const levelcheck::PlayResult narrow = levelcheck::Play(narrowPo);
    EXPECT_EQ(narrow.outcome, "finished") << narrow.error;
    EXPECT_GE(narrow.slack, 0);
    EXPECT_LT(narrow.slack, po.search.slackCap) << narrow.throws << " throws";

    ASSERT_EQ(check.outcome, "finished") << check.error;
    EXPECT_EQ(check.finishTime, narrow.finishTime);
    ASSERT_EQ(check.played.size(), narrow.played.size());
    for (size_t i = 0; i < check.played.size(); ++i)
        EXPECT_EQ(check.played[i].played, narrow.played[i].played) << "throw " << i;
    EXPECT_GT(check.searchedThrows, 0);
    EXPECT_EQ(check.searchedThrows, narrow.searchedThrows);
    EXPECT_EQ(check.slack, std::min(narrowPo.search.wantSlack, narrow.slack));
    EXPECT_LT(check.lookAheads, narrow.lookAheads);
    EXPECT_GT(check.continuedLookAheads, 0);
    EXPECT_EQ(narrow.continuedLookAheads, 0);
    std::filesystem::remove_all(open);
    std::filesystem::remove_all(bar);
}

}  // namespace sky::test
