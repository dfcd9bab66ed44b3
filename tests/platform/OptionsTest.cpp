/*
 * Runs literal argument lists through ParseOptions and checks both halves of the result: the
 * options read and the error text. An empty error means the whole line was accepted. Good lines
 * are checked value by value up to the ends of their ranges, bad ones only for having an error,
 * and values at fault against a limit for naming that limit. Nothing is shared between the tests.
 */
#include <gtest/gtest.h>

#include "platform/app/Options.h"

namespace sky::test {

TEST(Options, GoodCommandLines) {
    ParseResult r = ParseOptions({"--headless", "--seconds", "2.5", "--seed", "9", "--frame-time",
                                  "0.02", "--data-dir", "/tmp/x", "--scene", "1"});
    // Fatal, because the lines below dereference seconds, which a failed parse may not have set.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.scene, 1);
    EXPECT_EQ(*ParseOptions({"--frames", "0"}).options.frames, 0);
    EXPECT_EQ(ParseOptions({"--dump-sounds", "out/sounds"}).options.dumpSounds, "out/sounds");
    // The ends of each range are good values.
    EXPECT_EQ(ParseOptions({"--seed", "9007199254740991"}).options.seed, 9007199254740991u);
    // The top value is 2 to the power 40. One more is refused in the limits test below.
    EXPECT_EQ(*ParseOptions({"--frames", "1099511627776"}).options.frames, int64_t{1} << 40);
    EXPECT_EQ(*ParseOptions({"--seconds", "10000000"}).options.seconds, 1e7);
    EXPECT_EQ(ParseOptions({"--clock-offset", "-3155760000"}).options.clockOffset,
              -kMaxClockOffset);
    EXPECT_EQ(ParseOptions({"--clock-offset", "86401"}).options.clockOffset, 86401);
    ParseResult ads = ParseOptions({"--ad-fill", "0.25", "--ad-latency", "3", "--ad-show-fail", "1",
                                    "--show-ad", "rewarded", "--show-leaderboard"});
    ASSERT_EQ(ads.error, "");
    EXPECT_FLOAT_EQ(ads.options.adFill, 0.25f);
    EXPECT_FLOAT_EQ(ads.options.adLatency, 3.0f);
    EXPECT_FLOAT_EQ(ads.options.adShowFail, 1.0f);
    EXPECT_EQ(ads.options.showAd, "rewarded");
    EXPECT_TRUE(ads.options.showLeaderboard);
}

TEST(Options, BadCommandLinesAreErrors) {
    // Each list is wrong in its own way. Frames and seconds are each good alone, but not together.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},           {"--frames"},          {"--frames", "-1"},
        {"--frames", "1x"},    {"--seconds", "nan"},  {"--seconds", "-2"},
        {"--frame-time", "0"}, {"--frame-time", "1"}, {"--seed", "-3"},
        {"--scene", "x"},      {"--data-dir", ""},    {"--frames", "1", "--seconds", "1"},
        {"--dump-sounds"},     {"--dump-sounds", ""},
        {"--ad-fill", "1.5"},  {"--ad-fill", "-0.1"}, {"--ad-latency", "61"},
        {"--ad-latency"},      {"--ad-show-fail", "x"}, {"--show-ad", "popup"},
        {"--show-ad"},
    };
    for (auto& args : bad) {
        ParseResult r = ParseOptions(args);
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}

// A value past the top of its range is refused, and the error says where the top is.
TEST(Options, OutOfRangeErrorsStateTheLimit) {
    struct Case {
        std::vector<std::string> args;
        std::string limit;
    };
    // Both sides of an edge are covered: 9007199254740991 is accepted above and 9007199254740992
    // refused here. Malformed values such as +5 and 1.5 must name the limit too.
    const Case cases[] = {
        {{"--seed", "18446744073709551615"}, "9007199254740991"},  // once read as -1
        {{"--seed", "9007199254740992"}, "9007199254740991"},
        {{"--seed", "99999999999999999999999"}, "9007199254740991"},
        {{"--seed", "+5"}, "9007199254740991"},
        {{"--frames", "1099511627777"}, "1099511627776"},
        {{"--seconds", "10000000.5"}, "10000000"},
        {{"--seconds", "1e308"}, "10000000"},
        {{"--clock-offset", "3155760001"}, "3155760000"},
        {{"--clock-offset", "1.5"}, "3155760000"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseOptions(c.args);
        // The message prints the second argument, so every case needs a value after its option.
        EXPECT_NE(r.error.find(c.limit), std::string::npos) << c.args[1] << ": " << r.error;
    }
}

}  // namespace sky::test
