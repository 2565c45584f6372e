// The model date written as a calendar date and time of day, and read back.

#include "ModelDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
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

TEST(ModelDateToMjd, FollowsTheCalendarsOfTheDateDisplay)
{
    struct Case {
        long long year;
        int month;
        int day;
        bool valid;
        double mjd;
    };
    const Case cases[] = {
        {1858, 11, 17, true, 0},
        {2000, 1, 1, true, 51544},
        {2000, 2, 29, true, 51603},
        {1800, 1, 1, true, -21504},
        {2200, 1, 1, true, 124593},
        {1582, 10, 15, true, -100840}, // first Gregorian day
        {1582, 10, 4, true, -100841},  // last Julian day
        {1582, 10, 10, false, 0},      // dropped in the reform
        {1900, 2, 29, false, 0},       // not a Gregorian leap year
        {1500, 2, 29, true, -131009},  // a Julian leap year
        {-44, 3, 15, true, -694940},
        {2001, 2, 29, false, 0},
        {2000, 4, 31, false, 0},
        {2000, 13, 1, false, 0},
        {2000, 0, 1, false, 0},
        {2000, 1, 0, false, 0},
        {2737908866LL, 1, 1, false, 0}, // beyond ModelDateLimit
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.year) + "-" + std::to_string(k.month) + "-" + std::to_string(k.day));
        const std::optional<double> mjd = ModelDateToMjd({k.year, k.month, k.day});
        ASSERT_EQ(mjd.has_value(), k.valid);
        if (k.valid) {
            EXPECT_EQ(*mjd, k.mjd);
            char text[48];
            std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d 00:00", k.year < 0 ? "-" : "", std::llabs(k.year),
                k.month, k.day);
            EXPECT_EQ(FormatModelDate(*mjd), text);
        }
    }
}

TEST(ModelDateToMjd, RefusesTimesOfDayThatDoNotExist)
{
    EXPECT_EQ(ModelDateToMjd({2000, 1, 1, 23, 59, 59}), 51544.0 + 86399.0 / 86400.0);
    for (const ModelCalendarDate& bad : {ModelCalendarDate {2000, 1, 1, 24, 0, 0}, ModelCalendarDate {2000, 1, 1, 0, 60, 0},
             ModelCalendarDate {2000, 1, 1, 0, 0, 60}, ModelCalendarDate {2000, 1, 1, -1, 0, 0}}) {
        EXPECT_FALSE(ModelDateToMjd(bad)) << bad.hour << ':' << bad.minute << ':' << bad.second;
    }
}

// Every text FormatModelDate writes reads back to itself, at the edges of the
// calendars: the reform, leap days of both kinds, year 0 and the years
// before it, more than four year digits, and the limit.
TEST(ParseModelDate, ReadsBackWhatFormatModelDateWrites)
{
    const char* texts[] = {
        "2000-01-01 00:00", "2000-01-01 12:00", "1858-11-17 00:00", "2000-02-29 00:00",
        "1900-02-28 23:59", "1900-03-01 00:00", "1582-10-15 00:00", "1582-10-04 23:59",
        "1500-02-29 00:00", "1500-03-01 00:01", "0000-01-01 00:00", "0000-02-29 12:00",
        "-0001-12-31 23:59", "-0004-02-29 00:00", "-0044-03-15 12:00", "-4712-01-01 12:00",
        "10000-01-01 00:00", "2737908865-11-12 00:00", "-2737848929-09-18 00:00",
    };
    for (const char* text : texts) {
        const std::optional<double> mjd = ParseModelDate(text);
        ASSERT_TRUE(mjd) << text;
        EXPECT_EQ(FormatModelDate(*mjd), text);
    }
}

// And every date the display can write, to the minute, reads back to the
// same minute.
TEST(ParseModelDate, GivesBackTheMinuteOfEveryDateFormatModelDateWrites)
{
    const double minute = 1.0 / 1440;
    const double mjds[] = {0.0, 51544.5, 51603.0 - minute, -100840.0, -100840.0 - minute, -131009.0,
        -678943.0, -678943.0 - minute, -694940.0 + 700 * minute, -2400001.0, 2973484.0, 1e12, -1e12,
        1e12 - minute, 123456.789};
    for (const double mjd : mjds) {
        const std::string text = FormatModelDate(mjd);
        const std::optional<double> back = ParseModelDate(text);
        ASSERT_TRUE(back) << text;
        // Within half a minute, the rounding of the display, and as close as
        // the day count leaves a double's fraction of the day.
        EXPECT_NEAR(*back, mjd, 0.5 * minute + std::fabs(mjd) * 1e-16) << text;
        EXPECT_EQ(FormatModelDate(*back), text);
    }
}

TEST(ParseModelDate, ReadsDatesAloneAndTimesToTheSecond)
{
    struct Case {
        const char* text;
        double mjd;
    };
    const Case cases[] = {
        {"2000-01-01", 51544.0},
        {"2000-01-01T12:00", 51544.5},
        {"2000-01-01T06:00:00", 51544.25},
        {"2000-01-01T00:00:01", 51544.0 + 1.0 / 86400},
        {"1858-11-16T18:00", -0.25},
        {"-0044-03-15", -694940.0},
        {"-0000-01-01", -678943.0}, // year 0 with a sign, read as year 0
        {"02000-01-01", 51544.0},   // leading zeros in the year
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseModelDate(c.text), c.mjd) << c.text;
    }
}

