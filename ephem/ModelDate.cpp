#include "ModelDate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Julian Day Number of the first Gregorian day, 1582-10-15.
constexpr std::int64_t FirstGregorianJdn = 2299161;

// MJD 0 is midnight at the start of the day whose JDN (the Julian day that
// begins at the following noon) is 2400001.
constexpr std::int64_t JdnOfMjdZero = 2400001;

// JDN of 0000-03-01 in each calendar. Counting days from a 1 March puts the
// leap day at the end of the counted year, which keeps the month arithmetic
// free of special cases.
constexpr std::int64_t JdnOfMarchFirstYear0Julian = 1721118;
constexpr std::int64_t JdnOfMarchFirstYear0Gregorian = 1721120;

constexpr int MinutesPerDay = 1440;

struct CalendarDate {
    std::int64_t year = 0; // astronomical numbering: 0 is 1 BC
    int month = 1;         // 1..12
    int day = 1;           // 1..31
};

// Division rounding toward minus infinity, so that days before the epoch of
// a count fall into the right cycle.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Month and day from the day of a year that starts on 1 March (0..365).
// Returns true when the date falls in January or February, which belong to
// the next calendar year.
bool monthAndDayFromMarchDay(std::int64_t dayOfYear, CalendarDate& date)
{
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153; // 0 = March
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return date.month <= 2;
}

CalendarDate julianFromJdn(std::int64_t jdn)
{
    const std::int64_t z = jdn - JdnOfMarchFirstYear0Julian;
    const std::int64_t cycle = floorDiv(z, 1461);                            // four Julian years
    const std::int64_t dayOfCycle = z - cycle * 1461;                        // 0..1460
    const std::int64_t yearOfCycle = (dayOfCycle - dayOfCycle / 1460) / 365; // 0..3
    CalendarDate date;
    date.year = yearOfCycle + cycle * 4;
    if (monthAndDayFromMarchDay(dayOfCycle - 365 * yearOfCycle, date)) {
        ++date.year;
    }
    return date;
}

CalendarDate gregorianFromJdn(std::int64_t jdn)
{
    const std::int64_t z = jdn - JdnOfMarchFirstYear0Gregorian;
    const std::int64_t era = floorDiv(z, 146097);   // 400 Gregorian years
    const std::int64_t dayOfEra = z - era * 146097; // 0..146096
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365; // 0..399
    CalendarDate date;
    date.year = yearOfEra + era * 400;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    if (monthAndDayFromMarchDay(dayOfYear, date)) {
        ++date.year;
    }
    return date;
}

} // namespace

std::string FormatModelDate(double mjd)
{
    if (!std::isfinite(mjd) || std::fabs(mjd) > ModelDateLimit) {
        return std::string(ModelDatePlaceholder);
    }
    // Round within the day rather than on mjd * 1440, which would lose the
    // minute's fraction to the size of the day number.
    const double dayStart = std::floor(mjd);
    auto dayNumber = static_cast<std::int64_t>(dayStart);
    auto minuteOfDay = static_cast<int>(std::round((mjd - dayStart) * MinutesPerDay));
    if (minuteOfDay >= MinutesPerDay) {
        ++dayNumber;
        minuteOfDay -= MinutesPerDay;
    }

    const std::int64_t jdn = dayNumber + JdnOfMjdZero;
    const CalendarDate date = jdn >= FirstGregorianJdn ? gregorianFromJdn(jdn) : julianFromJdn(jdn);

    // Only integers are written, which printf formats alike in every locale.
    // The sign is kept apart from the zero padding so that year -44 reads
    // "-0044" rather than "-044".
    const std::uint64_t absYear
        = date.year < 0 ? 0 - static_cast<std::uint64_t>(date.year) : static_cast<std::uint64_t>(date.year);
    char text[48];
    std::snprintf(text, sizeof text, "%s%04llu-%02d-%02d %02d:%02d", date.year < 0 ? "-" : "",
        static_cast<unsigned long long>(absYear), date.month, date.day, minuteOfDay / 60, minuteOfDay % 60);
    return text;
}
