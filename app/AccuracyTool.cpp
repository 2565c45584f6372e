#include "AccuracyTool.h"

#include "ModelDate.h"
#include "ToolNumbers.h"
#include "UEphem.h"

#include <erfa.h>
#include <libnova/pluto.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The reference side works at full double precision; the model keeps its own
// conversion constant, which is part of what is being measured.
constexpr double DegToRad = std::numbers::pi / 180.0;
constexpr double ArcsecToRad = DegToRad / 3600.0;

constexpr double MjdZeroAsJd = 2400000.5;
constexpr double J2000Mjd = 51544.5;

// eraPlan94 reports a remote date (status +1) more than 1000 Julian years
// from J2000.0; its authors vouch for 1000-3000 AD only.
constexpr double Plan94HalfSpanDays = 365250.0;

// libnova's Pluto series is a fit for 1885-2099 and is not valid outside
// it: 1885-01-01 and 2099-12-31 as MJD.
constexpr double PlutoFirstMjd = 9542.0;
constexpr double PlutoLastMjd = 88068.0;

constexpr int PlutoPlanet = 9;

// Larger runs would take minutes and a CSV file of gigabytes; nobody needs a
// finer sampling than that to see the errors, which vary over days at least.
constexpr long long MaxDates = 10'000'000;

constexpr int UsageError = 2;
constexpr int OutputError = 1;

long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

bool isLeapYear(long long year, bool gregorian)
{
    const bool divisibleBy4 = floorDiv(year, 4) * 4 == year;
    if (!gregorian) {
        return divisibleBy4;
    }
    return divisibleBy4 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(long long year, int month, bool gregorian)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year, gregorian) ? 29 : days[month - 1];
}

// Reads "YYYY-MM-DD" (a leading '-' for years before year 0, at least four
// year digits) into a calendar date and then an MJD.
bool parseDate(std::string_view text, double& mjd)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) {
        ++p;
    }
    // from_chars would take a sign of its own: only digits may follow.
    const auto digitsAt = [end](const char* at) { return at != end && *at >= '0' && *at <= '9'; };
    long long year = 0;
    int month = 0;
    int day = 0;
    const char* const yearStart = p;
    if (!digitsAt(p)) {
        return false;
    }
    auto result = std::from_chars(p, end, year);
    if (result.ec != std::errc() || result.ptr - yearStart < 4 || result.ptr == end || *result.ptr != '-') {
        return false;
    }
    p = result.ptr + 1;
    if (!digitsAt(p)) {
        return false;
    }
    result = std::from_chars(p, end, month);
    if (result.ec != std::errc() || result.ptr - p != 2 || result.ptr == end || *result.ptr != '-') {
        return false;
    }
    p = result.ptr + 1;
    if (!digitsAt(p)) {
        return false;
    }
    result = std::from_chars(p, end, day);
    if (result.ec != std::errc() || result.ptr - p != 2 || result.ptr != end) {
        return false;
    }
    return CalendarDateToMjd(negative ? -year : year, month, day, mjd);
}

void appendFormatted(std::string& line, double value, std::chars_format format, int precision)
{
    char text[48];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    line.append(text, static_cast<std::size_t>(result.ptr - text));
}

// The calendar date of an MJD, without the time of day.
std::string dateOf(double mjd)
{
    const std::string full = FormatModelDate(mjd);
    const auto space = full.find(' ');
    return space == std::string::npos ? full : full.substr(0, space);
}

// Julian years, as a decimal year number: the x axis of the plot.
double decimalYear(double mjd) { return 2000.0 + (mjd - J2000Mjd) / 365.25; }

long long dateCount(double fromMjd, double toMjd, double stepDays)
{
    // A hair of slack so that a range that is a whole number of steps long
    // ends on its last date despite rounding in the division.
    const double steps = std::floor((toMjd - fromMjd) / stepDays * (1.0 + 1e-12));
    if (!(steps < static_cast<double>(MaxDates))) {
        return MaxDates + 1;
    }
    return static_cast<long long>(steps) + 1;
}

