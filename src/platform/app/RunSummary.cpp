/*
 * Builds a flat JSON object. Each Add overload encodes its value to JSON text at once; ToJson
 * escapes the keys and joins the pairs, so a key added twice appears twice.
 */
#include "platform/app/RunSummary.h"

#include <cmath>
#include <cstdio>

namespace sky {

namespace {
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}
}  // namespace

void RunSummary::Add(const std::string& key, int64_t value) {
    fields_.emplace_back(key, std::to_string(value));
}

void RunSummary::Add(const std::string& key, double value) {
    // JSON has no infinity or NaN.
    if (!std::isfinite(value)) {
        fields_.emplace_back(key, "null");
        return;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", value);
    fields_.emplace_back(key, buf);
}

// A bare string literal would pick this overload, so callers wrap text in std::string.
void RunSummary::Add(const std::string& key, bool value) {
    fields_.emplace_back(key, value ? "true" : "false");
}

void RunSummary::Add(const std::string& key, const std::string& value) {
    fields_.emplace_back(key, Quote(value));
}

std::string RunSummary::ToJson() const {
    std::string out = "{";
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i) out += ",";
        out += Quote(fields_[i].first) + ":" + fields_[i].second;
    }
    return out + "}";
}

}  // namespace sky
