#include "core/DateTime.h"

#include "platform/services/Device.h"

namespace sky {

int64_t DateTime::TicksOf(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1 January of year 1 (a Monday), by the civil-from-days method on a calendar
    // whose years start in March, so that the leap day falls at a year's end.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // era * 146097 + dayOfEra counts from 1 March of year 0; 1 January of year 1 is day 306.
    int64_t days = era * 146097 + dayOfEra - 306;
    return days * kTicksPerDay + ((hour * 60 + minute) * 60 + int64_t{second}) * kTicksPerSecond;
}

DateTime DateTime::FromLocal(const LocalDateTime& local) {
    return {TicksOf(local.year, local.month, local.day, local.hour, local.minute, local.second),
            Local};
}

}  // namespace sky
