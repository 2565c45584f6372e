#include "PlanetPositionsTool.h"

#include "ToolNumbers.h"
#include "UEphem.h"

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double DefaultMjd = 51544.0;
constexpr int UsageError = 2;

#ifndef SOLAR_VERSION
#define SOLAR_VERSION "unknown"
#endif

void printUsage(std::ostream& out, const char* program)
{
    out << "Usage: " << program << " [MJD ...]\n"
        << "Prints the heliocentric ecliptic J2000 positions (AU) of the nine planets as CSV\n"
        << "(mjd,planet,name,x,y,z), one line per date and planet. Dates are Modified Julian\n"
        << "Dates written as plain numbers, e.g. 51544.5; without one, " << DefaultMjd << ".\n"
        << "\n"
        << "  -h, --help     show this text and exit\n"
        << "  --version      show the version and exit\n"
        << "\n"
        << "Exit status: 0 on success, 2 for a date that is not a number or has no finite\n"
        << "position, 1 when the output cannot be written.\n";
}

} // namespace

int RunPlanetPositions(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const char* const program = argc > 0 && argv[0] != nullptr ? argv[0] : "planet-positions";

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            printUsage(out, program);
            out.flush();
            return out ? 0 : 1;
        }
        if (arg == "--version") {
            out << "planet-positions " << SOLAR_VERSION << '\n';
            out.flush();
            return out ? 0 : 1;
        }
    }

    // Every date is checked before the first line is written, so a bad
    // argument never leaves a partial table behind.
    std::vector<double> dates;
    for (int i = 1; i < argc; ++i) {
        double mjd = 0.0;
        if (!ParseFiniteNumber(argv[i], mjd)) {
            err << program << ": '" << argv[i]
                << "' is not a finite Modified Julian Date; give dates as plain numbers, e.g. 51544.5\n";
            return UsageError;
        }
        dates.push_back(mjd);
    }
    if (dates.empty()) {
        dates.push_back(DefaultMjd);
    }

    std::string table = "mjd,planet,name,x,y,z\n";
    for (const double mjd : dates) {
        for (int planet = 1; planet <= PlanetCount; ++planet) {
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            PlanetPosition(planet, mjd, x, y, z);
            // Far enough from J2000 the mean anomaly overflows; a table of
            // NaN would pass for a result.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
                err << program << ": MJD ";
                std::string date;
                AppendShortest(date, mjd);
                err << date << " is too far from J2000 for a finite position\n";
                return UsageError;
            }
            AppendShortest(table, mjd);
            table += ',';
            AppendShortest(table, planet);
            table += ',';
            table += PlanetName(planet);
            for (const double coordinate : {x, y, z}) {
                table += ',';
                AppendShortest(table, coordinate);
            }
            table += '\n';
        }
    }
    out << table;
    out.flush();
    return out ? 0 : 1;
}