TEST(ParseModelDate, RefusesWhatIsNotACalendarDate)
{
    for (const char* bad : {"", "2000", "2000-01", "200-01-01", "2000-1-01", "2000-01-1", "2000-01-001",
             "+2000-01-01", "--2000-01-01", "2000--1-01", " 2000-01-01", "2000-01-01 ", "2000-01-01x",
             "2000-01-01T", "2000-01-01T12", "2000-01-01T12:0", "2000-01-01T12:00:", "2000-01-01T12:00:00Z",
             "2000-01-01T12:00:00.5", "2000-01-01t12:00", "2000-01-01  12:00", "2000/01/01", "2000-13-01",
             "2000-00-10", "2000-02-30", "2001-02-29", "1900-02-29", "1582-10-05", "1582-10-14",
             "2000-01-32", "2000-01-01T24:00", "2000-01-01T23:60", "2000-01-01T23:59:60",
             "2737908865-11-12T00:01", "-2737848929-09-17", "99999999999999999999-01-01", "٢٠٠٠-01-01"}) {
        EXPECT_FALSE(ParseModelDate(bad)) << "'" << bad << "'";
    }
}

namespace {

std::string describe(const ModelCalendarDate& d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(d.year), d.month, d.day,
        d.hour, d.minute, d.second);
    return text;
}

} // namespace

// The date window shows the model date to the second and sets it from what
// it shows: both ways must give back exactly the date and the second.
TEST(ModelDateFromMjd, GivesBackEveryDateAndSecondModelDateToMjdTakes)
{
    const ModelCalendarDate dates[] = {
        {2030, 1, 1, 0, 0, 0},       // MJD 62502
        {2000, 1, 1, 23, 59, 59},
        {1582, 10, 15, 0, 0, 0},     // first Gregorian day
        {1582, 10, 4, 23, 59, 59},   // last second of the Julian calendar
        {1500, 2, 29, 12, 34, 56},   // a Julian leap day, none in the Gregorian calendar
        {1700, 3, 1, 0, 0, 1},
        {100, 1, 3, 0, 0, 0},
        {9999, 10, 18, 23, 59, 59},
        {0, 2, 29, 6, 0, 0},
        {-44, 3, 15, 11, 59, 59},
        {1000000, 12, 31, 23, 59, 59},
    };
    for (const ModelCalendarDate& date : dates) {
        SCOPED_TRACE(describe(date));
        const std::optional<double> mjd = ModelDateToMjd(date);
        ASSERT_TRUE(mjd);
        const std::optional<ModelCalendarDate> back = ModelDateFromMjd(*mjd);
        ASSERT_TRUE(back);
        EXPECT_EQ(describe(*back), describe(date));
    }
    EXPECT_EQ(ModelDateToMjd({2030, 1, 1, 0, 0, 0}), 62502.0);

    // Every 999983rd second (a prime, so the seconds fall all over the day)
    // from year 100 to 10000, across the reform and every kind of leap day.
    const double first = *ModelDateToMjd({100, 1, 1});
    const double last = *ModelDateToMjd({10000, 1, 1});
    for (double second = 0; first + second / 86400 < last; second += 999983) {
        const double mjd = std::floor(first) + second / 86400;
        const std::optional<ModelCalendarDate> date = ModelDateFromMjd(mjd);
        ASSERT_TRUE(date) << mjd;
        const std::optional<double> back = ModelDateToMjd(*date);
        ASSERT_TRUE(back) << describe(*date);
        ASSERT_EQ(std::llround((*back - mjd) * 86400), 0) << describe(*date);
        ASSERT_EQ(describe(*ModelDateFromMjd(*back)), describe(*date));
    }
}

TEST(ModelDateFromMjd, RoundsToTheNearestSecondWithCarry)
{
    const double second = 1.0 / 86400;
    struct Case {
        double mjd;
        const char* date;
    };
    const Case cases[] = {
        {51544.0 + 0.4 * second, "2000-01-01 00:00:00"},
        {51544.0 + 0.6 * second, "2000-01-01 00:00:01"},
        {51545.0 - 0.4 * second, "2000-01-02 00:00:00"},  // into the next day
        {-100840.0 - 0.4 * second, "1582-10-15 00:00:00"}, // across the reform
        {-0.4 * second, "1858-11-17 00:00:00"},
    };
    for (const Case& c : cases) {
        const std::optional<ModelCalendarDate> date = ModelDateFromMjd(c.mjd);
        ASSERT_TRUE(date) << c.date;
        EXPECT_EQ(describe(*date), c.date);
    }
    for (const double mjd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
             1.0000001e12, -1e300}) {
        EXPECT_FALSE(ModelDateFromMjd(mjd)) << mjd;
    }
}
