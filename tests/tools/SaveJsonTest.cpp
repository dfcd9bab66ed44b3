/*
 * Checks that a save record survives being written as JSON and read back, and that text which does
 * not fit is refused with an exact message. The refusals are a table: an entry edits the parsed
 * JSON of a good record, and one parameterised test writes it out, reads it and compares the
 * message. The tests pick sample records by position, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "SaveJson.h"
#include "core/SaveFixtures.h"

namespace sky::test {
namespace {

using Json = nlohmann::ordered_json;

TEST(SaveJson, RecordsSurviveTextAndKeepTheFileOrder) {
    for (const PlayerData& record : SampleRecords()) {
        std::string text = SaveJson::ToText(record), error;
        PlayerData back;
        ASSERT_TRUE(SaveJson::FromText(text, back, error)) << error;
        EXPECT_EQ(back, record);
    }
    Json j = Json::parse(SaveJson::ToText(SampleRecords()[1]));
    EXPECT_EQ(j.size(), 34u);
    EXPECT_EQ(j.begin().key(), "lastLevel");
    // This tick count is above 2^53, so a pass through a double could change its last digits;
    // comparing parsed integers catches that.
    EXPECT_EQ(j["firstOpenTime"], Json::parse(R"({"ticks": 638451255670000000, "kind": 2})"));
    EXPECT_TRUE(Json::parse(SaveJson::ToText(SampleRecords()[0]))["ups"].is_null());
}

struct BadJson {
    const char* name;
    // Edits the parsed tree in place and may replace it whole, as NotAnObject does.
    std::function<void(Json&)> change;
    const char* message;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const BadJson& b, std::ostream* os) { *os << b.name; }
};

class SaveJsonRejects : public testing::TestWithParam<BadJson> {};

TEST_P(SaveJsonRejects, NamingTheMember) {
    Json j = Json::parse(SaveJson::ToText(SampleRecords()[1]));
    GetParam().change(j);
    // Starts as another record than the one edited, so the last check shows that a refused read
    // leaves the output as it was.
    PlayerData out = SampleRecords()[2];
    std::string error;
    EXPECT_FALSE(SaveJson::FromText(j.dump(), out, error));
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(out, SampleRecords()[2]);
}

// The two range cases sit one step outside a 32-bit int, whose limits are -2147483648 and
// 2147483647. The names become part of the test names, so they must differ and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Edits, SaveJsonRejects,
    testing::Values(
        BadJson{"Missing", [](Json& j) { j.erase("noAds"); }, "member \"noAds\" is missing"},
        BadJson{"Unknown", [](Json& j) { j["gems"] = 3; }, "unknown member \"gems\""},
        BadJson{"NotAnInteger", [](Json& j) { j["coins"] = 1.5; }, "coins must be an integer"},
        BadJson{"TooLarge", [](Json& j) { j["coins"] = 2147483648LL; },
                "coins is outside the 32-bit range"},
        BadJson{"TooSmall", [](Json& j) { j["coins"] = -2147483649LL; },
                "coins is outside the 32-bit range"},
        BadJson{"BoolAsNumber", [](Json& j) { j["fxOn"] = 1; }, "fxOn must be true or false"},
        BadJson{"ArrayAsNumber", [](Json& j) { j["ups"] = 6; }, "ups must be a list or null"},
        BadJson{"BadElement", [](Json& j) { j["coinStars"][4] = "two"; },
                "coinStars[4] must be an integer"},
        BadJson{"BadDate", [](Json& j) { j["firstOpenTime"] = 5; },
                "firstOpenTime must be {\"ticks\": N, \"kind\": K}"},
        BadJson{"NegativeTicks", [](Json& j) { j["firstOpenTime"]["ticks"] = -1; },
                "firstOpenTime.ticks must be an integer from 0 to 3155378975999999999"},
        BadJson{"KindFour", [](Json& j) { j["firstOpenTime"]["kind"] = 4; },
                "firstOpenTime.kind must be 0, 1, 2 or 3"},
        BadJson{"NotAnObject", [](Json& j) { j = Json::array(); }, "the JSON is not an object"}),
    [](const testing::TestParamInfo<BadJson>& info) { return info.param.name; });

TEST(SaveJson, TextThatIsNotJsonIsRejected) {
    PlayerData out;
    std::string error;
    EXPECT_FALSE(SaveJson::FromText("{\"coins\": ", out, error));
    EXPECT_EQ(error, "not valid JSON");
}

}  // namespace
}  // namespace sky::test