constexpr std::string_view Usage = "usage: ephem-accuracy [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--step DAYS] [--csv FILE]\n"
                                   "\n"
                                   "Compares the viewer's planet positions (mean orbital elements, PlanetPosition)\n"
                                   "with ERFA's eraPlan94 for Mercury to Neptune (1000-3000 AD; for the Earth, the\n"
                                   "Earth-Moon barycentre) and with libnova's Pluto series (1885-2099), in\n"
                                   "heliocentric ecliptic J2000 coordinates, the MJD taken as TT. Dates outside a\n"
                                   "reference's span are not compared for that planet.\n"
                                   "\n"
                                   "  --from DATE   first date, default 1800-01-01\n"
                                   "  --to DATE     last date, default 2200-01-01\n"
                                   "  --step DAYS   days between compared dates, default 10\n"
                                   "  --csv FILE    also write mjd,year,planet,name,angle_deg,rel_distance for\n"
                                   "                every compared date and planet\n"
                                   "  --help        this text\n"
                                   "\n"
                                   "Dates are calendar dates at 00:00 (Gregorian from 1582-10-15, Julian before).\n"
                                   "Prints, per planet, the largest and RMS angle between the heliocentric\n"
                                   "directions (degrees) and the largest relative error of the distance.\n";

struct Options {
    double fromMjd = -21504.0; // 1800-01-01
    double toMjd = 124593.0;   // 2200-01-01
    double stepDays = 10.0;
    std::string csvPath;
    bool help = false;
};

// An argument in quotes for a message. Built by appending: GCC 12 warns
// falsely (-Wrestrict) about "'" + std::string(...).
std::string quoted(std::string_view text)
{
    std::string result(1, '\'');
    result += text;
    result += '\'';
    return result;
}

// Fills options from the command line; on a bad one, returns the message.
std::string parseOptions(int argc, const char* const* argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option != "--from" && option != "--to" && option != "--step" && option != "--csv") {
            return "unknown argument " + quoted(option);
        }
        if (i + 1 >= argc) {
            return quoted(option) + " needs a value";
        }
        const std::string_view value = argv[++i];
        if (option == "--csv") {
            if (value.empty()) {
                return "'--csv' needs a file name";
            }
            options.csvPath = value;
        } else if (option == "--step") {
            if (!ParseFiniteNumber(value, options.stepDays) || !(options.stepDays > 0.0)) {
                return quoted(value) + " is not a positive number of days for --step";
            }
        } else if (!parseDate(value, option == "--from" ? options.fromMjd : options.toMjd)) {
            return quoted(value) + " is not a calendar date YYYY-MM-DD for " + std::string(option);
        }
    }
    if (options.fromMjd > options.toMjd) {
        return "the first date (--from) is after the last (--to)";
    }
    if (dateCount(options.fromMjd, options.toMjd, options.stepDays) > MaxDates) {
        return "more than " + std::to_string(MaxDates) + " dates; give a larger --step or a shorter range";
    }
    return {};
}

void appendTableRow(std::string& text, const PlanetAccuracy& row)
{
    const ReferenceSpan span = ReferenceSpanOf(row.planet);
    text += "| ";
    text += PlanetName(row.planet);
    text += " | ";
    text += span.name;
    if (row.planet == 3) {
        text += " (Earth-Moon barycentre)";
    }
    text += " | ";
    if (row.dates == 0) {
        text += "- | - | 0 | - | - | - | - |\n";
        return;
    }
    text += dateOf(row.firstMjd) + " | " + dateOf(row.lastMjd) + " | " + std::to_string(row.dates) + " | ";
    appendFormatted(text, row.maxAngleDeg, std::chars_format::fixed, 4);
    text += " | " + dateOf(row.maxAngleMjd) + " | ";
    appendFormatted(text, row.rmsAngleDeg, std::chars_format::fixed, 4);
    text += " | ";
    appendFormatted(text, row.maxRelativeDistance, std::chars_format::scientific, 1);
    text += " |\n";
}

} // namespace

AccuracyVector EquatorialToEclipticJ2000(const AccuracyVector& v)
{
    const double eps = J2000ObliquityArcsec * ArcsecToRad;
    const double c = std::cos(eps);
    const double s = std::sin(eps);
    return {v.x, c * v.y + s * v.z, -s * v.y + c * v.z};
}

double AngleBetweenDeg(const AccuracyVector& a, const AccuracyVector& b)
{
    const double cx = a.y * b.z - a.z * b.y;
    const double cy = a.z * b.x - a.x * b.z;
    const double cz = a.x * b.y - a.y * b.x;
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) / DegToRad;
}

