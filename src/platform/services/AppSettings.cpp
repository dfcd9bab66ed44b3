/*
 * Turns a small JSON file into the text settings of AppSettings and hands them to code that holds
 * only an Engine. Load checks that the file exists, reads it with a size cap and passes the bytes
 * to Parse, which lays the strings it accepts over the defaults. Problems go to the caller's error
 * list, and a full set of values comes back either way.
 */
#include "platform/services/AppSettings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

#include "platform/storage/Storage.h"

namespace sky {

namespace {

struct Field {
    const char* key;
    std::string AppSettings::*value;
};

// A key absent from this table is reported as unknown, so a new setting needs a row here as well
// as a member.
const Field kFields[] = {
    {"bannerUnitId", &AppSettings::bannerUnitId},
    {"interstitialUnitId", &AppSettings::interstitialUnitId},
    {"rewardedUnitId", &AppSettings::rewardedUnitId},
    {"leaderboardId", &AppSettings::leaderboardId},
    {"storePage", &AppSettings::storePage},
    {"videoChannel", &AppSettings::videoChannel},
};

constexpr size_t kMaxFileBytes = 64 * 1024;

}  // namespace

AppSettings AppSettings::Parse(std::string_view text, std::vector<std::string>& errors) {
    AppSettings s;
    // The last argument turns exceptions off, so bad JSON, an empty text included, comes back as a
    // discarded value for the test below.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back("the settings are not a JSON object; every setting keeps its default");
        return s;
    }
    for (const auto& [key, value] : doc.items()) {
        const Field* field = nullptr;
        for (const Field& f : kFields)
            if (key == f.key) field = &f;
        if (!field) {
            errors.push_back("unknown setting \"" + key + "\" (ignored)");
            continue;
        }
        if (!value.is_string() || value.get<std::string>().empty()) {
            errors.push_back("\"" + key + "\" must be a non-empty text; it keeps its default \"" +
                             s.*(field->value) + "\"");
            continue;
        }
        s.*(field->value) = value.get<std::string>();
    }
    return s;
}

AppSettings AppSettings::Load(const std::string& path, std::vector<std::string>& errors) {
    if (!Storage::Exists(path)) return AppSettings{};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Storage::ReadFile(path, bytes, error, kMaxFileBytes)) {
        errors.push_back(error + "; every setting keeps its default");
        return AppSettings{};
    }
    // Parse gets a list of its own so that the path is put before its lines alone, not before
    // errors the caller already had.
    std::vector<std::string> found;
    AppSettings s =
        Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), found);
    for (auto& e : found) errors.push_back(path + ": " + e);
    return s;
}

std::string AppSettings::DefaultPath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path())
        return (exe.parent_path() / "assets" / "settings.json").string();
    return "assets/settings.json";
}

const AppSettings& SettingsOf(const Engine& engine) {
    // Static, because the function returns a reference that must outlive the call.
    static const AppSettings defaults;
    const SettingsStore* store = engine.GetSubsystem<SettingsStore>();
    return store ? store->values() : defaults;
}

}  // namespace sky
