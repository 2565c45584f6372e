#include "ModelDate.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <utility>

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
constexpr int SecondsPerDay = 86400;

// Years beyond this many are beyond ModelDateLimit whatever the rest of the
// date; checked first, it keeps the day counts far from overflowing.
constexpr std::int64_t YearLimit = 3'000'000'000;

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

bool isLeapYear(std::int64_t year, bool gregorian)
{
    const bool divisibleBy4 = floorDiv(year, 4) * 4 == year;
    if (!gregorian) {
        return divisibleBy4;
    }
    return divisibleBy4 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(std::int64_t year, int month, bool gregorian)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year, gregorian) ? 29 : days[month - 1];
}

// The inverses of julianFromJdn and gregorianFromJdn, counting from the
// 1 March that begins the year of the date.
std::int64_t dayOfYearFromMarch(int month, int day)
{
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9; // 0 = March
    return (153 * monthFromMarch + 2) / 5 + day - 1;
}

std::int64_t jdnFromJulian(std::int64_t year, int month, int day)
{
    const std::int64_t y = month > 2 ? year : year - 1;
    const std::int64_t cycle = floorDiv(y, 4);
    const std::int64_t yearOfCycle = y - cycle * 4;
    return cycle * 1461 + 365 * yearOfCycle + dayOfYearFromMarch(month, day) + JdnOfMarchFirstYear0Julian;
}

std::int64_t jdnFromGregorian(std::int64_t year, int month, int day)
{
    const std::int64_t y = month > 2 ? year : year - 1;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    return era * 146097 + 365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100 + dayOfYearFromMarch(month, day)
        + JdnOfMarchFirstYear0Gregorian;
}

// Reads exactly `digits` decimal digits at text[at...] into value and moves
// at past them; more digits when atLeast is set.
bool readDigits(std::string_view text, std::size_t& at, std::size_t digits, bool atLeast, std::int64_t& value)
{
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    const std::size_t count = end - at;
    if (count < digits || (!atLeast && count != digits)) {
        return false;
    }
    // from_chars alone would also take a sign; the digits were counted above.
    const auto result = std::from_chars(text.data() + at, text.data() + end, value);
    if (result.ec != std::errc()) {
        return false; // more digits than an int64 holds
    }
    at = end;
    return true;
}

bool readSmall(std::string_view text, std::size_t& at, int& value)
{
    std::int64_t wide = 0;
    if (!readDigits(text, at, 2, false, wide)) {
        return false;
    }
    value = static_cast<int>(wide);
    return true;
}

bool expect(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c) {
        return false;
    }
    ++at;
    return true;
}

// The calendar date of a finite mjd within ModelDateLimit, and the time of
// day rounded to whole parts (minutes, seconds) of partsPerDay. Rounded within
// the day rather than on mjd * partsPerDay, which would lose the part's
// fraction to the size of the day number; a time that rounds up to midnight
// belongs to the next day.
std::pair<CalendarDate, int> calendarDateAndPartOfDay(double mjd, int partsPerDay)
{
    const double dayStart = std::floor(mjd);
    auto dayNumber = static_cast<std::int64_t>(dayStart);
    auto partOfDay = static_cast<int>(std::round((mjd - dayStart) * partsPerDay));
    if (partOfDay >= partsPerDay) {
        ++dayNumber;
        partOfDay -= partsPerDay;
    }
    const std::int64_t jdn = dayNumber + JdnOfMjdZero;
    return {jdn >= FirstGregorianJdn ? gregorianFromJdn(jdn) : julianFromJdn(jdn), partOfDay};
}

} // namespace

std::optional<double> ModelDateToMjd(const ModelCalendarDate& date)
{
    if (date.year < -YearLimit || date.year > YearLimit || date.month < 1 || date.month > 12 || date.day < 1
        || date.hour < 0 || date.hour > 23 || date.minute < 0 || date.minute > 59 || date.second < 0
        || date.second > 59) {
        return std::nullopt;
    }
    const std::int64_t dateKey = date.year * 10000 + date.month * 100 + date.day;
    const bool gregorian = dateKey >= 15821015;
    if (!gregorian && dateKey >= 15821005) {
        return std::nullopt; // the ten days dropped in the calendar reform
    }
    if (date.day > daysInMonth(date.year, date.month, gregorian)) {
        return std::nullopt;
    }
    const std::int64_t jdn = gregorian ? jdnFromGregorian(date.year, date.month, date.day)
                                       : jdnFromJulian(date.year, date.month, date.day);
    const int secondOfDay = (date.hour * 60 + date.minute) * 60 + date.second;
    const double mjd = static_cast<double>(jdn - JdnOfMjdZero) + static_cast<double>(secondOfDay) / SecondsPerDay;
    if (std::fabs(mjd) > ModelDateLimit) {
        return std::nullopt;
    }
    return mjd;
}

std::optional<ModelCalendarDate> ModelDateFromMjd(double mjd)
{
    if (!std::isfinite(mjd) || std::fabs(mjd) > ModelDateLimit) {
        return std::nullopt;
    }
    const auto [date, secondOfDay] = calendarDateAndPartOfDay(mjd, SecondsPerDay);
    ModelCalendarDate result;
    result.year = date.year;
    result.month = date.month;
    result.day = date.day;
    result.hour = secondOfDay / 3600;
    result.minute = secondOfDay / 60 % 60;
    result.second = secondOfDay % 60;
    return result;
}

std::optional<double> ParseModelDate(std::string_view text)
{
    ModelCalendarDate date;
    std::size_t at = 0;
    const bool negative = expect(text, at, '-');
    std::int64_t year = 0;
    if (!readDigits(text, at, 4, true, year) || !expect(text, at, '-') || !readSmall(text, at, date.month)
        || !expect(text, at, '-') || !readSmall(text, at, date.day)) {
        return std::nullopt;
    }
    date.year = negative ? -year : year;
    if (at < text.size()) {
        if (text[at] != 'T' && text[at] != ' ') {
            return std::nullopt;
        }
        ++at;
        if (!readSmall(text, at, date.hour) || !expect(text, at, ':') || !readSmall(text, at, date.minute)) {
            return std::nullopt;
        }
        if (at < text.size() && (!expect(text, at, ':') || !readSmall(text, at, date.second))) {
            return std::nullopt;
        }
        if (at != text.size()) {
            return std::nullopt;
        }
    }
    return ModelDateToMjd(date);
}

std::string FormatModelDate(double mjd)
{
    if (!std::isfinite(mjd) || std::fabs(mjd) > ModelDateLimit) {
        return std::string(ModelDatePlaceholder);
    }
    const auto [date, minuteOfDay] = calendarDateAndPartOfDay(mjd, MinutesPerDay);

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