bool CalendarDateToMjd(long long year, int month, int day, double& mjd)
{
    constexpr long long YearLimit = 1'000'000;
    if (year < -YearLimit || year > YearLimit || month < 1 || month > 12 || day < 1) {
        return false;
    }
    const long long dateKey = year * 10000 + month * 100 + day;
    const bool gregorian = dateKey >= 15821015;
    if (!gregorian && dateKey >= 15821005) {
        return false; // the ten days dropped in the calendar reform
    }
    if (day > daysInMonth(year, month, gregorian)) {
        return false;
    }
    // Count from 1 March so that the leap day ends the counted year.
    const long long a = (14 - month) / 12;
    const long long y = year + 4800 - a;
    const long long m = month + 12 * a - 3;
    long long jdn = day + (153 * m + 2) / 5 + 365 * y + floorDiv(y, 4);
    jdn += gregorian ? -floorDiv(y, 100) + floorDiv(y, 400) - 32045 : -32083;
    mjd = static_cast<double>(jdn - 2400001);
    return true;
}

ReferenceSpan ReferenceSpanOf(int planet)
{
    if (planet >= 1 && planet < PlutoPlanet) {
        return {J2000Mjd - Plan94HalfSpanDays, J2000Mjd + Plan94HalfSpanDays, "eraPlan94", "1000-3000"};
    }
    if (planet == PlutoPlanet) {
        return {PlutoFirstMjd, PlutoLastMjd, "libnova", "1885-2099"};
    }
    return {1.0, 0.0, {}, {}};
}

bool ReferencePosition(int planet, double mjd, AccuracyVector& position)
{
    const ReferenceSpan span = ReferenceSpanOf(planet);
    if (!(mjd >= span.firstMjd && mjd <= span.lastMjd)) {
        return false;
    }
    if (planet == PlutoPlanet) {
        // Heliocentric longitude, latitude (degrees) and distance (AU) in the
        // ecliptic and equinox J2000, the frame of the series.
        ln_helio_posn pluto {};
        ln_get_pluto_helio_coords(MjdZeroAsJd + mjd, &pluto);
        const double l = pluto.L * DegToRad;
        const double b = pluto.B * DegToRad;
        position = {pluto.R * std::cos(b) * std::cos(l), pluto.R * std::cos(b) * std::sin(l), pluto.R * std::sin(b)};
        return true;
    }
    // The date in two parts keeps the day fraction at full precision.
    double pv[2][3];
    if (eraPlan94(MjdZeroAsJd, mjd, planet, pv) != 0) {
        return false;
    }
    position = EquatorialToEclipticJ2000({pv[0][0], pv[0][1], pv[0][2]});
    return true;
}

AccuracyTable MeasureAccuracy(
    double fromMjd, double toMjd, double stepDays, const std::function<void(const AccuracySample&)>& sink)
{
    AccuracyTable table {};
    std::array<double, PlanetCount> sumOfSquares {};
    for (int planet = 1; planet <= PlanetCount; ++planet) {
        table[static_cast<std::size_t>(planet - 1)].planet = planet;
    }
    const long long count = fromMjd <= toMjd && stepDays > 0.0 ? dateCount(fromMjd, toMjd, stepDays) : 0;
    for (long long i = 0; i < count; ++i) {
        // From the start each time, so that rounding does not pile up.
        const double mjd = fromMjd + static_cast<double>(i) * stepDays;
        for (int planet = 1; planet <= PlanetCount; ++planet) {
            AccuracyVector reference;
            if (!ReferencePosition(planet, mjd, reference)) {
                continue;
            }
            AccuracyVector model;
            PlanetPosition(planet, mjd, model.x, model.y, model.z);
            const double referenceDistance = std::hypot(reference.x, reference.y, reference.z);
            const AccuracySample sample {mjd, planet, AngleBetweenDeg(model, reference),
                (std::hypot(model.x, model.y, model.z) - referenceDistance) / referenceDistance};

            const std::size_t index = static_cast<std::size_t>(planet - 1);
            PlanetAccuracy& row = table[index];
            if (row.dates == 0) {
                row.firstMjd = mjd;
            }
            row.lastMjd = mjd;
            ++row.dates;
            if (sample.angleDeg > row.maxAngleDeg || row.dates == 1) {
                row.maxAngleDeg = sample.angleDeg;
                row.maxAngleMjd = mjd;
            }
            row.maxRelativeDistance = std::max(row.maxRelativeDistance, std::fabs(sample.relativeDistance));
            sumOfSquares[index] += sample.angleDeg * sample.angleDeg;
            if (sink) {
                sink(sample);
            }
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].dates > 0) {
            table[i].rmsAngleDeg = std::sqrt(sumOfSquares[i] / static_cast<double>(table[i].dates));
        }
    }
    return table;
}

