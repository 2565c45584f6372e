// The planet-events command-line tool: its rows against the finder, its
// arguments, and its refusals.

#include "PlanetEventsTool.h"
#include "Bodies.h"
#include "ModelDate.h"
#include "MoonEvents.h"
#include "SkyEvents.h"
#include "SmallBodyData.h"
#include "SmallBodyEvents.h"
#include "SmallBodyPick.h"
#include "ToolRun.h"
#include "UEphem.h"
#include "BodyInfo.h"

#include "EventExport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

ToolRun runTool(std::vector<const char*> args) { return RunTool(RunPlanetEvents, "planet-events", std::move(args)); }

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// The table's rows read back as events; fails the test on a malformed row.
std::vector<SkyEvent> readRows(const ToolRun& run)
{
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.empty() ? "" : lines[0], "mjd,date,planet,name,event");
    std::vector<SkyEvent> events;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<std::string> fields = split(lines[i], ',');
        EXPECT_EQ(fields.size(), 5u);
        if (fields.size() != 5u) {
            continue;
        }
        const double mjd = std::strtod(fields[0].c_str(), nullptr);
        const int planet = std::atoi(fields[2].c_str());
        // The date is the instant to the second, in a form the date parser
        // reads back.
        const std::optional<double> date = ParseModelDate(fields[1]);
        EXPECT_TRUE(date.has_value());
        EXPECT_NEAR(date.value_or(0.0), mjd, 0.5 / 86400.0 + 1e-9);
        EXPECT_EQ(fields[3], BodyOf(planet).englishName);
        SkyEvent event {mjd, planet, SkyEventKind::Opposition};
        bool named = false;
        for (const SkyEventKind kind : {SkyEventKind::Opposition, SkyEventKind::Conjunction,
                 SkyEventKind::InferiorConjunction, SkyEventKind::SuperiorConjunction,
                 SkyEventKind::GreatestElongationEast, SkyEventKind::GreatestElongationWest}) {
            if (fields[4] == SkyEventName(kind)) {
                event.kind = kind;
                named = true;
            }
        }
        EXPECT_TRUE(named);
        events.push_back(event);
    }
    EXPECT_EQ(run.out.back(), '\n');
    return events;
}

void expectSameEvents(const std::vector<SkyEvent>& printed, const std::vector<SkyEvent>& found)
{
    ASSERT_EQ(printed.size(), found.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        EXPECT_EQ(printed[i].mjd, found[i].mjd) << i;
        EXPECT_EQ(printed[i].planet, found[i].planet) << i;
        EXPECT_EQ(printed[i].kind, found[i].kind) << i;
    }
}

} // namespace

// Five years of every planet: exactly the finder's events, bit for bit, in
// time order, every opposition and conjunction of the outer planets among
// them.
TEST(PlanetEventsTool, ListsTheFindersEventsInTimeOrder)
{
    const std::vector<SkyEvent> printed = readRows(runTool({"2026-12-15", "2031-12-15"}));
    const std::vector<SkyEvent> found = FindSkyEvents(*ParseModelDate("2026-12-15"), *ParseModelDate("2031-12-15"), {});
    expectSameEvents(printed, found);
    EXPECT_TRUE(std::is_sorted(
        printed.begin(), printed.end(), [](const SkyEvent& a, const SkyEvent& b) { return a.mjd < b.mjd; }));
    for (int planet = 4; planet <= 9; ++planet) {
        for (const SkyEventKind kind : {SkyEventKind::Opposition, SkyEventKind::Conjunction}) {
            // At least four of each in five years: one a synodic period, at
            // most 2.2 years for Mars.
            const auto count = std::count_if(printed.begin(), printed.end(),
                [&](const SkyEvent& e) { return e.planet == planet && e.kind == kind; });
            EXPECT_GE(count, planet == 4 ? 2 : 4) << BodyOf(planet).englishName << ' ' << SkyEventName(kind);
        }
    }
    // The example of the documentation.
    const ToolRun run = runTool({"2027-01-01", "2027-03-01", "jupiter"});
    EXPECT_EQ(run.out, "mjd,date,planet,name,event\n61447.23036813736,2027-02-11T05:31:44,5,Jupiter,opposition\n");
}

