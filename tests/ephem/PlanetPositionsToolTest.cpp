// The planet-positions command-line tool.

#include "Bodies.h"
#include "BodyInfo.h"
#include "DeltaT.h"
#include "Moon.h"
#include "MoonInfo.h"
#include "PlanetPositionsTool.h"
#include "Theories.h"
#include "ToolRun.h"
#include "UEphem.h"

#include <erfa.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

ToolRun runTool(std::vector<const char*> args)
{
    return RunTool(RunPlanetPositions, "planet-positions", std::move(args));
}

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

// Reads back one data line and checks it against the ephemeris, bit for bit.
void expectLineMatchesEphemeris(const std::string& line, double mjd, int planet)
{
    SCOPED_TRACE(line);
    const std::vector<std::string> fields = split(line, ',');
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(std::strtod(fields[0].c_str(), nullptr), mjd);
    EXPECT_EQ(fields[1], std::to_string(planet));
    EXPECT_EQ(fields[2], BodyOf(planet).englishName);
    double x, y, z;
    ASSERT_TRUE(PlanetPosition(planet, mjd, x, y, z));
    EXPECT_EQ(std::strtod(fields[3].c_str(), nullptr), x);
    EXPECT_EQ(std::strtod(fields[4].c_str(), nullptr), y);
    EXPECT_EQ(std::strtod(fields[5].c_str(), nullptr), z);
}

} // namespace

TEST(PlanetPositionsTool, PrintsNineRoundTrippingLinesPerDate)
{
    const ToolRun run = runTool({"51544.5", "-100840.25", "1e6"});
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.empty());
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 1u + 3 * 9);
    EXPECT_EQ(lines[0], "mjd,planet,name,x,y,z");
    const double dates[] = {51544.5, -100840.25, 1e6};
    for (int d = 0; d < 3; ++d) {
        for (int planet = 1; planet <= 9; ++planet) {
            expectLineMatchesEphemeris(lines[static_cast<std::size_t>(1 + d * 9 + planet - 1)], dates[d], planet);
        }
    }
    EXPECT_EQ(run.out.back(), '\n');
}

TEST(PlanetPositionsTool, DefaultsToViewerStartDate)
{
    const ToolRun run = runTool({});
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 10u);
    for (int planet = 1; planet <= 9; ++planet) {
        expectLineMatchesEphemeris(lines[static_cast<std::size_t>(planet)], 51544.0, planet);
    }
    EXPECT_EQ(lines[3].substr(0, 14), "51544,3,Earth,");
}

TEST(PlanetPositionsTool, ReproducesJ2000Table)
{
    const ToolRun run = runTool({"51544.5"});
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 10u);
    const double reference[9][3] = {
        {-0.1301, -0.4473, -0.0246},
        {-0.7183, -0.0327, 0.0410},
        {-0.1772, 0.9672, 0},
        {1.3906, -0.0134, -0.0345},
        {4.0016, 2.9377, -0.1018},
        {6.4163, 6.5654, -0.3694},
        {14.4400, -13.7449, -0.2383},
        {16.8210, -24.9994, 0.1270},
        {-9.8551, -27.9624, 5.8459},
    };
    for (int planet = 1; planet <= 9; ++planet) {
        const std::vector<std::string> fields = split(lines[static_cast<std::size_t>(planet)], ',');
        ASSERT_EQ(fields.size(), 6u);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(std::strtod(fields[static_cast<std::size_t>(3 + axis)].c_str(), nullptr),
                reference[planet - 1][axis], 0.5e-4 + 1e-12)
                << lines[static_cast<std::size_t>(planet)];
        }
    }
}

