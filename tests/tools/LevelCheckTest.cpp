// The level checker's rules: a good small level passes, and each broken rule is reported
// with the level and the piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelCheck.h"
#include "scenes/LevelFile.h"

namespace sky::test {

namespace {

// A short street with buildings on both sides the whole way, and `extra` fields spliced in.
std::string Street(int city, const std::string& extra) {
    return R"({"city": )" + std::to_string(city) + R"(, "finish": {"z": 400},
        "left": [{"z": -20, "depth": 200, "height": 40}, {"z": 180, "depth": 260, "height": 40}],
        "right": [{"z": -20, "depth": 440, "height": 45}])" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

std::vector<std::string> Faults(int index, const std::string& text) {
    const LevelRead read = ParseLevel(text, "test.json");
    EXPECT_TRUE(read.level) << (read.errors.empty() ? "" : read.errors.front());
    if (!read.level) return {"unreadable"};
    return levelcheck::CheckRules(*read.level, index);
}

}  // namespace

TEST(LevelCheckRules, EachBrokenRuleNamesTheLevelAndThePiece) {
    struct Case {
        const char* name;
        int index, city;
        std::string extra;
        std::string fault;  // empty: no fault
    };
    // A street whose left side stops at z 200 and whose right side has a hole from 250 to 320.
    const std::string holed = R"("left": [{"z": -20, "depth": 220, "height": 40}],
        "right": [{"z": -20, "depth": 270, "height": 45}, {"z": 320, "depth": 120}])";
    const Case cases[] = {
        {"a good street", 3, 0, "", ""},
        {"the city of another band", 12, 0, "", "level12: city: is 0, but level 12 is in city 1"},
        {"the last city's first level", 23, 2, "", ""},
        {"a hazard in the first swings", 0, 0,
         R"("hazards": [{"kind": "saw", "at": [0, 34, 120]}])", "level00: hazard at z 120"},
        {"a hazard later on", 0, 0, R"("hazards": [{"kind": "saw", "at": [0, 34, 160]}])", ""},
        {"a coin inside a building", 5, 0, R"("coins": [{"at": [6.8, 20, 100]}])",
         "level05: coin at (6.8, 20, 100)"},
        {"a coil spring past the finish", 5, 0, R"("coilSprings": [{"at": [0, 20, 450]}])",
         "level05: coil spring at (0, 20, 450)"},
        {"a breaker stretch too long to carry", 7, 0, R"("breakers": [{"from": 200, "to": 250}])",
         "level07: street from z 200 to 250"},
        {"the same with a fly capsule before it", 7, 0,
         R"("breakers": [{"from": 200, "to": 250}], "flyCapsules": [{"at": [0, 21, 120]}])", ""},
        {"a short breaker stretch", 7, 0, R"("breakers": [{"from": 200, "to": 240}])", ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> faults = Faults(c.index, Street(c.city, c.extra));
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults[0]);
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << c.name;
        EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << c.name << ": " << faults[0];
    }

    // A hole in one side's row is held by the other side; where both sides open together the
    // gap counts, and a breaker stretch beside it makes it longer.
    const std::string open = R"({"city": 0, "finish": {"z": 400}, )" + holed + "}";
    EXPECT_EQ(Faults(1, open).size(), 1u) << "both sides open from 250 to 320";
    const std::string both = R"({"city": 0, "finish": {"z": 400},
        "left": [{"z": -20, "depth": 290, "height": 40}, {"z": 300, "depth": 140}],
        "right": [{"z": -20, "depth": 270, "height": 45}, {"z": 300, "depth": 120}],
        "breakers": [{"from": 240, "to": 270}]})";
    const std::vector<std::string> merged = Faults(1, both);
    ASSERT_EQ(merged.size(), 1u) << "the breaker and the gap after it make one stretch";
    EXPECT_NE(merged[0].find("from z 240 to 300"), std::string::npos) << merged[0];
}

TEST(LevelCheckRules, LowRoofsAndAnEmptyStreetAreFaults) {
    const std::string low = R"({"city": 0, "finish": {"z": 400},
        "left": [{"z": -20, "depth": 440, "height": 20}]})";
    std::vector<std::string> faults = Faults(2, low);
    ASSERT_GE(faults.size(), 2u);
    EXPECT_NE(faults[0].find("left building at z -20: its roof at 20"), std::string::npos)
        << faults[0];
    EXPECT_NE(faults[1].find("no ceiling to hold"), std::string::npos) << faults[1];

    faults = Faults(2, R"({"city": 0, "finish": {"z": 400}})");
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.back().find("buildings: there are none"), std::string::npos);
}

}  // namespace sky::test