// --accurate: the same search on the theories' positions. Jupiter's
// opposition then falls within an hour of the one eraPlan94 gives,
// 2027-02-11 00:11 TT (00:09:37 UT), where the model puts it five hours
// later.
TEST(PlanetEventsTool, AccurateTakesTheTheoriesPositions)
{
    const std::vector<SkyEvent> printed = readRows(runTool({"--accurate", "2026-12-15", "2031-12-15"}));
    expectSameEvents(printed,
        FindSkyEvents(*ParseModelDate("2026-12-15"), *ParseModelDate("2031-12-15"), {}, Theory::Accurate));
    const std::vector<SkyEvent> jupiter = readRows(runTool({"2027-01-01", "2027-03-01", "jupiter", "--accurate"}));
    ASSERT_EQ(jupiter.size(), 1u);
    EXPECT_EQ(jupiter[0].kind, SkyEventKind::Opposition);
    EXPECT_NEAR(jupiter[0].mjd, *ParseModelDate("2027-02-11T00:11:00"), 1.0 / 24.0);
}

TEST(PlanetEventsTool, TakesPlanetsByNumberOrNameInAnyCase)
{
    const double from = *ParseModelDate("2027-01-01");
    const double to = *ParseModelDate("2030-01-01");
    const struct {
        std::vector<const char*> planets;
        std::vector<int> expected;
    } cases[] = {
        {{"4", "5"}, {4, 5}},
        {{"mars", "JUPITER"}, {4, 5}},
        {{"Venus", "2", "venus"}, {2}},
        {{"9", "Mercury"}, {1, 9}},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args {"2027-01-01", "2030-01-01"};
        args.insert(args.end(), c.planets.begin(), c.planets.end());
        SCOPED_TRACE(c.planets.front());
        expectSameEvents(readRows(runTool(args)), FindSkyEvents(from, to, c.expected));
    }
}

// Either end may be a number, a calendar date or now, and an event exactly
// at an end is listed.
TEST(PlanetEventsTool, TakesDatesAsPlanetPositionsDoAndKeepsAnEventAtEitherEnd)
{
    EXPECT_EQ(runTool({"2027-01-01T12:00:00", "2028-01-01"}).out, runTool({"61406.5", "61771"}).out);

    const std::vector<std::string> lines = split(runTool({"2027-01-01", "2028-01-01", "mars"}).out, '\n');
    ASSERT_EQ(lines.size(), 2u);
    const std::string mjd = split(lines[1], ',')[0];
    for (const auto& [from, to] : {std::pair {mjd, mjd}, {mjd, std::string("2028-01-01")}, {"2027-01-01", mjd}}) {
        EXPECT_EQ(runTool({from.c_str(), to.c_str(), "4"}).out, lines[0] + '\n' + lines[1] + '\n');
    }

    const auto mjdOf = [](std::chrono::system_clock::time_point t) {
        return 40587.0 + std::chrono::duration<double>(t.time_since_epoch()).count() / 86400.0;
    };
    const double before = mjdOf(std::chrono::system_clock::now());
    const std::vector<SkyEvent> events = readRows(runTool({"now", std::to_string(before + 365.25).c_str()}));
    ASSERT_FALSE(events.empty());
    EXPECT_GE(events.front().mjd, before - 1.0 / 86400.0);
}

