// The pinned sandbox run: `skyswing --headless --sandbox --autoswing --seed 1 --seconds 60`,
// run as the program itself. Its swing figures must stay in the ranges below, and its
// trajectory must hash to the value pinned for this build type in sandbox-pin.json, so
// that no change to the swing goes by unnoticed. When a change is meant, re-pin with
//
//     SKY_REPIN=1 ctest --preset debug -R SandboxPin
//
// (and the same with the other presets), which writes this build's hash into the file,
// and commit it with the change; the ranges are edited here by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace sky::test {

namespace {

nlohmann::json RunPinned() {
    const std::string cmd = std::string(SKY_PROGRAM) +
                            " --headless --sandbox --autoswing --seed 1 --seconds 60 --data-dir " +
                            SKY_DATA_DIR + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (pclose(p) != 0) return {};
    return nlohmann::json::parse(out, nullptr, false);
}

}  // namespace

TEST(SandboxPin, SixtySecondsOfAutoSwingStayInRangeAndHashAsPinned) {
    const nlohmann::json run = RunPinned();
    ASSERT_TRUE(run.is_object()) << "the program ran and printed its summary line";
    ASSERT_EQ(run.value("frames", 0), 3600);

    // The swing: how far a throw carries, how long the spider hangs, how fast it leaves;
    // tight enough that a tenth more attach push falls outside.
    const double perSwing = run.value("distancePerSwing", 0.0);
    EXPECT_GE(perSwing, 42.0);
    EXPECT_LE(perSwing, 48.0);
    const double hang = run.value("hangTimePerSwing", 0.0);
    EXPECT_GE(hang, 0.34);
    EXPECT_LE(hang, 0.41);
    const double meanSpeed = run.value("releaseSpeedMean", 0.0);
    EXPECT_GE(meanSpeed, 27.5);
    EXPECT_LE(meanSpeed, 31.0);
    EXPECT_GE(run.value("releaseSpeedMin", 0.0), 16.0);
    EXPECT_LE(run.value("releaseSpeedMax", 0.0), 34.0);
    // The street: never the floor, every throw outside the breaker stretch fixes, and the
    // stretch takes at least one.
    EXPECT_EQ(run.value("floorContacts", -1), 0);
    EXPECT_EQ(run.value("strandsMissed", -1), 0);
    EXPECT_GE(run.value("strandsBroken", 0), 1);
    EXPECT_GE(run.value("distanceZ", 0.0), 1450.0);

    const std::string hash = run.value("trajectoryHash", std::string());
    std::ifstream in(SKY_PIN_FILE);
    nlohmann::json pins = nlohmann::json::parse(in, nullptr, false);
    if (!pins.is_object()) pins = nlohmann::json::object();
    if (std::getenv("SKY_REPIN")) {
        pins[SKY_BUILD_KIND] = hash;
        std::ofstream(SKY_PIN_FILE) << pins.dump(2) << "\n";
        std::printf("pinned %s: %s\n", SKY_BUILD_KIND, hash.c_str());
        return;
    }
    ASSERT_TRUE(pins.contains(SKY_BUILD_KIND))
        << "no hash pinned for the " << SKY_BUILD_KIND << " build; this run hashes " << hash;
    EXPECT_EQ(hash, pins[SKY_BUILD_KIND].get<std::string>())
        << "the swing changed; if that is meant, re-pin (see the top of this file)";
}

}  // namespace sky::test
