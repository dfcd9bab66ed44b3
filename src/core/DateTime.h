// DateTime: a point in time as the save file stores it, a count of 100-nanosecond ticks since
// 1 January of year 1 with a kind (unspecified, universal, local). Kept exactly as read, so a
// file written back holds the same 64 bits.
#pragma once

#include <cstdint>

namespace sky {

struct LocalDateTime;

struct DateTime {
    enum Kind : int { Unspecified = 0, Utc = 1, Local = 2 };

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    /// 31 December 9999, 23:59:59.9999999: the last tick a DateTime can hold.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

    int64_t ticks = 0;
    /// 0 to 3: Kind, or 3 (a local time the writer marked as falling in a repeated hour).
    int kind = Unspecified;

    /// The stored form: ticks in the low 62 bits, the kind in the top two.
    uint64_t ToRaw() const {
        return (static_cast<uint64_t>(ticks) & ((uint64_t{1} << 62) - 1)) |
               (static_cast<uint64_t>(kind & 3) << 62);
    }
    static DateTime FromRaw(uint64_t raw) {
        return {static_cast<int64_t>(raw & ((uint64_t{1} << 62) - 1)), static_cast<int>(raw >> 62)};
    }

    /// The calendar moment year-month-day hour:minute:second (proleptic Gregorian) as ticks.
    static int64_t TicksOf(int year, int month, int day, int hour, int minute, int second);
    /// A local DateTime from the device's local clock reading.
    static DateTime FromLocal(const LocalDateTime& local);

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace sky