TEST(PlanetEventsTool, RefusesABadCommandLineWithOneLineAndStatusTwo)
{
    const struct {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{}, "give the dates FROM and TO"},
        {{"2027-01-01"}, "give the dates FROM and TO"},
        {{"2028-01-01", "2027-01-01"}, "is after TO"},
        {{"2027-02-30", "2028-01-01"}, "'2027-02-30'"},
        {{"2027-01-01", "soon"}, "'soon'"},
        {{"nan", "1"}, "'nan'"},
        {{"0", "1e13"}, "beyond the dates"},
        {{"2000-01-01", "3000-01-09"}, "longer than 1000 years"},
        {{"2027-01-01", "2028-01-01", "earth"}, "'earth'"},
        {{"2027-01-01", "2028-01-01", "3"}, "'3'"},
        {{"2027-01-01", "2028-01-01", "11"}, "'11'"},
        {{"2027-01-01", "2028-01-01", "moons"}, "'moons' is not a planet; give 1, 2 or 4 to 9, or a name such as Mars (the Earth has no events seen from itself), or moon"},
        // The Sun is a body by name and number, but no planet.
        {{"2027-01-01", "2028-01-01", "sun"}, "'sun' is not a planet; give 1, 2 or 4 to 9, or a name such as Mars"},
        {{"2027-01-01", "2028-01-01", "0"}, "'0'"},
        {{"2027-01-01", "2028-01-01", "Mars", "Vulcan"}, "'Vulcan'"},
        {{"2027-01-01", "2028-01-01", ""}, "''"},
        {{"--accurately", "2027-01-01", "2028-01-01"}, "'--accurately'"},
        {{"--format", "xml", "2027"}, "--format takes csv, ssv, json or ics, not 'xml'"},
        {{"2027", "--format"}, "--format takes"},
        {{"--names=de", "2027"}, "--names takes en or ru, not 'de'"},
        {{"--format=ics", "-0100-01-01", "-0099-01-01"}, "a calendar holds the years 1 to 9999"},
        {{"--format=ics", "9999"}, ""}, // the year 9999 fits, up to its last second
        // A lone date that is not a year, as before.
        {{"61406"}, "give the dates FROM and TO"},
        {{"12345"}, "give the dates FROM and TO"},
        // Two numbers stay two MJDs: a year before a planet's number runs
        // backwards as MJDs, so it reads as that year of the planet, but
        // an Earth is still refused.
        {{"2027", "3"}, "is after TO"},
        {{"2027", "mars", "-x"}, "unknown option '-x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const ToolRun run = runTool(c.args);
        if (*c.says == '\0') {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("planet-events: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
    // Exactly 1000 Julian years is allowed; a negative MJD is a date.
    EXPECT_EQ(runTool({"2000-01-01T12:00:00", "3000-01-01T12:00:00", "neptune"}).status, 0);
    EXPECT_EQ(runTool({"-10", "400", "mars"}).status, 0);
    // After "--" nothing is an option.
    EXPECT_EQ(runTool({"--", "-10", "400", "mars"}).out, runTool({"-10", "400", "mars"}).out);
    EXPECT_EQ(runTool({"--", "--help"}).status, 2);
    // A long argument is quoted in part, the line kept short.
    const std::string pasted(5000, 'x');
    const std::string option = "--" + pasted;
    for (const std::vector<const char*>& args : {std::vector<const char*> {pasted.c_str(), "2028-01-01"},
             {"2027", pasted.c_str()}, {option.c_str(), "2027"}, {"--format", pasted.c_str(), "2027"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2);
        const std::size_t open = run.err.find('\'');
        const std::size_t close = run.err.find('\'', open + 1);
        ASSERT_NE(close, std::string::npos) << run.err;
        EXPECT_EQ(run.err.substr(close - 3, 4), "...'") << run.err;
        EXPECT_EQ(close - open - 1, 60u) << run.err;
        EXPECT_LT(run.err.size(), 300u) << run.err;
    }
}

// A year alone is that year, from its 1 January 00:00 UT up to the next
// one's, which is left out; planets may follow it by name or number.
TEST(PlanetEventsTool, ReadsAYearAloneAsThatYear)
{
    const double from = *ParseModelDate("2027-01-01");
    const double to = *ParseModelDate("2028-01-01");
    const struct {
        std::vector<const char*> args;
        std::vector<int> planets;
    } cases[] = {
        {{"2027"}, {}},
        {{"2027", "mars", "jupiter"}, {4, 5}},
        {{"--accurate", "2027", "4"}, {4}},
        {{"2027", "9", "1"}, {1, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Theory theory = std::string_view(c.args[0]) == "--accurate" ? Theory::Accurate : Theory::Model;
        std::vector<SkyEvent> found = FindSkyEvents(from, to, c.planets, theory);
        std::erase_if(found, [to](const SkyEvent& e) { return e.mjd >= to; });
        ASSERT_FALSE(found.empty());
        expectSameEvents(readRows(runTool(c.args)), found);
    }
    // The Moon's year ends where the next begins.
    const std::vector<std::string> moon = split(runTool({"2027", "moon"}).out, '\n');
    std::vector<MoonEvent> moonEvents = FindMoonEvents(from, to);
    std::erase_if(moonEvents, [to](const MoonEvent& e) { return e.mjd >= to; });
    EXPECT_EQ(moon.size(), 1 + moonEvents.size());
    // Years before the Gregorian calendar are Julian ones, as every date is.
    EXPECT_EQ(runTool({"-44", "mars"}).out, runTool({"-0044-01-01", "-0043-01-01", "mars"}).out);
    // Two numbers are still two MJDs: three days of 1864, without an event.
    EXPECT_EQ(runTool({"2027", "2030"}).out, "mjd,date,planet,name,event\n");
}

// Every format holds the rows of the CSV: the semicolon CSV with decimal
// commas, JSON through a JSON parser, the calendar through libical; with
// --names ru the names are the viewer's.
TEST(PlanetEventsTool, WritesEachFormatReadBackToTheSameEvents)
{
    const std::vector<std::string> csv = split(runTool({"2027", "mars", "venus", "moon"}).out, '\n');
    ASSERT_GT(csv.size(), 60u);
    struct Row {
        double mjd;
        std::string date, name, event;
    };
    std::vector<Row> want;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        const std::vector<std::string> f = split(csv[i], ',');
        ExportEvent e;
        const int body = std::atoi(f[2].c_str());
        want.push_back({std::strtod(f[0].c_str(), nullptr), f[1], std::string(BodyOf(body).name), ""});
        for (int k = 0; k <= int(SkyEventKind::GreatestElongationWest); ++k)
            if (f[4] == SkyEventName(SkyEventKind(k)))
                want.back().event = SkyEventText(SkyEventKind(k), ExportLanguage::Russian);
        for (int k = 0; k <= int(MoonEventKind::PenumbralLunarEclipse); ++k)
            if (f[4] == MoonEventName(MoonEventKind(k)))
                want.back().event = MoonEventText(MoonEventKind(k), ExportLanguage::Russian);
        ASSERT_FALSE(want.back().event.empty()) << csv[i];
    }

    const ToolRun ssv = runTool({"--format", "ssv", "--names", "ru", "2027", "mars", "venus", "moon"});
    ASSERT_EQ(ssv.status, 0) << ssv.err;
    ASSERT_EQ(ssv.out.rfind("\xEF\xBB\xBF", 0), 0u);
    const std::vector<std::string> ssvLines = split(ssv.out.substr(3), '\n');
    ASSERT_EQ(ssvLines.size(), csv.size());
    EXPECT_EQ(ssvLines[0], "mjd;date;planet;name;event;magnitude;penumbral_magnitude;gamma;distance_km");
    for (std::size_t i = 0; i < want.size(); ++i) {
        std::vector<std::string> f = split(ssvLines[i + 1], ';');
        f.resize(9);
        std::replace(f[0].begin(), f[0].end(), ',', '.');
        EXPECT_EQ(std::strtod(f[0].c_str(), nullptr), want[i].mjd) << ssvLines[i + 1];
        EXPECT_EQ(f[1], want[i].date.replace(10, 1, " "));
        EXPECT_EQ(f[3], want[i].name);
        EXPECT_EQ(f[4], want[i].event);
    }

    const ToolRun json = runTool({"--format=json", "--names=ru", "2027", "mars", "venus", "moon"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(parsed[i].at("mjd").get<double>(), want[i].mjd);
        EXPECT_EQ(parsed[i].at("name").get<std::string>(), want[i].name);
        EXPECT_EQ(parsed[i].at("event").get<std::string>(), want[i].event);
    }

    const ToolRun ics = runTool({"--format", "ics", "--names", "ru", "2027", "mars", "venus", "moon"});
    ASSERT_EQ(ics.status, 0) << ics.err;
    icalcomponent* calendar = icalparser_parse_string(ics.out.c_str());
    ASSERT_NE(calendar, nullptr);
    std::set<std::string> uids;
    std::size_t i = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++i) {
        ASSERT_LT(i, want.size());
        uids.insert(icalcomponent_get_uid(event));
        // 2027 is Gregorian: the calendar's date is the table's.
        std::string date = want[i].date;
        std::erase_if(date, [](char c) { return c == '-' || c == ':' || c == ' '; });
        date.insert(8, "T");
        EXPECT_EQ(icaltime_as_ical_string(icalcomponent_get_dtstart(event)), date + "Z");
        EXPECT_EQ(std::string(icalcomponent_get_summary(event)), want[i].name + ": " + want[i].event);
    }
    EXPECT_EQ(i, want.size());
    EXPECT_EQ(uids.size(), want.size()) << "one UID each";
    icalcomponent_free(calendar);
    // A second export, at another time, names every event the same.
    EXPECT_EQ(runTool({"--format", "ics", "2027", "mars", "venus", "moon"}).out.find("UID:"),
              ics.out.find("UID:"));
}

// The Moon by name in any case or by number: its events of every set, with
// four more columns; the planets' rows, when some are asked for too, in
// time order among them with those columns empty. --accurate changes
// nothing of the Moon's.
TEST(PlanetEventsTool, ListsTheMoonsEventsWithTheirFiguresWhenAskedFor)
{
    const double from = *ParseModelDate("2026-01-01");
    const double to = *ParseModelDate("2027-01-01");
    const std::string moon = runTool({"2026-01-01", "2027-01-01", "moon"}).out;
    for (const std::vector<const char*>& args : {std::vector<const char*> {"2026-01-01", "2027-01-01", "10"},
             {"2026-01-01", "2027-01-01", "MOON"}, {"--accurate", "2026-01-01", "2027-01-01", "Moon", "10"}}) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(runTool(args).out, moon);
    }

    const ToolRun mixed = runTool({"2026-01-01", "2027-01-01", "mars", "moon"});
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    const std::vector<std::string> lines = split(mixed.out, '\n');
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "mjd,date,planet,name,event,magnitude,penumbral_magnitude,gamma,distance_km");
    const std::vector<MoonEvent> moonEvents = FindMoonEvents(from, to);
    const std::vector<SkyEvent> marsEvents = FindSkyEvents(from, to, {4});
    ASSERT_EQ(lines.size(), 1 + moonEvents.size() + marsEvents.size());
    std::size_t nextMoon = 0;
    std::size_t nextMars = 0;
    double last = -1e300;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // getline drops a last empty field: pad the row to its nine.
        std::vector<std::string> fields = split(lines[i], ',');
        fields.resize(9);
        const double mjd = std::strtod(fields[0].c_str(), nullptr);
        EXPECT_GE(mjd, last);
        last = mjd;
        if (fields[2] == "10") {
            ASSERT_LT(nextMoon, moonEvents.size());
            const MoonEvent& e = moonEvents[nextMoon++];
            EXPECT_EQ(mjd, e.mjd);
            EXPECT_EQ(fields[3], "Moon");
            EXPECT_EQ(fields[4], MoonEventName(e.kind));
            const double figures[] = {e.magnitude, e.penumbralMagnitude, e.gamma};
            for (int f = 0; f < 3; ++f) {
                if (std::isnan(figures[f]))
                    EXPECT_EQ(fields[5 + f], "");
                else
                    EXPECT_NEAR(std::strtod(fields[5 + f].c_str(), nullptr), figures[f], 5e-5);
            }
            EXPECT_NEAR(std::strtod(fields[8].c_str(), nullptr), e.distanceKm, 0.5);
        } else {
            ASSERT_LT(nextMars, marsEvents.size());
            EXPECT_EQ(mjd, marsEvents[nextMars++].mjd);
            EXPECT_EQ(fields[3], "Mars");
            EXPECT_EQ(lines[i].substr(lines[i].size() - 4), ",,,,");
        }
    }
    // Every quarter and apsis of the year; the Moon's rows alone are
    // those of "moon".
    EXPECT_GE(moonEvents.size(), 4u * 12u + 2u * 13u);
    std::string moonRows = lines[0] + '\n';
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (split(lines[i], ',')[2] == "10")
            moonRows += lines[i] + '\n';
    }
    EXPECT_EQ(moonRows, moon);
}

TEST(PlanetEventsTool, HelpAndVersionGoToStandardOutput)
{
    for (const std::vector<const char*>& args :
        {std::vector<const char*> {"--help"}, {"2027-01-01", "-h"}, {"bad", "2027-01-01", "--help"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.empty());
        EXPECT_EQ(run.out.rfind("Usage: planet-events [--accurate] FROM TO [PLANET ...]\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("1000 years"), std::string::npos) << "the limit is stated";
    }
    const ToolRun run = runTool({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("planet-events ", 0), 0u);
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
}

namespace {

// The body of the installed set that answers to `query`.
SmallBodyElements installedBody(const std::string& query)
{
    for (const SmallBodyElements& body : LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies) {
        if (SmallBodyAnswersTo(body, query))
            return body;
    }
    ADD_FAILURE() << query << " is not installed";
    return {};
}

} // namespace

// --body NAME on the installed set: the finder's oppositions and perihelia
// of that body, its number in the planet column and its label as the name,
// with its figures; in Russian and as JSON the same rows.
TEST(PlanetEventsTool, ListsASmallBodysOppositionsAndPerihelia)
{
    const SmallBodyElements vesta = installedBody("Vesta");
    const double from = *ParseModelDate("2018-01-01");
    const double to = *ParseModelDate("2024-01-01");
    const ToolRun run = runTool({"--body", "vesta", "2018-01-01", "2024-01-01"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "mjd,date,planet,name,event,distance_au,distance_ld,distance_km,sun_au,magnitude");
    const std::vector<SmallBodyEvent> found = FindSmallBodyEvents(vesta, from, to);
    ASSERT_EQ(lines.size(), 1 + found.size());
    ASSERT_GE(found.size(), 6u); // four oppositions and two perihelia at least
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(lines[i + 1]);
        const std::vector<std::string> fields = split(lines[i + 1], ',');
        ASSERT_EQ(fields.size(), 10u);
        EXPECT_EQ(std::strtod(fields[0].c_str(), nullptr), found[i].mjd);
        EXPECT_EQ(fields[2], "4");
        EXPECT_EQ(fields[3], "4 Vesta (A807 FA)");
        EXPECT_EQ(fields[4], found[i].kind == SmallBodyEventKind::Opposition ? "opposition" : "perihelion");
        EXPECT_NEAR(std::strtod(fields[5].c_str(), nullptr), found[i].earthAu, 1e-7);
        EXPECT_NEAR(std::strtod(fields[7].c_str(), nullptr), found[i].earthAu * KmPerAu, 0.5);
        EXPECT_NEAR(std::strtod(fields[9].c_str(), nullptr), found[i].magnitude, 0.05);
    }
    const ToolRun russian = runTool({"--body", "4", "--names", "ru", "2018-01-01", "2024-01-01"});
    EXPECT_NE(russian.out.find(",4 Vesta (A807 FA),противостояние,"), std::string::npos) << russian.out;
    EXPECT_NE(russian.out.find(",перигелий,"), std::string::npos) << russian.out;
    const nlohmann::json json
        = nlohmann::json::parse(runTool({"--format", "json", "--body", "Vesta", "2018-01-01", "2024-01-01"}).out);
    ASSERT_EQ(json.size(), found.size());
    EXPECT_EQ(json[0].at("planet").get<int>(), 4);
    // A comet has no number: the column is empty, and JSON's field an empty text.
    const ToolRun halley = runTool({"--body", "1P", "--accurate", "2061"});
    ASSERT_EQ(halley.status, 0) << halley.err;
    EXPECT_NE(halley.out.find(",,1P/Halley,perihelion,"), std::string::npos) << halley.out;
}

// --close-approaches: every approach under the limit of the set's bodies in
// time order, with their labels; --elements takes a user's file instead of
// the installed set and --max-distance widens the limit.
TEST(PlanetEventsTool, ListsCloseApproachesOfTheSetOrOfAFile)
{
    const ToolRun run = runTool({"--close-approaches", "2016"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(split(lines[1], ',')[3], "252P/LINEAR");
    EXPECT_NE(lines[2].find(",,P/2016 BA14 (PANSTARRS),close approach,0.0236"), std::string::npos) << lines[2];

    // Eros alone in a JPL file of the user's (its row of the installed set):
    // 0.18 AU away, beyond the default limit, inside a wider one.
    const std::string file = ::testing::TempDir() + "eros.json";
    {
        std::ofstream out(file);
        out << R"json({"signature":{"source":"NASA/JPL SBDB (Small-Body DataBase) Query API","version":"1.0"},)json"
               R"json("fields":["full_name","neo","H","G","diameter","extent","albedo","rot_per","orbit_id","epoch_mjd",)json"
               R"json("e","a","q","i","om","w","ma","per_y","moid","class"],"data":[["   433 Eros (A898 PA)","Y",)json"
               R"json("10.31","0.46","16.84","34.4x11.2x11.2","0.25","5.27","659","59800",".2227328427416296",)json"
               R"json("1.4581505451557","1.133372529087914","10.82795835269297","304.2910556026917",)json"
               R"json("178.9325148860407","358.8212586092838","1.76080697174514",".150418","AMO"]]})json";
    }
    EXPECT_EQ(runTool({"--close-approaches", "--elements", file.c_str(), "2012"}).out,
              "mjd,date,planet,name,event,distance_au,distance_ld,distance_km,sun_au,magnitude\n");
    const ToolRun eros
        = runTool({"--close-approaches", "--elements", file.c_str(), "--max-distance", "0.2", "--accurate", "2012"});
    ASSERT_EQ(eros.status, 0) << eros.err;
    const std::vector<std::string> erosLines = split(eros.out, '\n');
    ASSERT_EQ(erosLines.size(), 2u) << eros.out;
    EXPECT_NE(erosLines[1].find(",433,433 Eros (A898 PA),close approach,0.178"), std::string::npos) << erosLines[1];
    EXPECT_EQ(split(erosLines[1], ',')[1].substr(0, 10), "2012-01-31");
}

TEST(PlanetEventsTool, RefusesABadSmallBodyCommandLineWithOneLineAndStatusTwo)
{
    const std::string missing = ::testing::TempDir() + "no-such-elements.json";
    const struct {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"--body", "Ceres", "--close-approaches", "2027"}, "give one of them"},
        {{"--elements", "x.json", "2027"}, "--elements FILE goes with"},
        {{"--max-distance", "0.1", "2027"}, "--max-distance goes with --close-approaches"},
        {{"--close-approaches", "--max-distance", "0", "2027"}, "above 0 and at most 1"},
        {{"--close-approaches", "--max-distance", "1.5", "2027"}, "above 0 and at most 1"},
        {{"--close-approaches", "--max-distance", "near", "2027"}, "not 'near'"},
        {{"--body", "Ceres", "2027", "mars"}, "lists small bodies only"},
        {{"--body", "Ceres", "2027-01-01", "2028-01-01", "moon"}, "lists small bodies only"},
        {{"--body", "no such body", "2027"}, "answers to 'no such body'"},
        {{"--body", "halley", "2027"}, "2688 Halley (1982 HG1), 1P/Halley; give the designation of one"},
        {{"--body", "Ceres", "--elements", missing.c_str(), "2027"}, "cannot open"},
        {{"--body", "", "2027"}, "--body takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}
