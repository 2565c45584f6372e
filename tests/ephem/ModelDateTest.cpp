// The model date written as a calendar date and time of day.

#include "ModelDate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(FormatModelDate, WritesCalendarDateAndTime)
{
    // Expected dates come from proleptic calendars computed independently
    // (Python's date ordinals for Gregorian, Meeus' formula for Julian).
    struct Case {
        double mjd;
        const char* text;
    };
    const Case cases[] = {
        {51544.0, "2000-01-01 00:00"},
        {51544.5, "2000-01-01 12:00"},
        {51545.0, "2000-01-02 00:00"},
        {0.0, "1858-11-17 00:00"},
        {51603.0, "2000-02-29 00:00"},  // Gregorian leap day, century divisible by 400
        {15078.75, "1900-02-28 18:00"}, // 1900 has no leap day in the Gregorian calendar
        {15079.0, "1900-03-01 00:00"},
        {-100840.0, "1582-10-15 00:00"}, // first Gregorian day
        {-100841.0, "1582-10-04 00:00"}, // the Julian day before it
        {-131009.0, "1500-02-29 00:00"}, // Julian leap day in a century year
        {-678943.0, "0000-01-01 00:00"}, // year 0 (1 BC)
        {-694940.0, "-0044-03-15 00:00"},
        {-2400000.5, "-4712-01-01 12:00"}, // JD 0
        {-2400001.0, "-4712-01-01 00:00"},
        {2973484.0, "10000-01-01 00:00"}, // more than four digits
        {1e12, "2737908865-11-12 00:00"},
        {-1e12, "-2737848929-09-18 00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatModelDate(c.mjd), c.text) << "MJD " << c.mjd;
    }
}

TEST(FormatModelDate, RoundsToNearestMinuteWithCarry)
{
    const double second = 1.0 / 86400;
    struct Case {
        double mjd;
        const char* text;
    };
    const Case cases[] = {
        {51544.0 + 86399.9 * second, "2000-01-02 00:00"}, // 23:59:59.9
        {51544.0 + 29.9 * second, "2000-01-01 00:00"},
        {51544.0 + 30.1 * second, "2000-01-01 00:01"},
        {51544.0 + (13 * 3600 + 45 * 60 + 10) * second, "2000-01-01 13:45"},
        {51603.0 - 0.1 * second, "2000-02-29 00:00"},   // carry into a leap day
        {-100840.0 - 0.1 * second, "1582-10-15 00:00"}, // carry across the calendar switch
        {-1e-9, "1858-11-17 00:00"},                    // negative MJD rounds up to midnight
        {-0.25, "1858-11-16 18:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatModelDate(c.mjd), c.text) << "MJD " << c.mjd;
    }
}

TEST(FormatModelDate, GivesPlaceholderForDatesItCannotWrite)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double mjd : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1.0000001e12, -1e300,
             std::numeric_limits<double>::max()}) {
        EXPECT_EQ(FormatModelDate(mjd), std::string(ModelDatePlaceholder)) << "MJD " << mjd;
    }
}
