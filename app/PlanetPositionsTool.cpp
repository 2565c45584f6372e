#include "PlanetPositionsTool.h"

#include "BodyInfo.h"
#include "DeltaT.h"
#include "ModelDate.h"
#include "SmallBodyData.h"
#include "SmallBodyFiles.h"
#include "SmallBodyIntegration.h"
#include "SmallBodyPick.h"
#include "ToolSmallBodies.h"
#include "TwoBody.h"
#include "ToolNumbers.h"
#include "ToolOptions.h"
#include "ToolOutput.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double DefaultMjd = 51544.0;
constexpr int UsageError = 2;
constexpr double UnixEpochMjd = 40587.0; // 1970-01-01 00:00 UT

#ifndef SOLAR_VERSION
#define SOLAR_VERSION "unknown"
#endif

std::string usage(const char* program)
{
    std::string text = "Usage: ";
    text += program;
    text += " [MJD ...]\n"
            "       ";
    text += program;
    text += " [YYYY-MM-DD[THH:MM[:SS]] | now ...]\n"
            "       ";
    text += program;
    text += " --info [DATE ...]\n"
            "       ";
    text += program;
    text += " --accurate [--info] [DATE ...]\n"
            "       ";
    text += program;
    text += " --moon [--accurate] [--info] [DATE ...]\n"
            "       ";
    text += program;
    text += " --body NAME [--accurate] [DATE ...]\n"
            "       ";
    text += program;
    text += " --elements FILE --body NAME [--accurate] [DATE ...]\n"
            "       ";
    text += program;
    text += " [OPTION ...] [--] [DATE ...]\n"
            "Prints the heliocentric ecliptic J2000 positions (AU) of the nine planets as CSV\n"
            "(mjd,planet,name,x,y,z), one line per date and planet. Dates are Modified Julian\n"
            "Dates written as plain numbers, e.g. 51544.5, from -1e12 to 1e12 (the range of\n"
            "the viewer's date display, some 2.7 billion years either way); without one, ";
    AppendShortest(text, DefaultMjd);
    text += ".\n"
            "A date may also be a calendar date in UT, 2030-01-01 or 2030-01-01T12:30:00\n"
            "(Gregorian from 1582-10-15, Julian before, as the viewer shows dates), or now,\n"
            "the system clock's time; the mjd column holds its Modified Julian Date.\n"
            "\n"
            "With --info it prints instead, per date and planet, figures about the planet\n"
            "(mjd,planet,name,sun_au,sun_mkm,earth_au,earth_mkm,light_min,\n"
            "helio_lon,helio_lat,geo_lon,geo_lat,elongation,side,phase): distances from the\n"
            "Sun and from the Earth in AU and million km (AU = 149597870.700 km), the light\n"
            "time to the Earth in minutes (c = 299792.458 km/s), heliocentric and geocentric\n"
            "ecliptic J2000 longitude (0 to 360) and latitude in degrees, the elongation from\n"
            "the Sun seen from the Earth in degrees with its side (E or W, empty at exactly 0\n"
            "or 180), and the phase angle (Sun-planet-Earth) in degrees. The Earth's\n"
            "geocentric fields are empty.\n"
            "\n"
            "With --accurate the positions come from the planetary theories the viewer's\n"
            "\"Точные положения\" switch shows: ERFA's eraPlan94 for Mercury to Neptune\n"
            "(1000-3000 AD; for the Earth, the Earth-Moon barycentre), turned to the ecliptic\n"
            "J2000, and libnova's Pluto (1885-2099), run at TT = UT + delta T (the date is\n"
            "UT); outside those spans a planet keeps the model's position. A last column,\n"
            "source, says which gave it (eraPlan94, libnova or model); with --info a column\n"
            "max_error_deg before it gives that source's largest heliocentric direction\n"
            "error in degrees: the theory's own, or the model's over the date's century,\n"
            "empty where it is not known (outside the theories' spans, where the model's\n"
            "error was not measured).\n"
            "\n"
            "With --moon a line for the Moon (10, Moon) follows each date's planets, in the\n"
            "positions and in the figures alike: ERFA's eraMoon98 (a few arcseconds) at TT\n"
            "around the Earth of the positions chosen, so that its geocentric fields are\n"
            "the true ones; with --accurate and --info its max_error_deg is empty.\n"
            "\n"
            "With --body NAME the lines are those of one asteroid or comet, and of no planet:\n"
            "of the default set installed with the viewer (JPL Small-Body Database exports\n"
            "of 7,099 asteroids and 3,768 comets, in share/solar-system/small-bodies beside\n"
            "the program's folder, or in small-bodies/ of $SOLAR_SYSTEM_DATA_DIR) or, with\n"
            "--elements FILE, of that file alone (JPL's query JSON, the MPC's MPCORB.DAT or\n"
            "NEA.txt lines, or its CometEls.txt lines). NAME is the body's number (1), name\n"
            "(Ceres, in any case; the best-known also in Russian, Церера) or designation\n"
            "(A801 AA, 2022 AB, 1P or 1P/Halley).\n"
            "The planet column holds the minor planet number, empty for a body without one;\n"
            "the name column its name, or its designation where it has none, and a comet's\n"
            "full designation and name (1P/Halley). The date is UT,\n"
            "the elements TT: the body is placed at TT = UT + delta T, on its two-body orbit\n"
            "about the Sun (ellipse, parabola or hyperbola). With --accurate it is instead\n"
            "integrated from the elements' epoch under the Sun and the eight planets\n"
            "(eraPlan94), which holds for 1000-3000 AD; outside that span, or where the\n"
            "integration cannot follow the orbit, it keeps two-body motion, and the source\n"
            "column says which (integrated or two-body). --info gives the same figures as\n"
            "for a planet, from the body's position and the Earth's of the positions chosen;\n"
            "max_error_deg is empty. A record of FILE that cannot be read is named on\n"
            "standard error, one line each, and skipped.\n"
            "\n"
            "  --accurate     positions from the planetary theories, as above\n"
            "  --info         print the figures above instead of the positions\n"
            "  --moon         add the Moon's line to each date\n"
            "  --elements FILE  the element file of --body, instead of the default set\n"
            "  --body NAME    the lines of that small body instead of the planets'\n"
            "  --format FORMAT  csv: commas and decimal points (the default); ssv:\n"
            "                 semicolons and decimal commas, with a UTF-8 BOM, for a Russian\n"
            "                 spreadsheet; json: an array of objects, one a line, null for an\n"
            "                 empty number\n"
            "  --names ru     the bodies' names in Russian (Марс); --names en, the default,\n"
            "                 in English\n"
            "  --             what follows is a date, even when it starts with -\n"
            "  -h, --help     show this text and exit\n"
            "  --version      show the version and exit\n"
            "\n"
            "Exit status: 0 on success, 2 for a date that is neither a number nor a calendar\n"
            "date, is beyond that range or has no finite position, or an unknown option, 1\n"
            "when the output cannot be written. The table is written as it is made.\n"
            "With --body also 2 when FILE cannot be opened or gives no body, when there is\n"
            "no FILE and no default set, or when no body\n"
            "or more than one answers to NAME (a few are named).\n";
    return text;
}