TEST(PlanetPositionsTool, RejectsArgumentThatIsNotAFiniteNumber)
{
    for (const char* bad : {"nan", "inf", "-inf", "1e400", "", "12abc", " 51544", "51544 ", "0x10", "--hepl", "51,5"}) {
        SCOPED_TRACE(std::string("argument '") + bad + "'");
        // A good date before the bad one must not produce any output either.
        const ToolRun run = runTool({"51544.5", bad});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(std::string("'") + bad + "'"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
}

TEST(PlanetPositionsTool, RejectsDateWithoutFinitePosition)
{
    for (const char* far : {"1e308", "-1e308"}) {
        SCOPED_TRACE(far);
        const ToolRun run = runTool({"51544.5", far});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("MJD " + std::string(far[0] == '-' ? "-1e+308" : "1e+308")), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
}

// Far from J2000 the dates can no longer be told apart by the positions
// (up to 1e300 all gave the same ones); the date display's limit is the
// tool's.
TEST(PlanetPositionsTool, RefusesDatesBeyondTheDateDisplaysLimit)
{
    for (const char* far : {"1.0000001e12", "-1.0000001e12", "1e13", "1e18", "-1e18", "1e300"}) {
        SCOPED_TRACE(far);
        const ToolRun run = runTool({"51544.5", far});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("beyond the dates"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("-1e+12 to 1e+12"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
    const ToolRun run = runTool({"1e12", "-1e12"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 1u + 2 * 9);
    expectLineMatchesEphemeris(lines[1], 1e12, 1);
    expectLineMatchesEphemeris(lines[18], -1e12, 9);
}

TEST(PlanetPositionsTool, HelpAndVersionGoToStandardOutput)
{
    const struct {
        std::vector<const char*> args;
        std::string starts;
    } cases[] = {
        {{"--help"}, "Usage: planet-positions [MJD ...]\n"},
        {{"51544.5", "-h"}, "Usage: planet-positions [MJD ...]\n"},
        {{"--version"}, "planet-positions "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.err.empty());
        EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << run.out;
        EXPECT_EQ(run.out.find("\nmjd,planet"), std::string::npos) << "no table";
    }
    EXPECT_EQ(runTool({"--version"}).out.find('\n'), runTool({"--version"}).out.size() - 1);
    EXPECT_NE(runTool({"--help"}).out.find("from -1e12 to 1e12"), std::string::npos) << "the limit is stated";
}

// A calendar date prints exactly the rows of its Modified Julian Date, the
// mjd column included.
TEST(PlanetPositionsTool, CalendarDatesPrintTheRowsOfTheirMjd)
{
    const struct {
        const char* date;
        double mjd;
    } cases[] = {
        {"2030-01-01", 62502.0},
        {"2030-01-01T12:30:00", 62502.0 + 750.0 / 1440.0},
        {"2030-01-01T12:30", 62502.0 + 750.0 / 1440.0},
        {"2030-01-01 00:00:01", 62502.0 + 1.0 / 86400.0},
        {"2000-01-01T12:00:00", 51544.5},
        {"1858-11-17", 0.0},
        {"1582-10-15", -100840.0},
        {"1582-10-04", -100841.0}, // the Julian day before the reform
        {"-4712-01-01T12:00:00", -2400000.5}, // Julian Day 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        char number[32];
        *std::to_chars(number, number + sizeof number - 1, c.mjd).ptr = '\0';
        const ToolRun byDate = runTool({c.date});
        const ToolRun byMjd = runTool({number});
        ASSERT_EQ(byDate.status, 0) << byDate.err;
        EXPECT_TRUE(byDate.err.empty());
        EXPECT_EQ(byDate.out, byMjd.out);
        const std::vector<std::string> lines = split(byDate.out, '\n');
        ASSERT_EQ(lines.size(), 10u);
        expectLineMatchesEphemeris(lines[3], c.mjd, 3);
    }
    // Dates and numbers mix, in the order given.
    const ToolRun mixed = runTool({"51544.5", "2030-01-01"});
    ASSERT_EQ(mixed.status, 0);
    const std::vector<std::string> lines = split(mixed.out, '\n');
    ASSERT_EQ(lines.size(), 19u);
    expectLineMatchesEphemeris(lines[1], 51544.5, 1);
    expectLineMatchesEphemeris(lines[10], 62502.0, 1);
}

TEST(PlanetPositionsTool, NowIsTheSystemClock)
{
    const auto mjdOf = [](std::chrono::system_clock::time_point t) {
        return 40587.0 + std::chrono::duration<double>(t.time_since_epoch()).count() / 86400.0;
    };
    const double before = mjdOf(std::chrono::system_clock::now());
    const ToolRun run = runTool({"now"});
    const double after = mjdOf(std::chrono::system_clock::now());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 10u);
    const double mjd = std::strtod(lines[1].c_str(), nullptr);
    EXPECT_GE(mjd, before - 1.0 / 86400.0);
    EXPECT_LE(mjd, after + 1.0 / 86400.0);
    for (int planet = 1; planet <= 9; ++planet) {
        expectLineMatchesEphemeris(lines[static_cast<std::size_t>(planet)], mjd, planet);
    }
}

TEST(PlanetPositionsTool, RejectsDatesThatDoNotExist)
{
    for (const char* bad : {"2030-02-30", "2030-13-01", "1582-10-10", "2030-01-01T24:00:00", "2030-1-1",
                            "2030-01-01Z", "2030-01-01T12:30:00+03:00", "2030-01-01T", "NOW", "now ", "today",
                            "99999999999-01-01"}) {
        SCOPED_TRACE(std::string("argument '") + bad + "'");
        const ToolRun run = runTool({"2030-01-01", bad});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(std::string("'") + bad + "'"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
}

// --info: the figures of BodyInfoAt, bit for bit, one line per date and
// planet; the Earth's geocentric fields empty.
TEST(PlanetPositionsTool, InfoPrintsTheBodyFigures)
{
    const ToolRun run = runTool({"--info", "2030-01-01", "51544.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 1u + 2 * 9);
    EXPECT_EQ(lines[0],
        "mjd,planet,name,sun_au,sun_mkm,earth_au,earth_mkm,light_min,helio_lon,helio_lat,geo_lon,geo_lat,"
        "elongation,side,phase");
    const auto number = [](const std::string& field) { return std::strtod(field.c_str(), nullptr); };
    for (const auto& [row, mjd, planet] : {std::tuple {6, 62502.0, 6}, std::tuple {4, 62502.0, 4},
             std::tuple {10 + 4, 51544.5, 5}, std::tuple {10 + 0, 51544.5, 1}}) {
        const std::string& line = lines[static_cast<std::size_t>(row)];
        SCOPED_TRACE(line);
        const std::vector<std::string> f = split(line, ',');
        ASSERT_EQ(f.size(), 15u);
        EXPECT_EQ(number(f[0]), mjd);
        EXPECT_EQ(f[1], std::to_string(planet));
        EXPECT_EQ(f[2], BodyOf(planet).englishName);
        const BodyInfo info = BodyInfoAt(planet, mjd);
        const double want[] = {info.sunAu, info.sunMkm, info.earthAu, info.earthMkm, info.lightMinutes, info.helioLon,
            info.helioLat, info.geoLon, info.geoLat, info.elongation};
        for (std::size_t i = 0; i < std::size(want); ++i) {
            EXPECT_EQ(number(f[3 + i]), want[i]) << "field " << 3 + i;
        }
        EXPECT_EQ(f[13], info.side == ElongationSide::East ? "E" : "W");
        EXPECT_EQ(number(f[14]), info.phaseAngle);
    }
    // Saturn on 2030-01-01, 9.1529 AU from the Sun (to four decimals).
    EXPECT_EQ(lines[6].rfind("62502,6,Saturn,9.1529", 0), 0u) << lines[6];
    // The Earth has no distance from itself nor a direction seen from itself
    // (splitting drops the empty last field).
    const std::vector<std::string> earth = split(lines[3], ',');
    ASSERT_EQ(earth.size(), 14u) << lines[3];
    EXPECT_EQ(lines[3].substr(lines[3].size() - 6), "0,,,,,") << "geocentric fields empty";
    EXPECT_EQ(earth[5] + earth[6] + earth[7], "") << "no distance from the Earth";
    EXPECT_EQ(earth[8], "100.18635288516906"); // the ecliptic, not -0
    EXPECT_EQ(earth[9], "0");
}

TEST(PlanetPositionsTool, InfoTakesDatesAsThePositionsDo)
{
    // Without a date, the viewer's start date; --info anywhere among them.
    const ToolRun alone = runTool({"--info"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(split(alone.out, '\n').size(), 10u);
    EXPECT_EQ(split(alone.out, '\n')[1].rfind("51544,1,Mercury,", 0), 0u);
    const ToolRun after = runTool({"62502", "--info"});
    EXPECT_EQ(after.out, runTool({"--info", "2030-01-01"}).out);
    EXPECT_NE(
        runTool({"--help"}).out.find("helio_lon,helio_lat,geo_lon,geo_lat,elongation,side,phase"), std::string::npos)
        << "the header is documented";
    for (const std::vector<const char*>& bad :
        {std::vector<const char*> {"--info", "--infos"}, {"--info", "2030-02-30"}, {"-info", "2030-01-01"}}) {
        SCOPED_TRACE(bad[0] + std::string(" ") + bad[1]);
        const ToolRun run = runTool(bad);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
}

TEST(PlanetPositionsTool, AccurateGivesTheTheoriesPositionsAndSaysWhichGaveEach)
{
    const ToolRun run = runTool({"--accurate", "2030-01-01", "1800-01-01"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 1u + 2 * 9);
    EXPECT_EQ(lines[0], "mjd,planet,name,x,y,z,source");
    const auto number = [](const std::string& field) { return std::strtod(field.c_str(), nullptr); };

    // Saturn on 2030-01-01: ERFA's own figure, from the J2000 equator to the
    // J2000 ecliptic by the IAU 1976 obliquity eraPlan94 turned it with. The
    // date is UT, the theory's time TT: ΔT (some 77 s) later.
    double pv[2][3];
    ASSERT_EQ(eraPlan94(2400000.5, TtFromUt(62502.0), 6, pv), 0);
    const double eps = 84381.448 / 3600.0 * std::acos(-1.0) / 180.0;
    const double saturn[] = {pv[0][0], std::cos(eps) * pv[0][1] + std::sin(eps) * pv[0][2],
        -std::sin(eps) * pv[0][1] + std::cos(eps) * pv[0][2]};
    const std::vector<std::string> s = split(lines[6], ',');
    ASSERT_EQ(s.size(), 7u) << lines[6];
    EXPECT_EQ(s[2], "Saturn");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(number(s[std::size_t(3 + i)]), saturn[i], 1e-9) << "coordinate " << i;
    }
    EXPECT_EQ(s[6], "eraPlan94");
    EXPECT_EQ(split(lines[9], ',')[6], "libnova") << "Pluto in 2030";
    // 1800: Pluto is before libnova's span and keeps the model's position,
    // bit for bit; the other planets stay with eraPlan94.
    const std::vector<std::string> pluto1800 = split(lines[18], ',');
    ASSERT_EQ(pluto1800.size(), 7u);
    EXPECT_EQ(pluto1800[6], "model");
    double x, y, z;
    PlanetPosition(9, -21504.0, x, y, z);
    EXPECT_EQ(number(pluto1800[3]), x);
    EXPECT_EQ(number(pluto1800[5]), z);
    EXPECT_EQ(split(lines[17], ',')[6], "eraPlan94");

    // --info: the figures from the same positions, with the source's own error.
    const ToolRun info = runTool({"--info", "--accurate", "2030-01-01"});
    ASSERT_EQ(info.status, 0) << info.err;
    const std::vector<std::string> rows = split(info.out, '\n');
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0],
        "mjd,planet,name,sun_au,sun_mkm,earth_au,earth_mkm,light_min,helio_lon,helio_lat,geo_lon,geo_lat,"
        "elongation,side,phase,max_error_deg,source");
    const std::vector<std::string> f = split(rows[6], ',');
    ASSERT_EQ(f.size(), 17u) << rows[6];
    const BodyInfo figures = BodyInfoAt(6, 62502.0, Theory::Accurate);
    EXPECT_EQ(number(f[3]), figures.sunAu);
    EXPECT_EQ(number(f[11]), figures.geoLat);
    EXPECT_EQ(number(f[15]), figures.maxErrorDeg);
    EXPECT_EQ(f[16], "eraPlan94");
    // Pluto in 1800 keeps the model's position, whose error is not known
    // there: the field is empty, as the figures a body has not are.
    const ToolRun early = runTool({"--info", "--accurate", "1800-01-01"});
    ASSERT_EQ(early.status, 0) << early.err;
    const std::vector<std::string> earlyRows = split(early.out, '\n');
    ASSERT_EQ(earlyRows.size(), 10u);
    const std::vector<std::string> pluto = split(earlyRows[9], ',');
    ASSERT_EQ(pluto.size(), 17u) << earlyRows[9];
    EXPECT_EQ(pluto[15], "");
    EXPECT_EQ(pluto[16], "model");
    const std::vector<std::string> neptune = split(earlyRows[8], ',');
    ASSERT_EQ(neptune.size(), 17u) << earlyRows[8];
    EXPECT_EQ(number(neptune[15]), TheoryMaxErrorDeg(8));
    EXPECT_EQ(earlyRows[9].find("nan"), std::string::npos) << earlyRows[9];
    // Without --accurate nothing changes: the model's table, as before.
    EXPECT_EQ(runTool({"2030-01-01"}).out.find("source"), std::string::npos);
}

// --moon: the Moon's line after each date's planets, which stay as they are
// without it; its position is the Earth's plus ERFA's geocentric Moon at TT,
// so its geocentric figures are the true ones (MoonInfoAt) under either theory.
TEST(PlanetPositionsTool, MoonAddsItsLineAfterEachDatesPlanets)
{
    constexpr double kmPerAu = 149597870.700;
    const ToolRun run = runTool({"--moon", "2030-01-01", "51544.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 1u + 2 * 10);
    const std::vector<std::string> without = split(runTool({"2030-01-01", "51544.5"}).out, '\n');
    for (std::size_t d = 0; d < 2; ++d)
        for (std::size_t planet = 1; planet <= 9; ++planet)
            EXPECT_EQ(lines[d * 10 + planet], without[d * 9 + planet]);
    const auto number = [](const std::string& field) { return std::strtod(field.c_str(), nullptr); };
    for (const auto& [row, mjd] : {std::pair {10u, 62502.0}, std::pair {20u, 51544.5}}) {
        const std::vector<std::string> moon = split(lines[row], ',');
        const std::vector<std::string> earth = split(lines[row - 7], ',');
        ASSERT_EQ(moon.size(), 6u) << lines[row];
        EXPECT_EQ(number(moon[0]), mjd);
        EXPECT_EQ(moon[1] + moon[2], "10Moon");
        const Vector3 geo = MoonGeocentricKm(TtFromUt(mjd));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR((number(moon[3 + i]) - number(earth[3 + i])) * kmPerAu, geo[i], 1e-3) << lines[row];
    }

    const ToolRun info = runTool({"--info", "--accurate", "--moon", "2030-01-01"});
    ASSERT_EQ(info.status, 0) << info.err;
    const std::vector<std::string> rows = split(info.out, '\n');
    ASSERT_EQ(rows.size(), 11u);
    const std::vector<std::string> f = split(rows[10], ',');
    ASSERT_EQ(f.size(), 17u) << rows[10];
    EXPECT_EQ(f[1] + f[2], "10Moon");
    const MoonInfo moon = MoonInfoAt(62502.0, Theory::Accurate);
    EXPECT_NEAR(number(f[3]), moon.sunAu, 1e-12);
    EXPECT_NEAR(number(f[5]) * kmPerAu, moon.earthKm, 1e-3);
    EXPECT_NEAR(number(f[10]), moon.geoLon, 1e-7);
    EXPECT_NEAR(number(f[11]), moon.geoLat, 1e-7);
    // The elongation from the theory's Sun, within the Earth-Moon
    // barycentre's 0.002 degree of ERFA's.
    EXPECT_NEAR(number(f[12]), moon.elongationDeg, 0.01);
    EXPECT_EQ(f[13], moon.side == ElongationSide::East ? "E" : "W");
    EXPECT_EQ(f[15], "") << "no direction error of its own";
    EXPECT_EQ(f[16], "eraPlan94") << "the Earth's theory places it";
    EXPECT_NE(runTool({"--help"}).out.find("--moon"), std::string::npos);
}

// The options as planet-events takes them: "--" ends them, an unknown one
// is named as such, a long argument is quoted in part, a format the
// positions have no use for is refused.
TEST(PlanetPositionsTool, RefusesUnknownOptionsAndFormatsWithOneLine)
{
    const std::string pasted(3000, 'y');
    const struct {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"--inf", "51544.5"}, "unknown option '--inf'; see planet-positions --help"},
        {{"51544.5", "-x"}, "unknown option '-x'"},
        {{"--format", "ics"}, "--format ics is for events (planet-events)"},
        {{"--format=tsv"}, "--format takes csv, ssv or json, not 'tsv'"},
        {{"--format"}, "--format takes"},
        {{"--names", "fr"}, "--names takes en or ru, not 'fr'"},
        {{pasted.c_str()}, "'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...' is not"},
        {{"--", "--info"}, "'--info' is not a finite Modified Julian Date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.rfind(std::string("planet-positions: ") + c.says, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
    // After "--" a negative MJD is a date as it is before.
    EXPECT_EQ(runTool({"--", "-100", "51544.5"}).out, runTool({"-100", "51544.5"}).out);
    EXPECT_EQ(runTool({"--info", "--", "-100"}).out, runTool({"--info", "-100"}).out);
}

// The semicolon CSV and JSON hold the CSV's numbers exactly, and --names ru
// the body table's Russian names.
TEST(PlanetPositionsTool, WritesEachFormatReadBackToTheSameNumbers)
{
    for (const std::vector<const char*>& options : {std::vector<const char*> {}, {"--info", "--accurate"}}) {
        std::vector<const char*> args = options;
        args.insert(args.end(), {"--moon", "51544.5", "2030-06-01"});
        const ToolRun csv = runTool(args);
        ASSERT_EQ(csv.status, 0) << csv.err;
        const std::vector<std::string> lines = split(csv.out, '\n');
        ASSERT_EQ(lines.size(), 1u + 2 * 10);
        const std::vector<std::string> columns = split(lines[0], ',');

        args.insert(args.begin(), {"--format", "ssv", "--names", "ru"});
        const ToolRun ssv = runTool(args);
        ASSERT_EQ(ssv.status, 0) << ssv.err;
        ASSERT_EQ(ssv.out.rfind("\xEF\xBB\xBF", 0), 0u);
        const std::vector<std::string> ssvLines = split(ssv.out.substr(3), '\n');
        ASSERT_EQ(ssvLines.size(), lines.size());
        EXPECT_EQ(split(ssvLines[0], ';'), columns);

        args[1] = "json";
        const ToolRun json = runTool(args);
        ASSERT_EQ(json.status, 0) << json.err;
        const nlohmann::json parsed = nlohmann::json::parse(json.out);
        ASSERT_EQ(parsed.size(), lines.size() - 1);

        for (std::size_t i = 1; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            std::vector<std::string> want = split(lines[i], ',');
            std::vector<std::string> got = split(ssvLines[i], ';');
            want.resize(columns.size());
            got.resize(columns.size());
            const nlohmann::json& row = parsed[i - 1];
            ASSERT_EQ(row.size(), columns.size());
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const nlohmann::json& value = row.at(columns[c]);
                if (columns[c] == "name") {
                    const int body = std::atoi(want[1].c_str());
                    EXPECT_EQ(got[c], BodyOf(body).name);
                    EXPECT_EQ(value.get<std::string>(), BodyOf(body).name);
                } else if (columns[c] == "side" || columns[c] == "source") {
                    EXPECT_EQ(got[c], want[c]);
                    EXPECT_EQ(value.get<std::string>(), want[c]);
                } else if (want[c].empty()) {
                    EXPECT_EQ(got[c], "") << columns[c];
                    EXPECT_TRUE(value.is_null()) << columns[c];
                } else {
                    // The decimal comma, read back as a spreadsheet reads it.
                    std::string comma = got[c];
                    EXPECT_EQ(comma.find('.'), std::string::npos) << comma;
                    std::replace(comma.begin(), comma.end(), ',', '.');
                    EXPECT_EQ(std::strtod(comma.c_str(), nullptr), std::strtod(want[c].c_str(), nullptr))
                        << columns[c];
                    EXPECT_EQ(value.get<double>(), std::strtod(want[c].c_str(), nullptr)) << columns[c];
                }
            }
        }
    }
}

namespace {

// Standard output that keeps the size of each write it is handed, as a
// pipe's reader sees them arrive.
class WriteLog : public std::streambuf {
public:
    std::vector<std::size_t> writes;
    std::size_t total = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        writes.push_back(std::size_t(count));
        total += std::size_t(count);
        return count;
    }
    int_type overflow(int_type c) override { return xsputn(nullptr, 1) == 1 ? c : traits_type::eof(); }
};

} // namespace

// A long table goes out in pieces as it is made, not in one piece at the
// end: the reader has the first lines while the rest is being computed.
TEST(PlanetPositionsTool, WritesALongTableAsItIsMade)
{
    std::vector<std::string> dates;
    for (int day = 0; day < 3000; ++day)
        dates.push_back(std::to_string(51544 + day));
    std::vector<const char*> argv {"planet-positions", "--info"};
    for (const std::string& date : dates)
        argv.push_back(date.c_str());
    WriteLog log;
    std::ostream out(&log);
    std::ostringstream err;
    ASSERT_EQ(RunPlanetPositions(int(argv.size()), argv.data(), out, err), 0) << err.str();
    EXPECT_GT(log.total, 3000u * 9u * 150u);
    ASSERT_GT(log.writes.size(), 10u);
    for (const std::size_t bytes : log.writes)
        EXPECT_LT(bytes, 80u * 1024u) << "a piece of the table, not the whole";

    std::vector<const char*> args(argv.begin() + 1, argv.end());
    EXPECT_EQ(runTool(args).out.size(), log.total) << "the same table, whole";
}

// --elements FILE --body NAME: one small body of a user's element file.
namespace {

// Real rows of JPL's query JSON (the kstars-data export, epoch MJD 59800 =
// 2022-08-09 TT, tests/ephem/data/): Ceres, Vesta, the unnumbered centaur
// 2022 OH10 and the comet 1P/Halley, in one table of the columns both kinds
// need (a comet has a perihelion time instead of a mean anomaly). The asteroid
// 2688 Halley is there for its name alone; its elements are not its own.
const char* const SmallBodyJson = R"json({"signature":{"source":"NASA/JPL SBDB (Small-Body DataBase) Query API","version":"1.0"},
"fields":["full_name","epoch_mjd","e","q","i","om","w","ma","tp","class"],
"data":[
["     1 Ceres (A801 AA)","59800",".07863575691875528","2.549063861972717","10.58679512153367","80.2664361119415","73.53162522557164","334.3271698971151",null,"MBA"],
["     4 Vesta (A807 FA)","59800",".08840189374260063","2.153183058247678","7.140782834645754","103.800809741353","151.2577798334132","61.19229900418838",null,"MBA"],
["       (2022 OH10)","59800",".5338436413127524","6.155946357413186","25.17012813779582","144.1416617402095","98.0227024209786","348.1496585094483",null,"CEN"],
["    1P/Halley","49400","0.967142908462304","0.585978111516909","162.262690579161","58.42008097656843","111.3324851045177",null,"2446467.395317050925","HTC"],
["  2688 Halley (1982 HG1)","59800",".1","2.3","5","10","20","30",null,"MBA"]
]}
)json";

// Ceres as the MPC writes it (epoch K205V = 2020-05-31, MJD 59000 TT).
const std::string CeresMpc = "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  0.21406009"
                             "   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      (1) Ceres";

// A file of the test's own, named after the test and the process so that
// parallel runs keep apart.
std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + "planet_positions_" + std::to_string(getpid()) + "_"
        + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The UT instant (MJD) whose TT is mjdTT, written as the tool reads it: ΔT
// barely changes over its own minute, so one step back is exact to well
// under a microsecond.
std::string utOfTt(double mjdTT)
{
    char number[32];
    *std::to_chars(number, number + sizeof number - 1, mjdTT - (TtFromUt(mjdTT) - mjdTT)).ptr = '\0';
    return number;
}

std::array<double, 3> lineXyz(const std::string& line)
{
    const std::vector<std::string> f = split(line, ',');
    return {std::strtod(f.at(3).c_str(), nullptr), std::strtod(f.at(4).c_str(), nullptr),
            std::strtod(f.at(5).c_str(), nullptr)};
}

double angleBetweenDeg(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const double cross = std::hypot(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    return std::atan2(cross, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * 180.0 / std::acos(-1.0);
}

// Where an ellipse's elements put the body at their own epoch, worked
// from the textbook formulas: Kepler's equation by Newton's method, then the
// orbit's plane turned by ω, i and Ω.
std::array<double, 3> positionAtEpoch(double e, double q, double iDeg, double nodeDeg, double periDeg, double mDeg)
{
    const double rad = std::acos(-1.0) / 180.0;
    const double a = q / (1.0 - e);
    const double m = mDeg * rad;
    double anomaly = m;
    for (int k = 0; k < 20; ++k)
        anomaly -= (anomaly - e * std::sin(anomaly) - m) / (1.0 - e * std::cos(anomaly));
    const double x = a * (std::cos(anomaly) - e);
    const double y = a * std::sqrt(1.0 - e * e) * std::sin(anomaly);
    const double w = periDeg * rad, o = nodeDeg * rad, i = iDeg * rad;
    const double p[] = {std::cos(w) * std::cos(o) - std::sin(w) * std::sin(o) * std::cos(i),
                        std::cos(w) * std::sin(o) + std::sin(w) * std::cos(o) * std::cos(i), std::sin(w) * std::sin(i)};
    const double qv[] = {-std::sin(w) * std::cos(o) - std::cos(w) * std::sin(o) * std::cos(i),
                         -std::sin(w) * std::sin(o) + std::cos(w) * std::cos(o) * std::cos(i),
                         std::cos(w) * std::sin(i)};
    return {x * p[0] + y * qv[0], x * p[1] + y * qv[1], x * p[2] + y * qv[2]};
}

} // namespace

// A body answers to its number, name, Russian name or designation in any case; the lines
// are its own, the number in the planet column where it has one, a comet by
// its full name.
TEST(PlanetPositionsToolSmallBody, PicksTheBodyByNumberNameOrDesignation)
{
    const std::string file = writeFile("bodies.json", SmallBodyJson);
    const struct {
        const char* body;
        const char* starts; // the line's planet and name columns
    } cases[] = {
        {"1", "1,Ceres,"},
        {"0004", "4,Vesta,"},
        {"ceres", "1,Ceres,"},
        {"VESTA", "4,Vesta,"},
        {"A801 AA", "1,Ceres,"},
        {"a807 fa", "4,Vesta,"},
        {"2022 OH10", ",2022 OH10,"},
        {"1P", ",1P/Halley,"},
        {"1p/halley", ",1P/Halley,"},
        {"2688", "2688,Halley,"},
        {"1982 HG1", "2688,Halley,"},
        {"ВЕСТА", "4,Vesta,"},
        {"комета Галлея", ",1P/Halley,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const ToolRun run = runTool({"--elements", file.c_str(), "--body", c.body, "59800", "2030-01-01"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = split(run.out, '\n');
        ASSERT_EQ(lines.size(), 3u) << run.out;
        EXPECT_EQ(lines[0], "mjd,planet,name,x,y,z");
        EXPECT_EQ(lines[1].rfind(std::string("59800,") + c.starts, 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind(std::string("62502,") + c.starts, 0), 0u) << lines[2];
    }
    // "--elements=FILE" and "--body=NAME" as the other options take them.
    const std::string joined = "--elements=" + file;
    EXPECT_EQ(runTool({joined.c_str(), "--body=Ceres", "59800"}).out,
              runTool({"--elements", file.c_str(), "--body", "1", "59800"}).out);
}

// At the epoch the elements' own position, worked out apart; the date is
// UT, the elements TT, so the instant that is the epoch in TT lies ΔT
// (69 s, some 8e-6 AU of Ceres' path) before 59800.
TEST(PlanetPositionsToolSmallBody, TwoBodyAtTheEpochIsTheElementsOwnPosition)
{
    const std::string json = writeFile("bodies.json", SmallBodyJson);
    const std::string mpc = writeFile("MPCORB.DAT", CeresMpc + "\n");
    const struct {
        const std::string* file;
        double epoch;
        std::array<double, 3> want;
    } cases[] = {
        {&json, 59800.0,
         positionAtEpoch(.07863575691875528, 2.549063861972717, 10.58679512153367, 80.2664361119415,
                         73.53162522557164, 334.3271698971151)},
        {&mpc, 59000.0,
         positionAtEpoch(0.0775571, 2.7676569 * (1.0 - 0.0775571), 10.58862, 80.28698, 73.73161, 162.68631)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.file);
        const std::string date = utOfTt(c.epoch);
        const ToolRun run = runTool({"--elements", c.file->c_str(), "--body", "Ceres", date.c_str()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = split(run.out, '\n');
        ASSERT_EQ(lines.size(), 2u) << run.out;
        const std::array<double, 3> r = lineXyz(lines[1]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r[k], c.want[k], 1e-9) << "coordinate " << k << ": " << lines[1];
    }
    // The UT date itself is ΔT later in Ceres' motion.
    const ToolRun ut = runTool({"--elements", json.c_str(), "--body", "Ceres", "2022-08-09"});
    ASSERT_EQ(ut.status, 0) << ut.err;
    const std::array<double, 3> later = lineXyz(split(ut.out, '\n').at(1));
    const std::array<double, 3> atEpoch = cases[0].want;
    EXPECT_GT(std::hypot(later[0] - atEpoch[0], later[1] - atEpoch[1], later[2] - atEpoch[2]), 5e-6);
}

// With --accurate, Ceres integrated among the planets from its 2022 elements
// agrees with JPL's Horizons decades away, where two-body motion has drifted
// by tenths of a degree; outside 1000-3000 AD it keeps two-body motion, and
// the source column says which.
TEST(PlanetPositionsToolSmallBody, AccurateIntegratesWhereTheIntegrationHolds)
{
    const std::string file = writeFile("bodies.json", SmallBodyJson);
    // The same Horizons vectors SmallBodyIntegrationTest.cpp checks the
    // integration against (TDB, taken as TT): Ceres at 1995-01-14 0h in the
    // ICRF equator, at 2000-01-01 0h in the ecliptic.
    const struct {
        double mjdTT;
        std::array<double, 3> truth;
    } cases[] = {
        {49731.0, EquatorToEclipticJ2000({-1.595314070299652, 1.679592434318194, 1.115015709161572})},
        {51544.0, {-2.377530254715913, 8.007773098011088e-01, 4.628376171505864e-01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mjdTT);
        const std::string date = utOfTt(c.mjdTT);
        const ToolRun accurate = runTool({"--accurate", "--elements", file.c_str(), "--body", "Ceres", date.c_str()});
        ASSERT_EQ(accurate.status, 0) << accurate.err;
        const std::vector<std::string> lines = split(accurate.out, '\n');
        ASSERT_EQ(lines.size(), 2u) << accurate.out;
        EXPECT_EQ(lines[0], "mjd,planet,name,x,y,z,source");
        EXPECT_EQ(split(lines[1], ',').at(6), "integrated");
        const std::array<double, 3> r = lineXyz(lines[1]);
        EXPECT_LT(angleBetweenDeg(r, c.truth), 0.01) << lines[1];
        EXPECT_LT(std::hypot(r[0] - c.truth[0], r[1] - c.truth[1], r[2] - c.truth[2]), 1e-4) << lines[1];
        const ToolRun twoBody = runTool({"--elements", file.c_str(), "--body", "Ceres", date.c_str()});
        ASSERT_EQ(twoBody.status, 0) << twoBody.err;
        EXPECT_GT(angleBetweenDeg(lineXyz(split(twoBody.out, '\n').at(1)), c.truth), 0.05) << twoBody.out;
    }
    // Before 1000 AD and after 3000 AD: two-body motion, bit for bit.
    const ToolRun outside = runTool({"--accurate", "--elements", file.c_str(), "--body", "1", "0999-01-01", "3001-01-01"});
    const ToolRun plain = runTool({"--elements", file.c_str(), "--body", "1", "0999-01-01", "3001-01-01"});
    ASSERT_EQ(outside.status, 0) << outside.err;
    const std::vector<std::string> lines = split(outside.out, '\n');
    const std::vector<std::string> plainLines = split(plain.out, '\n');
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(plainLines.size(), 3u);
    for (std::size_t row = 1; row < 3; ++row)
        EXPECT_EQ(lines[row], plainLines[row] + ",two-body");
}

// --info: the planets' figures, from the small body's position and the
// Earth's under the theory chosen; with --accurate no error bound (empty)
// and the source.
TEST(PlanetPositionsToolSmallBody, InfoGivesTheFiguresFromTheBodyAndTheEarth)
{
    const std::string file = writeFile("bodies.json", SmallBodyJson);
    const auto number = [](const std::string& field) { return std::strtod(field.c_str(), nullptr); };
    for (const Theory theory : {Theory::Model, Theory::Accurate}) {
        const bool accurate = theory == Theory::Accurate;
        std::vector<const char*> args {"--elements", file.c_str(), "--body", "1P", "1986-02-09", "2061-07-28"};
        if (accurate)
            args.push_back("--accurate");
        const ToolRun positions = runTool(args);
        args.push_back("--info");
        const ToolRun info = runTool(args);
        ASSERT_EQ(info.status, 0) << info.err;
        const std::vector<std::string> where = split(positions.out, '\n');
        const std::vector<std::string> rows = split(info.out, '\n');
        ASSERT_EQ(rows.size(), 3u) << info.out;
        ASSERT_EQ(where.size(), 3u) << positions.out;
        EXPECT_EQ(rows[0], split(runTool(accurate ? std::vector<const char*> {"--info", "--accurate"}
                                                  : std::vector<const char*> {"--info"})
                                         .out,
                                 '\n')[0]);
        for (const auto& [row, mjd] : {std::pair {1u, 46470.0}, std::pair {2u, 74033.0}}) {
            SCOPED_TRACE(rows[row]);
            const std::vector<std::string> f = split(rows[row] + ",", ',');
            ASSERT_EQ(f.size(), accurate ? 17u : 15u);
            EXPECT_EQ(number(f[0]), mjd);
            EXPECT_EQ(f[1] + f[2], "1P/Halley");
            HelioPosition earth;
            ASSERT_TRUE(BodyPosition(theory, EarthBody, mjd, earth));
            const BodyInfo want = BodyInfoFromPositions(lineXyz(where[row]), {earth.X, earth.Y, earth.Z});
            const double figures[] = {want.sunAu, want.sunMkm, want.earthAu, want.earthMkm, want.lightMinutes,
                                      want.helioLon, want.helioLat, want.geoLon, want.geoLat, want.elongation};
            for (std::size_t i = 0; i < std::size(figures); ++i)
                EXPECT_EQ(number(f[3 + i]), figures[i]) << "field " << 3 + i;
            EXPECT_EQ(f[13], want.side == ElongationSide::East ? "E" : "W");
            EXPECT_EQ(number(f[14]), want.phaseAngle);
            if (accurate) {
                EXPECT_EQ(f[15], "") << "no error bound";
                EXPECT_EQ(f[16], "integrated");
            }
        }
        // Integrated back from its 1994 elements, Halley passes its 1986
        // perihelion, 0.587 AU from the Sun, on 9 February; the elements'
        // own ellipse has it there four days earlier.
        if (accurate) {
            EXPECT_NEAR(number(split(rows[1], ',')[3]), 0.5871, 0.0005) << rows[1];
        }
    }
}

// The semicolon CSV and JSON carry the same lines; a body without a number
// has an empty planet field, JSON's null.
TEST(PlanetPositionsToolSmallBody, WritesEveryFormat)
{
    const std::string file = writeFile("bodies.json", SmallBodyJson);
    for (const char* body : {"Ceres", "2022 OH10"}) {
        SCOPED_TRACE(body);
        const ToolRun csv = runTool({"--elements", file.c_str(), "--body", body, "--accurate", "59800"});
        const ToolRun ssv = runTool({"--elements", file.c_str(), "--body", body, "--accurate", "--format", "ssv",
                                     "--names", "ru", "59800"});
        const ToolRun json
            = runTool({"--elements", file.c_str(), "--body", body, "--accurate", "--format=json", "59800"});
        ASSERT_EQ(csv.status + ssv.status + json.status, 0) << csv.err << ssv.err << json.err;
        const std::vector<std::string> f = split(split(csv.out, '\n').at(1), ',');
        ASSERT_EQ(f.size(), 7u);
        std::string comma = ssv.out.substr(3);
        ASSERT_EQ(ssv.out.rfind("\xEF\xBB\xBF", 0), 0u);
        std::replace(comma.begin(), comma.end(), ',', '.');
        std::replace(comma.begin(), comma.end(), ';', ',');
        EXPECT_EQ(comma, csv.out) << "the same fields, the name as the file has it";
        const nlohmann::json row = nlohmann::json::parse(json.out).at(0);
        EXPECT_EQ(row.at("name").get<std::string>(), f[2]);
        if (f[1].empty())
            EXPECT_TRUE(row.at("planet").is_null());
        else
            EXPECT_EQ(row.at("planet").get<int>(), std::atoi(f[1].c_str()));
        EXPECT_EQ(row.at("x").get<double>(), std::strtod(f[3].c_str(), nullptr));
        EXPECT_EQ(row.at("source").get<std::string>(), "integrated");
    }
}

// Every mistake is one line on standard error, status 2 and no table.
TEST(PlanetPositionsToolSmallBody, RefusesWhatItCannotShowWithOneLine)
{
    const std::string file = writeFile("bodies.json", SmallBodyJson);
    const std::string twice = writeFile("twice.txt", CeresMpc + "\n" + CeresMpc + "\n");
    const std::string empty = writeFile("empty.txt", " \n");
    const std::string other = writeFile("other.txt", "name,a,e\nCeres,2.77,0.08\n");
    const std::string missing = ::testing::TempDir() + "planet_positions_no_such_dir/elements.json";
    const std::string directory = ::testing::TempDir();
    const struct {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"--elements", file.c_str()}, "--elements needs --body"},
        {{"--elements"}, "--elements takes the name of an element file"},
        {{"--elements", file.c_str(), "--body"}, "--body takes a small body's number, name or designation"},
        {{"--elements", file.c_str(), "--body="}, "--body takes"},
        {{"--elements", file.c_str(), "--body", "Ceres", "--moon"}, "--moon is for the planets' table"},
        {{"--elements", file.c_str(), "--body", "Ceres", "2030-02-30"}, "'2030-02-30' is not"},
        {{"--elements", file.c_str(), "--body", "Cerse"}, "no body of '"},
        {{"--elements", file.c_str(), "--body", "7"}, "(5 read) answers to '7'; give its number, name"},
        {{"--elements", file.c_str(), "--body", "ves"}, "answers to 'ves'; perhaps 4 Vesta (A807 FA)"},
        {{"--elements", file.c_str(), "--body", "Halley"},
         "'Halley' answers to 2 bodies of '"},
        {{"--elements", twice.c_str(), "--body", "1"}, "'1' answers to 2 bodies of '"},
        {{"--elements", missing.c_str(), "--body", "1"}, "cannot open '"},
        {{"--elements", directory.c_str(), "--body", "1"}, "cannot open '"},
        {{"--elements", empty.c_str(), "--body", "1"}, ": the file is empty; no body to show"},
        {{"--elements", other.c_str(), "--body", "1"}, ", line 1: format not recognised"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.rfind("planet-positions: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "want exactly one line: " << run.err;
    }
    // The candidates are named, and how to tell them apart.
    EXPECT_NE(runTool({"--elements", file.c_str(), "--body", "halley"})
                  .err.find(": 1P/Halley, 2688 Halley (1982 HG1); give the designation of one\n"),
              std::string::npos);
    EXPECT_NE(runTool({"--elements", twice.c_str(), "--body", "Ceres"})
                  .err.find(": 1 Ceres, 1 Ceres; the file holds that body more than once: keep one\n"),
              std::string::npos);
    EXPECT_NE(runTool({"--help"}).out.find("--elements FILE --body NAME"), std::string::npos);
}

namespace {

// SOLAR_SYSTEM_DATA_DIR set to `dir` for as long as it lives, as a user or
// an installed layout would have it; the tool reads it on each run.
class DataDir {
public:
    explicit DataDir(const std::string& dir)
    {
        if (const char* old = std::getenv("SOLAR_SYSTEM_DATA_DIR"))
            m_old = old;
        setenv("SOLAR_SYSTEM_DATA_DIR", dir.c_str(), 1);
    }
    ~DataDir()
    {
        if (m_old)
            setenv("SOLAR_SYSTEM_DATA_DIR", m_old->c_str(), 1);
        else
            unsetenv("SOLAR_SYSTEM_DATA_DIR");
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace

// Without --elements, --body looks in the default set, asteroids and comets
// alike, and gives the lines the set's own file gives; with --elements, in
// that file alone. Without a default set it says where it looked.
TEST(PlanetPositionsToolSmallBody, LooksInTheDefaultSetWithoutAFile)
{
    const std::string set = std::string(SOLAR_TEST_DATA_DIR) + "/small-bodies/";
    DataDir data(SOLAR_TEST_DATA_DIR);
    const struct {
        const char* body;
        std::string file; // the set's file that holds it
        const char* starts;
    } cases[] = {
        {"Ceres", set + "asteroids.json", "1,Ceres,"},
        {"A807 FA", set + "asteroids.json", "4,Vesta,"},
        {"1P", set + "comets.json", ",1P/Halley,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        for (const bool accurate : {false, true}) {
            std::vector<const char*> fromSet {"--body", c.body, "2026-12-15"};
            std::vector<const char*> fromFile {"--elements", c.file.c_str(), "--body", c.body, "2026-12-15"};
            if (accurate) {
                fromSet.insert(fromSet.begin(), "--accurate");
                fromFile.insert(fromFile.begin(), "--accurate");
            }
            const ToolRun run = runTool(fromSet);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "") << "the set's own bad record is no news";
            EXPECT_EQ(run.out, runTool(fromFile).out);
            EXPECT_NE(run.out.find(std::string("\n61389,") + c.starts), std::string::npos) << run.out;
        }
    }
    // Pallas is in the set but not in the file named.
    const std::string file = writeFile("bodies.json", SmallBodyJson);
    EXPECT_EQ(runTool({"--body", "Pallas", "2026-12-15"}).status, 0);
    const ToolRun fileOnly = runTool({"--elements", file.c_str(), "--body", "Pallas", "2026-12-15"});
    EXPECT_EQ(fileOnly.status, 2);
    EXPECT_NE(fileOnly.err.find("no body of '" + file + "' (5 read) answers to 'Pallas'"), std::string::npos)
        << fileOnly.err;
    const ToolRun ambiguous = runTool({"--body", "halley"});
    EXPECT_EQ(ambiguous.err, "planet-positions: 'halley' answers to 2 bodies of the default set ('" + set.substr(0, set.size() - 1)
                                 + "'): 2688 Halley (1982 HG1), 1P/Halley; give the designation of one\n");

    DataDir none(::testing::TempDir() + "planet_positions_no_data_dir");
    const ToolRun missing = runTool({"--body", "Ceres", "2030-01-01"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_EQ(missing.err, "planet-positions: no default set of small bodies in '" + ::testing::TempDir()
                               + "planet_positions_no_data_dir/small-bodies' (installed with the viewer; "
                                 "SOLAR_SYSTEM_DATA_DIR names a folder holding small-bodies/): give --elements FILE\n");
}

// A bad record is one line with its file and line, and skipped: the body
// after it is still shown. A file of nothing but bad records ends the run.
TEST(PlanetPositionsToolSmallBody, ReportsBadLinesAndShowsTheRest)
{
    const std::string file
        = writeFile("NEA.txt", CeresMpc.substr(0, 60) + "\n" + CeresMpc.substr(0, 70) + "x" + CeresMpc.substr(71)
                                   + "\n" + CeresMpc + "\n");
    const ToolRun run = runTool({"--elements", file.c_str(), "--body", "Ceres", "59000"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(split(run.out, '\n').size(), 2u) << run.out;
    const std::vector<std::string> lines = split(run.err, '\n');
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0], "planet-positions: " + file + ", line 1: the line ends before the field i");
    EXPECT_EQ(lines[1], "planet-positions: " + file + ", line 2: field e is not a number");

    const std::string bad = writeFile("bad.txt", CeresMpc.substr(0, 60) + "\n" + CeresMpc.substr(0, 60) + "\n");
    const ToolRun none = runTool({"--elements", bad.c_str(), "--body", "Ceres"});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.out.empty());
    const std::vector<std::string> said = split(none.err, '\n');
    ASSERT_EQ(said.size(), 3u) << none.err;
    EXPECT_EQ(said[2], "planet-positions: no body in '" + bad + "' could be read");
}