int RunEphemAccuracy(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const char* const program = argc > 0 && argv[0] != nullptr ? argv[0] : "ephem-accuracy";
    Options options;
    const std::string problem = parseOptions(argc, argv, options);
    if (!problem.empty()) {
        err << program << ": " << problem << "; see --help\n";
        return UsageError;
    }
    if (options.help) {
        out << Usage;
        out.flush();
        return out ? 0 : OutputError;
    }

    std::ofstream csv;
    if (!options.csvPath.empty()) {
        csv.open(options.csvPath, std::ios::out | std::ios::trunc);
        if (!csv) {
            err << program << ": cannot write the CSV file '" << options.csvPath << "'\n";
            return OutputError;
        }
        csv << "mjd,year,planet,name,angle_deg,rel_distance\n";
    }
    std::string line;
    const auto writeSample = [&](const AccuracySample& sample) {
        line.clear();
        AppendShortest(line, sample.mjd);
        line += ',';
        appendFormatted(line, decimalYear(sample.mjd), std::chars_format::fixed, 4);
        line += ',';
        line += static_cast<char>('0' + sample.planet);
        line += ',';
        line += PlanetName(sample.planet);
        line += ',';
        AppendShortest(line, sample.angleDeg);
        line += ',';
        AppendShortest(line, sample.relativeDistance);
        line += '\n';
        csv << line;
    };
    const AccuracyTable table = options.csvPath.empty()
        ? MeasureAccuracy(options.fromMjd, options.toMjd, options.stepDays)
        : MeasureAccuracy(options.fromMjd, options.toMjd, options.stepDays, writeSample);
    if (!options.csvPath.empty()) {
        csv.close();
        if (!csv) {
            err << program << ": writing the CSV file '" << options.csvPath << "' failed\n";
            return OutputError;
        }
    }

    std::string text = "PlanetPosition against reference ephemerides\n"
                       "frame: heliocentric, ecliptic and equinox J2000 (eraPlan94's J2000 equatorial vectors turned "
                       "by the IAU 1976 obliquity 84381.448\")\n"
                       "time: the MJD taken as TT (eraPlan94 wants TDB, which stays within 2 ms of TT)\n"
                       "dates: ";
    text += dateOf(options.fromMjd) + " to " + dateOf(options.toMjd) + ", every ";
    AppendShortest(text, options.stepDays);
    text += " days\n\n"
            "| planet | reference | from | to | dates | max angle (deg) | max on | RMS angle (deg) | max abs(dr)/r |\n"
            "|---|---|---|---|--:|--:|---|--:|--:|\n";
    for (const PlanetAccuracy& row : table) {
        appendTableRow(text, row);
    }
    // One note per reference whose span the range goes beyond, naming the
    // planets it serves.
    std::string notes;
    for (int planet = 1; planet <= PlanetCount; ++planet) {
        const ReferenceSpan span = ReferenceSpanOf(planet);
        if (options.fromMjd >= span.firstMjd && options.toMjd <= span.lastMjd) {
            continue;
        }
        notes += PlanetName(planet);
        if (planet < PlanetCount && ReferenceSpanOf(planet + 1).name == span.name) {
            notes += ", ";
            continue;
        }
        notes += ": ";
        notes += span.name;
        notes += " holds for ";
        notes += span.validity;
        notes += " only (" + dateOf(span.firstMjd) + " to " + dateOf(span.lastMjd)
            + "); dates outside it were not compared.\n";
    }
    if (!notes.empty()) {
        text += "\n" + notes;
    }
    out << text;
    out.flush();
    return out ? 0 : OutputError;
}