// The system clock's time as an MJD (days, UT; the clock counts UTC).
double NowMjd()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(sinceEpoch).count();
    return UnixEpochMjd + seconds / 86400.0;
}

// The shortest form of a date, for messages.
std::string shortest(double mjd)
{
    std::string text;
    AppendShortest(text, mjd);
    return text;
}

constexpr const char* InfoColumns[] = {"mjd", "planet", "name", "sun_au", "sun_mkm", "earth_au", "earth_mkm",
    "light_min", "helio_lon", "helio_lat", "geo_lon", "geo_lat", "elongation", "side", "phase"};

// What gave a position, as the source column writes it.
const char* sourceName(PositionSource source)
{
    switch (source) {
    case PositionSource::Planet94:
        return "eraPlan94";
    case PositionSource::Libnova:
        return "libnova";
    case PositionSource::Model:
        break;
    }
    return "model";
}

// One field per figure; a figure that does not exist for the body (NaN:
// the Earth's geocentric ones) leaves its field empty.
void appendInfo(ExportTable& table, std::string& text, const BodyInfo& info)
{
    for (const double value : {info.sunAu, info.sunMkm, info.earthAu, info.earthMkm, info.lightMinutes, info.helioLon,
             info.helioLat, info.geoLon, info.geoLat, info.elongation}) {
        table.number(text, value);
    }
    table.text(text, info.side == ElongationSide::East ? "E" : info.side == ElongationSide::West ? "W" : "");
    table.number(text, info.phaseAngle);
}

