// The one JSON line a headless run prints at its end. Run modes add their own fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class RunSummary {
public:
    void Add(const std::string& key, int64_t value);
    void Add(const std::string& key, double value);
    void Add(const std::string& key, bool value);
    void Add(const std::string& key, const std::string& value);
    /// One line of JSON with the fields in the order they were added.
    std::string ToJson() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;  // key, encoded value
};

}  // namespace sky
