#include "PlanetEventsTool.h"

#include "EventExport.h"
#include "ModelDate.h"
#include "MoonEvents.h"
#include "SkyEvents.h"
#include "SmallBodyData.h"
#include "SmallBodyEvents.h"
#include "SmallBodyFiles.h"
#include "SmallBodyPick.h"
#include "ToolNumbers.h"
#include "ToolOptions.h"
#include "ToolOutput.h"
#include "ToolSmallBodies.h"
#include "Bodies.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int UsageError = 2;
constexpr int EarthPlanet = EarthBody;

#ifndef SOLAR_VERSION
#define SOLAR_VERSION "unknown"
#endif

std::string usage(const char* program)
{
    std::string text = "Usage: ";
    text += program;
    text += " [--accurate] FROM TO [PLANET ...]\n"
            "       ";
    text += program;
    text += " [OPTION ...] YEAR [PLANET ...]\n"
            "       ";
    text += program;
    text += " --body NAME [--elements FILE] [OPTION ...] FROM TO\n"
            "       ";
    text += program;
    text += " --close-approaches [--elements FILE] [--max-distance AU] FROM TO\n"
            "Prints the oppositions and conjunctions of the planets, and the greatest\n"
            "elongations of Mercury and Venus, between two dates as CSV\n"
            "(mjd,date,planet,name,event), in time order, as the viewer's model places the\n"
            "planets: geocentric ecliptic J2000 longitudes of the planet and the Sun, without\n"
            "light time or aberration. Each instant is within a minute of the model's own.\n"
            "\n"
            "FROM and TO are Modified Julian Dates written as plain numbers (61406.5), calendar\n"
            "dates in UT (2027-01-01 or 2027-01-01T12:30:00; Gregorian from 1582-10-15,\n"
            "Julian before) or now, the system clock's time; FROM <= TO, at most 1000 years\n"
            "apart, both from -1e12 to 1e12. An event at FROM or TO itself is listed.\n"
            "A YEAR alone, one to four digits (2027, -44), is that year: from its 1 January\n"
            "00:00 UT up to the next year's, which is not listed. It may be followed by\n"
            "planets (2027 mars); two numbers are FROM and TO, so 2027 2030 are MJDs.\n"
            "A PLANET is a number 1 to 9 other than 3 (the Earth) or an English name in any\n"
            "case (mars, Jupiter); without one, every planet but the Earth. The Moon, 10 or\n"
            "moon, is listed only when asked for, alone or among planets (mars moon).\n"
            "\n"
            "Events: opposition and conjunction (Mars to Pluto), inferior conjunction,\n"
            "superior conjunction, greatest elongation east and greatest elongation west\n"
            "(Mercury and Venus). The date column is the instant in UT to the second.\n"
            "\n"
            "The Moon's events: new moon, first quarter, full moon, last quarter (its\n"
            "apparent longitude 0, 90, 180, 270 degrees east of the Sun's), perigee, apogee,\n"
            "and the eclipses at greatest eclipse: total, annular, hybrid or partial solar\n"
            "eclipse, total, partial or penumbral lunar eclipse. With the Moon the table has\n"
            "four more columns, magnitude,penumbral_magnitude,gamma,distance_km: an\n"
            "eclipse's magnitude (a lunar eclipse's umbral one) and gamma (Earth radii), a\n"
            "lunar eclipse's penumbral magnitude, and the Earth-Moon distance between the\n"
            "centres in km; empty where an event has no such figure. They are found on\n"
            "ERFA's Moon (eraMoon98) and Earth (eraEpv00) at TT = UT + delta T, with or\n"
            "without --accurate, for the years -1999 to 3000.\n"
            "\n"
            "With --body NAME the table is one asteroid's or comet's instead: its\n"
            "oppositions (its geocentric longitude 180 degrees from the Sun's) and\n"
            "perihelion passages. NAME is its number (1), name (Ceres, in any case; the\n"
            "best-known also in Russian, Церера) or\n"
            "designation (2P, 1P/Halley), looked for in the installed JPL set of 7,099\n"
            "asteroids and 3,768 comets, or in FILE with --elements FILE (JPL's query JSON,\n"
            "the MPC's MPCORB or CometEls lines; a bad record is one line on standard error\n"
            "and skipped). The planet column holds its minor planet number, empty for a\n"
            "comet or an unnumbered body, the name column its label (1 Ceres (A801 AA)), and\n"
            "the table has five more columns, distance_au,distance_ld,distance_km,sun_au,\n"
            "magnitude: the distance from the Earth in AU, lunar distances (384400 km) and\n"
            "km, from the Sun in AU, and the estimated visual magnitude, empty without H:\n"
            "an asteroid's from H and G (G 0.15 where none is given), a comet's total one,\n"
            "M1 + 5 log distance + K1 log r (K1 10 where none is given).\n"
            "\n"
            "With --close-approaches the table lists every minimum under 0.05 AU (or\n"
            "--max-distance AU, above 0 and at most 1) of the distance between the Earth\n"
            "and each body of the set whose orbit can come that near the Earth's: the\n"
            "installed set or FILE, in time order, as close approach with the same\n"
            "columns. The 10,866 installed bodies take a fraction of a second for ten years.\n"
            "\n"
            "The small bodies move on their two-body orbits from their elements' epoch,\n"
            "placed at TT = UT + delta T: far from the epoch that is rough, for close\n"
            "approaches above all, since a planet's pull moves a near-Earth body by more\n"
            "than 0.05 AU in a few years. With --accurate each body is integrated from its\n"
            "epoch among the Sun and the eight planets (eraPlan94) for 1000 to 3000 AD, as\n"
            "the viewer's \"Точные положения\" integrates the selected body, and its\n"
            "perihelion is the nearest it then comes to the Sun; for --close-approaches only\n"
            "the bodies whose two-body paths come within 1 AU more than the limit are\n"
            "integrated, some seconds for ten years of the installed set. The Earth is the\n"
            "one the planets' events use: the model's, or with --accurate eraPlan94's\n"
            "Earth-Moon barycentre, 4,700 km from the Earth's centre.\n"
            "\n"
            "With --accurate the positions come from the planetary theories the viewer's\n"
            "\"Точные положения\" uses: ERFA's eraPlan94 for Mercury to Neptune (1000 to 3000\n"
            "AD) and libnova's Pluto (1885 to 2099), run at TT = UT + delta T; outside\n"
            "those years a planet keeps the model's position.\n"
            "\n"
            "  --accurate     positions from the planetary theories, as above\n"
            "  --body NAME    one small body's oppositions and perihelia, as above\n"
            "  --close-approaches  every small body's approaches to the Earth, as above\n"
            "  --elements FILE  the small bodies of FILE instead of the installed set\n"
            "  --max-distance AU  the limit of --close-approaches (0.05 unless given)\n"
            "  --format FORMAT  csv: commas and decimal points (the default); ssv:\n"
            "                 semicolons and decimal commas, with a UTF-8 BOM, for a Russian\n"
            "                 spreadsheet; json: an array of objects, one a line, null for an\n"
            "                 empty field; ics: an iCalendar file, one event of no duration\n"
            "                 each, in UTC, its UID the same in every export (for the years\n"
            "                 1 to 9999)\n"
            "  --names ru     the bodies and events in Russian (Марс, противостояние);\n"
            "                 --names en, the default, in English\n"
            "  --             what follows is no option\n"
            "  -h, --help     show this text and exit\n"
            "  --version      show the version and exit\n"
            "\n"
            "Exit status: 0 on success, 2 for a bad command line (a date that cannot be read,\n"
            "FROM after TO, a span over 1000 years, an unknown planet or option; an element\n"
            "file that cannot be read, a NAME that no body or several answer to), 1 when the\n"
            "output cannot be written. The table is written as it is made.\n";
    return text;
}

