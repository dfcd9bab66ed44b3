/*
 * Decides which web addresses may be opened and reads the local clock with the run's offset
 * applied.
 */
#include "platform/services/Device.h"

#include <cctype>
#include <ctime>

namespace sky {

bool Device::IsWebAddress(const std::string& url) {
    std::string scheme;
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https") return false;
    if (url.size() == colon + 3 || url[colon + 3] == '/') return false;  // no host
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

LocalDateTime Device::LocalNow() const {
    std::time_t now = std::time(nullptr) + static_cast<std::time_t>(clockOffset_);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, hence the two additions.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace sky
