#pragma once
// The model date as a calendar date: a Modified Julian Date (days, UT)
// written as a calendar date and time of day, and read back from one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Shown in place of a date that cannot be written: a non-finite MJD, or one
// beyond +-ModelDateLimit days (some 2.7 billion years either side of 1858),
// the range in which dates are written and read.
inline constexpr std::string_view ModelDatePlaceholder = "\u2014";
inline constexpr double ModelDateLimit = 1e12;

// "YYYY-MM-DD HH:MM" for the model date mjd (days; MJD 0 = 1858-11-17 00:00
// UT), rounded to the nearest minute. Astronomical convention: Gregorian
// calendar from 1582-10-15 on, Julian calendar before it; astronomical year
// numbering, with a year 0 and negative years written with a leading '-'
// ("-0044-03-15 12:00"). Years of more than four digits are written in full.
// Gives ModelDatePlaceholder for a non-finite mjd or |mjd| > ModelDateLimit.
std::string FormatModelDate(double mjd);

// A calendar date and time of day (UT), in the calendars FormatModelDate
// writes.
struct ModelCalendarDate {
    std::int64_t year = 2000; // astronomical numbering: 0 is 1 BC, -1 is 2 BC
    int month = 1;            // 1..12
    int day = 1;              // 1..31, up to the length of the month
    int hour = 0;             // 0..23
    int minute = 0;           // 0..59
    int second = 0;           // 0..59
};

// The MJD (days) of a calendar date and time; nothing for a date that does
// not exist in its calendar (a 30 February, a month 13, one of the ten days
// 1582-10-05..14 dropped in the reform, a 24th hour) or one beyond
// +-ModelDateLimit.
std::optional<double> ModelDateToMjd(const ModelCalendarDate& date);

// The calendar date and time of day (UT) of mjd (days), rounded to the
// nearest second, in the calendars FormatModelDate writes: the inverse of
// ModelDateToMjd, exact to the second both ways. Nothing for a non-finite
// mjd or |mjd| > ModelDateLimit.
std::optional<ModelCalendarDate> ModelDateFromMjd(double mjd);

// Reads a calendar date, "YYYY-MM-DD", optionally followed by a time of day,
// "THH:MM" or "THH:MM:SS" (a space may stand for the T, so that what
// FormatModelDate writes reads back), into an MJD (days). The year has at
// least four digits and a leading '-' before year 0 ("-0044-03-15"); month,
// day, hour, minute and second have two digits each. Nothing else may stand
// around or between them: no sign on a year other than that '-', no other spaces,
// no time zone. Gives nothing for any other text and where ModelDateToMjd
// does.
std::optional<double> ParseModelDate(std::string_view text);