bool finitePosition(const HelioPosition& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

// What the run is asked for, past the dates.
struct TableRequest {
    const char* program = "planet-positions";
    bool info = false;                 // the figures instead of the positions
    Theory theory = Theory::Model;     // Accurate: the theories, and a source column
    ExportFormat format = ExportFormat::Csv;
};

// One date of a small body: where it is and how that was found.
struct SmallBodyRow {
    double mjd = 0.0;              // the date, UT
    std::array<double, 3> r {};    // heliocentric ecliptic J2000, AU
    std::array<double, 3> earth {}; // the Earth under the theory asked for, AU (with --info only)
    bool integrated = false;       // IntegratedState's path rather than two-body motion
};

// The small body's name column: its name or, without one, its designation;
// a comet's as JPL writes it in full, since comets have no number and many
// share a discoverer's name ("C/2020 F3 (NEOWISE)").
std::string smallBodyNameColumn(const SmallBodyElements& body)
{
    if (body.kind == SmallBodyClass::Comet)
        return SmallBodyLabel(body);
    return body.name.empty() ? body.designation : body.name;
}

// planet-positions --elements FILE --body NAME: the table of one small body.
// The date is UT, the elements TT; the body moves on its two-body orbit or,
// with --accurate, along IntegratedState's path among the planets where
// that holds (1000-3000 AD), on its two-body orbit elsewhere.
int smallBodyTable(const TableRequest& request, const ElementSource& source, const std::string& query,
                   const std::vector<double>& dates, std::ostream& out, std::ostream& err)
{
    const char* const program = request.program;
    const std::optional<SmallBodyElements> body = PickToolSmallBody(program, source, query, err);
    if (!body)
        return UsageError;
    TwoBodyOrbit orbit;
    if (!MakeTwoBodyOrbit(*body, orbit)) {
        err << program << ": the elements of " << SmallBodyLabel(*body) << " in " << source.name
            << " describe no orbit\n";
        return UsageError;
    }
    const bool accurate = request.theory == Theory::Accurate;
    // One path for every date: reaching a new stretch is what costs, and
    // the dates of a table are seldom far apart.
    std::optional<SmallBodyTrajectory> path;
    if (accurate)
        path.emplace(*body);
    std::vector<SmallBodyRow> rows;
    rows.reserve(dates.size());
    for (const double mjd : dates) {
        SmallBodyRow row;
        row.mjd = mjd;
        const double tt = TtFromUt(mjd);
        StateVector state;
        if (path && path->valid() && path->stateAt(tt, state)) {
            row.r = state.r;
            row.integrated = true;
        } else {
            row.r = TwoBodyPosition(orbit, tt);
        }
        bool finite = std::isfinite(row.r[0]) && std::isfinite(row.r[1]) && std::isfinite(row.r[2]);
        if (finite && request.info) {
            HelioPosition earth;
            finite = BodyPosition(request.theory, EarthBody, mjd, earth) && finitePosition(earth);
            row.earth = {earth.X, earth.Y, earth.Z};
        }
        if (!finite) {
            err << program << ": MJD " << shortest(mjd) << " is too far from the epoch of "
                << SmallBodyLabel(*body) << "'s elements, MJD " << shortest(body->epochMjd)
                << ", for a finite position\n";
            return UsageError;
        }
        rows.push_back(row);
    }

    std::vector<std::string> columns = request.info
        ? std::vector<std::string>(std::begin(InfoColumns), std::end(InfoColumns))
        : std::vector<std::string> {"mjd", "planet", "name", "x", "y", "z"};
    if (accurate) {
        if (request.info)
            columns.push_back("max_error_deg");
        columns.push_back("source");
    }
    ExportTable table(request.format, std::move(columns));
    ToolOutputStream output(out, err, program);
    std::string& text = output.text();
    const std::string name = smallBodyNameColumn(*body);
    table.begin(text);
    for (const SmallBodyRow& row : rows) {
        table.beginRow(text);
        table.number(text, row.mjd);
        // The minor planet number, or empty: the body table's numbers are
        // the planets'.
        if (body->number > 0)
            table.integer(text, body->number);
        else
            table.number(text, std::numeric_limits<double>::quiet_NaN());
        table.text(text, name);
        if (request.info) {
            appendInfo(table, text, BodyInfoFromPositions(row.r, row.earth));
            // Neither motion has a measured bound here: empty, as for the
            // planets' model positions outside the centuries measured.
            if (accurate)
                table.number(text, std::numeric_limits<double>::quiet_NaN());
        } else {
            for (const double coordinate : row.r)
                table.number(text, coordinate);
        }
        if (accurate)
            table.text(text, row.integrated ? "integrated" : "two-body");
        table.endRow(text);
        if (!output.flushSome())
            return 1;
    }
    table.end(text);
    return output.finish() ? 0 : 1;
}

} // namespace

