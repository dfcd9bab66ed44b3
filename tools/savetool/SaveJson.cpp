/*
 * Turns player data into JSON text and back. Writing fills an ordered JSON object member by member
 * and then lays out the text by hand. Reading parses the text, compares its member names with
 * SaveFile's list in both directions, and passes each value through a small checker for its type.
 * A checker that refuses a value throws, and the single catch in FromText turns that into false
 * and a message. Values gather in a local PlayerData, which reaches the caller only after the last
 * check.
 */
#include "SaveJson.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "core/SaveFile.h"

namespace sky {
namespace {

using Json = nlohmann::ordered_json;

// Thrown by the checkers below and by FromText, and caught at the end of FromText. The message
// already names the member, so it becomes the error text as it stands.
struct Bad {
    std::string message;
};

// An absent array becomes null and an empty one [], so ListOf can tell the two apart when the text
// is read back.
template <class T>
Json List(const std::optional<std::vector<T>>& a) {
    if (!a) return nullptr;
    Json list = Json::array();
    // Naming T as the loop's type turns the proxy that vector<bool> yields into a plain bool, so
    // the JSON holds true or false.
    for (T v : *a) list.push_back(static_cast<T>(v));
    return list;
}

int32_t Int(const Json& v, const std::string& where) {
    if (!v.is_number_integer()) throw Bad{where + " must be an integer"};
    // The parser keeps non-negative integers as unsigned, so those are compared as uint64_t. Read
    // as signed, 18446744073709551615 would turn into -1 and pass.
    bool fits = v.is_number_unsigned()
                    ? v.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                    : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                          v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) throw Bad{where + " is outside the 32-bit range"};
    return static_cast<int32_t>(v.get<int64_t>());
}

// Numbers are refused too: 0 and 1 do not stand for false and true.
bool Bool(const Json& v, const std::string& where) {
    if (!v.is_boolean()) throw Bad{where + " must be true or false"};
    return v.get<bool>();
}

// Null gives no array and [] an empty one; the length is not checked. Each element is named by its
// place, such as coinStars[2], so the error points at the exact entry.
template <class T, class F>
std::optional<std::vector<T>> ListOf(const Json& v, const std::string& where, F element) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_array()) throw Bad{where + " must be a list or null"};
    std::vector<T> out;
    for (size_t i = 0; i < v.size(); ++i)
        out.push_back(element(v[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

DateTime Date(const Json& v, const std::string& where) {
    if (!v.is_object() || v.size() != 2 || !v.contains("ticks") || !v.contains("kind"))
        throw Bad{where + " must be {\"ticks\": N, \"kind\": K}"};
    // The names were checked first because operator[] on a const object may only be used with a
    // key that exists.
    const Json& ticks = v["ticks"];
    if (!ticks.is_number_integer() || (!ticks.is_number_unsigned() && ticks.get<int64_t>() < 0) ||
        ticks.get<uint64_t>() > static_cast<uint64_t>(DateTime::kMaxTicks))
        throw Bad{where + ".ticks must be an integer from 0 to " +
                  std::to_string(DateTime::kMaxTicks)};
    const Json& kind = v["kind"];
    // The kind fills two bits of the stored date, so 3 is accepted although it has no named
    // meaning.
    if (!kind.is_number_integer() || (!kind.is_number_unsigned() && kind.get<int64_t>() < 0) ||
        kind.get<uint64_t>() > 3)
        throw Bad{where + ".kind must be 0, 1, 2 or 3"};
    return {ticks.get<int64_t>(), kind.get<int>()};
}

}  // namespace

// The object keeps insertion order, so the order of these assignments is the order of the lines in
// the text.
std::string SaveJson::ToText(const PlayerData& d) {
    Json j;
    j["lastLevel"] = d.lastLevel;
    j["totalLevelNum"] = d.totalLevelNum;
    j["selectedChar"] = d.selectedChar;
    j["coins"] = d.coins;
    j["highScore"] = d.highScore;
    j["polisOutfit"] = d.polisOutfit;
    j["ghostOutfit"] = d.ghostOutfit;
    j["lightOutfit"] = d.lightOutfit;
    j["userAge"] = d.userAge;
    j["fightTutoShowed"] = d.fightTutoShowed;
    j["jumpTutoShowed"] = d.jumpTutoShowed;
    j["firstTimeGeted"] = d.firstTimeGeted;
    j["comeBackGeted"] = d.comeBackGeted;
    j["isRated"] = d.isRated;
    j["ageGeted"] = d.ageGeted;
    j["fxOn"] = d.fxOn;
    j["musicOn"] = d.musicOn;
    j["lockG"] = d.lockG;
    j["lockL"] = d.lockL;
    j["noAds"] = d.noAds;
    j["flyTaken"] = d.flyTaken;
    j["shieldTaken"] = d.shieldTaken;
    j["coinTaken"] = d.coinTaken;
    j["coilSTaken"] = d.coilSTaken;
    j["pizzaTaken"] = d.pizzaTaken;
    j["coinStars"] = List(d.coinStars);
    j["policePowers"] = List(d.policePowers);
    j["ghostPowers"] = List(d.ghostPowers);
    j["lightPowers"] = List(d.lightPowers);
    j["ups"] = List(d.ups);
    j["polisOuts"] = List(d.polisOuts);
    j["ghostOuts"] = List(d.ghostOuts);
    j["lightOuts"] = List(d.lightOuts);
    j["firstOpenTime"] = {{"ticks", d.firstOpenTime.ticks}, {"kind", d.firstOpenTime.kind}};
    // One member per line, each value compact, so a 33-level array stays on one line.
    std::string text = "{\n";
    size_t i = 0;
    // Dumping the key as JSON adds its quotes and escapes. The counter rises once per member, so
    // the last one gets no comma.
    for (auto& [key, value] : j.items())
        text += "  " + Json(key).dump() + ": " + value.dump() + (++i < j.size() ? ",\n" : "\n");
    return text + "}\n";
}

bool SaveJson::FromText(const std::string& text, PlayerData& out, std::string& error) {
    // With exceptions turned off, bad syntax gives a discarded value instead of throwing past the
    // catch below, which takes only Bad.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    try {
        if (!j.is_object()) throw Bad{"the JSON is not an object"};
        std::set<std::string> known(SaveFile::MemberNames().begin(), SaveFile::MemberNames().end());
        for (auto& [key, value] : j.items())
            if (!known.count(key)) throw Bad{"unknown member \"" + key + "\""};
        // This must come before the reads below: j is not const, so j[n] would add an absent name
        // as null, and a missing list would pass as a null one.
        for (const std::string& name : known)
            if (!j.contains(name)) throw Bad{"member \"" + name + "\" is missing"};

        PlayerData d;
        auto I = [&](const char* n) { return Int(j[n], n); };
        auto B = [&](const char* n) { return Bool(j[n], n); };
        auto Ints = [&](const char* n) { return ListOf<int32_t>(j[n], n, Int); };
        auto Bools = [&](const char* n) { return ListOf<bool>(j[n], n, Bool); };
        d.lastLevel = I("lastLevel");
        d.totalLevelNum = I("totalLevelNum");
        d.selectedChar = I("selectedChar");
        d.coins = I("coins");
        d.highScore = I("highScore");
        d.polisOutfit = I("polisOutfit");
        d.ghostOutfit = I("ghostOutfit");
        d.lightOutfit = I("lightOutfit");
        d.userAge = I("userAge");
        d.fightTutoShowed = B("fightTutoShowed");
        d.jumpTutoShowed = B("jumpTutoShowed");
        d.firstTimeGeted = B("firstTimeGeted");
        d.comeBackGeted = B("comeBackGeted");
        d.isRated = B("isRated");
        d.ageGeted = B("ageGeted");
        d.fxOn = B("fxOn");
        d.musicOn = B("musicOn");
        d.lockG = B("lockG");
        d.lockL = B("lockL");
        d.noAds = B("noAds");
        d.flyTaken = B("flyTaken");
        d.shieldTaken = B("shieldTaken");
        d.coinTaken = B("coinTaken");
        d.coilSTaken = B("coilSTaken");
        d.pizzaTaken = B("pizzaTaken");
        d.coinStars = Ints("coinStars");
        d.policePowers = Ints("policePowers");
        d.ghostPowers = Ints("ghostPowers");
        d.lightPowers = Ints("lightPowers");
        d.ups = Bools("ups");
        d.polisOuts = Bools("polisOuts");
        d.ghostOuts = Bools("ghostOuts");
        d.lightOuts = Bools("lightOuts");
        d.firstOpenTime = Date(j["firstOpenTime"], "firstOpenTime");
        out = std::move(d);
        return true;
    } catch (const Bad& bad) {
        error = bad.message;
        return false;
    }
}

}  // namespace sky
