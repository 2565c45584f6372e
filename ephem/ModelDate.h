#pragma once
// Display of the model date: a Modified Julian Date (days, UT) as a calendar
// date and time of day.

#include <string>
#include <string_view>

// Shown in place of a date that cannot be written: a non-finite MJD, or one
// beyond +-ModelDateLimit days.
inline constexpr std::string_view ModelDatePlaceholder = "\u2014";
inline constexpr double ModelDateLimit = 1e12;

// "YYYY-MM-DD HH:MM" for the model date mjd (days; MJD 0 = 1858-11-17 00:00
// UT), rounded to the nearest minute. Astronomical convention: Gregorian
// calendar from 1582-10-15 on, Julian calendar before it; astronomical year
// numbering, with a year 0 and negative years written with a leading '-'
// ("-0044-03-15 12:00"). Years of more than four digits are written in full.
// Gives ModelDatePlaceholder for a non-finite mjd or |mjd| > ModelDateLimit.
std::string FormatModelDate(double mjd);