int RunPlanetPositions(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const char* const program = argc > 0 && argv[0] != nullptr ? argv[0] : "planet-positions";

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help") {
            return WriteToolOutput(out, usage(program), err, program) ? 0 : 1;
        }
        if (arg == "--version") {
            return WriteToolOutput(out, "planet-positions " SOLAR_VERSION "\n", err, program) ? 0 : 1;
        }
    }

    // Every date is checked before the first line is written, so a bad
    // argument never leaves a partial table behind.
    std::vector<double> dates;
    bool info = false;
    bool moon = false;
    bool optionsEnded = false;
    Theory theory = Theory::Model;
    ExportFormat format = ExportFormat::Csv;
    ExportLanguage language = ExportLanguage::English;
    std::optional<std::string> elementsFile;
    std::optional<std::string> bodyQuery;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded) {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "--info") {
                info = true;
                continue;
            }
            if (arg == "--accurate") {
                theory = Theory::Accurate;
                continue;
            }
            if (arg == "--moon") {
                moon = true;
                continue;
            }
            if (const std::optional<ToolOption> option
                = ReadValuedOption(arg, i, argc, argv, {"--format", "--names", "--elements", "--body"})) {
                if (option->name == "--elements") {
                    if (!option->given || option->value.empty()) {
                        err << program << ": --elements takes the name of an element file\n";
                        return UsageError;
                    }
                    elementsFile = std::string(option->value);
                } else if (option->name == "--body") {
                    if (!option->given || option->value.empty()) {
                        err << program << ": --body takes a small body's number, name or designation\n";
                        return UsageError;
                    }
                    bodyQuery = std::string(option->value);
                } else if (option->name == "--format") {
                    const std::optional<ExportFormat> chosen = ExportFormatByName(option->value);
                    if (chosen == ExportFormat::Ics) {
                        err << program << ": --format ics is for events (planet-events); positions take csv, "
                                          "ssv or json\n";
                        return UsageError;
                    }
                    if (!chosen || !option->given) {
                        err << program << ": --format takes csv, ssv or json, not " << QuotedArgument(option->value)
                            << '\n';
                        return UsageError;
                    }
                    format = *chosen;
                } else if (!TakeNamesLanguage(*option, language, err, program)) {
                    return UsageError;
                }
                continue;
            }
        }
        double mjd = 0.0;
        if (!ParseFiniteNumber(arg, mjd)) {
            const std::optional<double> date = arg == "now" ? NowMjd() : ParseModelDate(arg);
            // A negative MJD or year is a date, not an option.
            if (!date && !optionsEnded && arg.size() > 1 && arg[0] == '-') {
                err << program << ": unknown option " << QuotedArgument(arg) << "; see " << program << " --help\n";
                return UsageError;
            }
            if (!date) {
                err << program << ": " << QuotedArgument(arg)
                    << " is not a finite Modified Julian Date nor a calendar date; give dates as plain numbers, "
                       "e.g. 51544.5, as 2030-01-01 or 2030-01-01T12:30:00 (UT), or now\n";
                return UsageError;
            }
            mjd = *date;
        }
        // Far from J2000 a double no longer tells nearby dates apart (its
        // steps are whole days from 2^53, 9e15 days, on) and the mean
        // anomalies lose all meaning: up to 1e300 every date printed the same
        // positions. The date display's limit keeps dates to about ten
        // seconds.
        if (std::fabs(mjd) > ModelDateLimit) {
            err << program << ": MJD " << shortest(mjd) << " is beyond the dates the positions are computed for, -"
                << shortest(ModelDateLimit) << " to " << shortest(ModelDateLimit) << '\n';
            return UsageError;
        }
        dates.push_back(mjd);
    }
    if (dates.empty()) {
        dates.push_back(DefaultMjd);
    }
    if (elementsFile && !bodyQuery) {
        err << program << ": --elements needs --body: name the body of the file to show, by its number, name or "
                          "designation\n";
        return UsageError;
    }
    if (bodyQuery && moon) {
        err << program << ": --moon is for the planets' table; with --body the lines are the small body's alone\n";
        return UsageError;
    }
    if (bodyQuery) {
        return smallBodyTable({program, info, theory, format}, ElementSourceOf(elementsFile), *bodyQuery, dates, out,
                              err);
    }

    const bool accurate = theory == Theory::Accurate;
    // The Moon after the planets, as the body table numbers it.
    std::vector<int> bodies(PlanetBodies.begin(), PlanetBodies.end());
    if (moon) {
        bodies.push_back(MoonBody);
    }
    // The table goes out as it is made; a date whose position is not finite
    // must still stop the run before its first line, so every date is tried
    // first on the cheap positions of the model, which the theories fall
    // back on.
    for (const double mjd : dates) {
        for (const int planet : bodies) {
            HelioPosition p;
            if (!BodyPosition(Theory::Model, planet, mjd, p) || !finitePosition(p)) {
                err << program << ": MJD " << shortest(mjd) << " is too far from J2000 for a finite position\n";
                return UsageError;
            }
        }
    }

    std::vector<std::string> columns = info ? std::vector<std::string>(std::begin(InfoColumns), std::end(InfoColumns))
                                            : std::vector<std::string> {"mjd", "planet", "name", "x", "y", "z"};
    if (accurate) {
        if (info)
            columns.push_back("max_error_deg");
        columns.push_back("source");
    }
    ExportTable table(format, std::move(columns));
    ToolOutputStream output(out, err, program);
    std::string& text = output.text();
    table.begin(text);
    for (const double mjd : dates) {
        for (const int planet : bodies) {
            HelioPosition p;
            const bool found = BodyPosition(theory, planet, mjd, p);
            // Far enough from J2000 the mean anomaly overflows; a table of
            // NaN would pass for a result.
            if (!found || !finitePosition(p)) {
                err << program << ": MJD " << shortest(mjd) << " is too far from J2000 for a finite position\n";
                return UsageError;
            }
            table.beginRow(text);
            table.number(text, mjd);
            table.integer(text, planet);
            table.text(text, ExportBodyName(planet, language));
            if (info) {
                const BodyInfo figures = BodyInfoAt(planet, mjd, theory);
                appendInfo(table, text, figures);
                // The model's error is known only over the centuries it
                // was measured for; elsewhere the field is empty, as the
                // figures a body does not have are.
                if (accurate) {
                    table.number(text, figures.maxErrorDeg);
                }
            } else {
                for (const double coordinate : {p.X, p.Y, p.Z}) {
                    table.number(text, coordinate);
                }
            }
            if (accurate) {
                table.text(text, sourceName(p.source));
            }
            table.endRow(text);
            if (!output.flushSome())
                return 1;
        }
    }
    table.end(text);
    return output.finish() ? 0 : 1;
}