// The system clock's time as an MJD (days, UT; the clock counts UTC), to
// the whole second, as the date window's "Сейчас" takes it: the same "now"
// gives the same events in both.
double nowMjd()
{
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(system_clock::now()).time_since_epoch().count();
    return 40587.0 + double(seconds / 86400) + double(seconds % 86400) / 86400.0; // 40587: 1970-01-01
}

std::optional<double> readDate(std::string_view text)
{
    double mjd = 0.0;
    if (ParseFiniteNumber(text, mjd)) {
        return mjd;
    }
    return text == "now" ? std::optional<double>(nowMjd()) : ParseModelDate(text);
}

// The Moon, by its number or its English name in any case.
bool isMoon(std::string_view text)
{
    return BodyByEnglishName(text) == MoonBody || text == std::to_string(MoonBody);
}

// A planet of the body table but the Earth, by number or by English name in
// any case; or the Moon.
std::optional<int> readPlanet(std::string_view text)
{
    if (isMoon(text))
        return MoonBody;
    for (const int planet : PlanetBodies) {
        const bool named = BodyByEnglishName(text) == planet;
        if (planet != EarthPlanet && (named || text == std::to_string(planet))) {
            return planet;
        }
    }
    return std::nullopt;
}

// The numbers readPlanet takes, as a user reads them: "1, 2 or 4 to 9".
std::string planetNumbersText()
{
    std::vector<std::string> items;
    const auto eventful = [](int planet) { return planet != EarthPlanet; };
    for (std::size_t i = 0; i < PlanetBodies.size(); ++i) {
        if (!eventful(PlanetBodies[i])) {
            continue;
        }
        std::size_t last = i;
        while (last + 1 < PlanetBodies.size() && eventful(PlanetBodies[last + 1])
               && PlanetBodies[last + 1] == PlanetBodies[last] + 1) {
            ++last;
        }
        if (last >= i + 2) {
            items.push_back(std::to_string(PlanetBodies[i]) + " to " + std::to_string(PlanetBodies[last]));
            i = last;
        } else {
            items.push_back(std::to_string(PlanetBodies[i]));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += i == 0 ? "" : i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

// A year of one to four digits, '-' before one before year 1
// (astronomical numbering: 0 is 1 BC), or nothing.
std::optional<long long> readYear(std::string_view text)
{
    const std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits.empty() || digits.size() > 4
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const long long value = std::stoll(std::string(digits));
    return digits.size() == text.size() ? value : -value;
}

// The first instant of a year (MJD, UT), 1 January 00:00 in the calendar
// the dates are read in.
double yearStart(long long year)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%04lld-01-01", year < 0 ? "-" : "", year < 0 ? -year : year);
    return ParseModelDate(text).value_or(0.0);
}

std::string shortest(double mjd)
{
    std::string text;
    AppendShortest(text, mjd);
    return text;
}

// The largest --max-distance, AU: beyond it an "approach" is any passage
// on the Earth's side of the Sun, and the search skips little.
constexpr double MaxApproachAu = 1.0;

// What the small-body forms of the tool were asked.
struct SmallBodyRequest {
    std::optional<std::string> query;        // --body NAME
    std::optional<std::string> elementsFile; // --elements FILE; the default set without
    bool closeApproaches = false;            // --close-approaches
    double maxAu = 0.05;                     // --max-distance, AU
};

// The rows of --body or --close-approaches, in time order; nothing, after
// one line on err, when the set cannot be read or the body is not in it.
std::optional<std::vector<ExportEvent>> smallBodyRows(const char* program, const SmallBodyRequest& request,
                                                      double fromMjd, double toMjd, Theory theory, std::ostream& err)
{
    const ElementSource source = ElementSourceOf(request.elementsFile);
    std::vector<ExportEvent> rows;
    if (request.query) {
        const std::optional<SmallBodyElements> body = PickToolSmallBody(program, source, *request.query, err);
        if (!body)
            return std::nullopt;
        const std::string label = SmallBodyLabel(*body);
        for (const SmallBodyEvent& event : FindSmallBodyEvents(*body, fromMjd, toMjd, theory))
            rows.push_back(ExportEventOf(event, label, body->number));
        return rows;
    }
    // Only the bodies whose orbits come near the Earth's are kept, so that
    // a file of a million main-belt orbits costs its reading and no more.
    std::vector<SmallBodyElements> near;
    if (!ReadToolSmallBodies(
            program, source,
            [&](SmallBodyElements&& body) {
                if (CanComeNearEarth(body, request.maxAu))
                    near.push_back(std::move(body));
            },
            "no body to search", err))
        return std::nullopt;
    for (const SmallBodyEvent& event : FindCloseApproaches(near, fromMjd, toMjd, request.maxAu, theory))
        rows.push_back(ExportEventOf(event, SmallBodyLabel(near[event.body]), near[event.body].number));
    return rows;
}

} // namespace

int RunPlanetEvents(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const char* const program = argc > 0 && argv[0] != nullptr ? argv[0] : "planet-events";

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help") {
            return WriteToolOutput(out, usage(program), err, program) ? 0 : 1;
        }
        if (arg == "--version") {
            return WriteToolOutput(out, "planet-events " SOLAR_VERSION "\n", err, program) ? 0 : 1;
        }
    }

    Theory theory = Theory::Model;
    ExportFormat format = ExportFormat::Csv;
    ExportLanguage language = ExportLanguage::English;
    SmallBodyRequest smallBodies;
    bool maxDistanceGiven = false;
    std::vector<std::string_view> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--accurate") {
            theory = Theory::Accurate;
            continue;
        }
        if (arg == "--close-approaches") {
            smallBodies.closeApproaches = true;
            continue;
        }
        if (const std::optional<ToolOption> option = ReadValuedOption(
                arg, i, argc, argv, {"--format", "--names", "--body", "--elements", "--max-distance"})) {
            if (option->name == "--body") {
                if (!option->given || option->value.empty()) {
                    err << program << ": --body takes a small body's number, name or designation\n";
                    return UsageError;
                }
                smallBodies.query = std::string(option->value);
            } else if (option->name == "--elements") {
                if (!option->given || option->value.empty()) {
                    err << program << ": --elements takes the name of an element file\n";
                    return UsageError;
                }
                smallBodies.elementsFile = std::string(option->value);
            } else if (option->name == "--max-distance") {
                double au = 0.0;
                if (!option->given || !ParseFiniteNumber(option->value, au) || !(au > 0.0 && au <= MaxApproachAu)) {
                    err << program << ": --max-distance takes a distance in AU above 0 and at most 1, not "
                        << QuotedArgument(option->value) << '\n';
                    return UsageError;
                }
                smallBodies.maxAu = au;
                maxDistanceGiven = true;
            } else if (option->name == "--format") {
                const std::optional<ExportFormat> chosen = ExportFormatByName(option->value);
                if (!chosen || !option->given) {
                    err << program << ": --format takes csv, ssv, json or ics, not "
                        << QuotedArgument(option->value) << '\n';
                    return UsageError;
                }
                format = *chosen;
            } else if (!TakeNamesLanguage(*option, language, err, program)) {
                return UsageError;
            }
            continue;
        }
        // A negative MJD is a date, not an option.
        double number = 0.0;
        if (arg.size() > 1 && arg[0] == '-' && !ParseFiniteNumber(arg, number) && !ParseModelDate(arg)) {
            err << program << ": unknown option " << QuotedArgument(arg) << "; see " << program << " --help\n";
            return UsageError;
        }
        positional.push_back(arg);
    }

    // A year alone is that year: a first argument of one to four digits
    // followed by no date, or by a planet's number (smaller than the year,
    // so the two never made a span). Two dates keep reading as FROM and TO,
    // so "2027 2030" are still the MJDs 2027 and 2030.
    std::optional<long long> year = positional.empty() ? std::nullopt : readYear(positional[0]);
    if (year && positional.size() > 1) {
        const std::optional<double> second = readDate(positional[1]);
        const std::optional<int> planet = readPlanet(positional[1]);
        if (second && !(planet && *second < double(*year)))
            year.reset();
    }
    double ends[2] = {0.0, 0.0};
    std::size_t firstPlanet = 2;
    if (year) {
        ends[0] = yearStart(*year);
        ends[1] = yearStart(*year + 1);
        firstPlanet = 1;
    } else {
        if (positional.size() < 2) {
            err << program << ": give the dates FROM and TO, e.g. " << program
                << " 2026-12-15 2031-12-15, or a year, e.g. " << program << " 2027\n";
            return UsageError;
        }
        for (int i = 0; i < 2; ++i) {
            const std::optional<double> mjd = readDate(positional[static_cast<std::size_t>(i)]);
            if (!mjd) {
                err << program << ": " << QuotedArgument(positional[static_cast<std::size_t>(i)])
                    << " is not a finite Modified Julian Date nor a calendar date; give dates as plain numbers, "
                       "e.g. 61406.5, as 2027-01-01 or 2027-01-01T12:30:00 (UT), or now\n";
                return UsageError;
            }
            if (std::fabs(*mjd) > ModelDateLimit) {
                err << program << ": MJD " << shortest(*mjd)
                    << " is beyond the dates the positions are computed for, -" << shortest(ModelDateLimit) << " to "
                    << shortest(ModelDateLimit) << '\n';
                return UsageError;
            }
            ends[i] = *mjd;
        }
    }
    if (ends[0] > ends[1]) {
        err << program << ": FROM (MJD " << shortest(ends[0]) << ") is after TO (MJD " << shortest(ends[1])
            << "); give the earlier date first\n";
        return UsageError;
    }
    if (ends[1] - ends[0] > PlanetEventsMaxSpanDays) {
        err << program << ": the span from MJD " << shortest(ends[0]) << " to " << shortest(ends[1])
            << " is longer than 1000 years; ask for it in parts\n";
        return UsageError;
    }
    // A year's span ends where the next year begins, which is not in it: its
    // last second is the last a calendar has to hold.
    const double lastInstant = year ? ends[1] - 1.0 / 86400.0 : ends[1];
    if (format == ExportFormat::Ics && !(IcsCanWrite(ends[0]) && IcsCanWrite(lastInstant))) {
        err << program << ": a calendar holds the years 1 to 9999 (Gregorian); give dates within them for "
                          "--format ics\n";
        return UsageError;
    }

    const bool smallBodyForm = smallBodies.query || smallBodies.closeApproaches;
    if (smallBodies.query && smallBodies.closeApproaches) {
        err << program << ": --body lists one body's events and --close-approaches every body's approaches; "
                          "give one of them\n";
        return UsageError;
    }
    if (smallBodies.elementsFile && !smallBodyForm) {
        err << program << ": --elements FILE goes with --body NAME or --close-approaches\n";
        return UsageError;
    }
    if (maxDistanceGiven && !smallBodies.closeApproaches) {
        err << program << ": --max-distance goes with --close-approaches\n";
        return UsageError;
    }
    if (smallBodyForm && positional.size() > firstPlanet) {
        err << program << ": " << QuotedArgument(positional[firstPlanet]) << " after the dates: "
            << (smallBodies.query ? "--body" : "--close-approaches")
            << " lists small bodies only; ask for planets in a run of their own\n";
        return UsageError;
    }

    std::vector<int> planets;
    bool moon = false;
    for (std::size_t i = firstPlanet; i < positional.size(); ++i) {
        const std::optional<int> planet = readPlanet(positional[i]);
        if (!planet) {
            err << program << ": " << QuotedArgument(positional[i])
                << " is not a planet; give " << planetNumbersText()
                << ", or a name such as Mars (the Earth has no events "
                   "seen from itself), or moon\n";
            return UsageError;
        }
        if (*planet == MoonBody)
            moon = true;
        else
            planets.push_back(*planet);
    }

    // One row per event, in time order; the planets' before the Moon's at
    // the same instant.
    std::vector<ExportEvent> rows;
    if (smallBodyForm) {
        std::optional<std::vector<ExportEvent>> found = smallBodyRows(program, smallBodies, ends[0], ends[1], theory, err);
        if (!found)
            return UsageError;
        rows = std::move(*found);
    } else if (!moon || !planets.empty()) {
        for (const SkyEvent& event : FindSkyEvents(ends[0], ends[1], planets, theory))
            rows.push_back(ExportEventOf(event));
    }
    if (moon && !smallBodyForm) {
        for (const MoonEvent& event : FindMoonEvents(ends[0], ends[1]))
            rows.push_back(ExportEventOf(event));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ExportEvent& a, const ExportEvent& b) { return a.mjd < b.mjd; });

    EventExportOptions options;
    options.format = format;
    options.language = language;
    options.moonFigures = moon;
    options.smallBodyFigures = smallBodyForm;
    options.stampMjd = nowMjd();
    EventExporter exporter(options);
    ToolOutputStream output(out, err, program);
    exporter.begin(output.text());
    for (const ExportEvent& row : rows) {
        if (year && row.mjd >= ends[1])
            continue;
        exporter.add(output.text(), row);
        if (!output.flushSome())
            return 1;
    }
    exporter.end(output.text());
    return output.finish() ? 0 : 1;
}
