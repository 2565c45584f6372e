// The catalogue of loaded small bodies: a file loaded again corrects, never
// duplicates; positions are each body's own two-body orbit; and the default
// set is where the programs look for it.

#include "SmallBodyCatalog.h"
#include "SmallBodyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

SmallBodyElements body(int number, std::string designation, double q, double e = 0.1)
{
    SmallBodyElements b;
    b.number = number;
    b.designation = std::move(designation);
    b.epochMjd = 59800.0;
    b.q = q;
    b.e = e;
    b.iDeg = 10.0;
    b.nodeDeg = 80.0;
    b.periDeg = 70.0;
    b.meanAnomalyDeg = 30.0;
    return b;
}

} // namespace

TEST(SmallBodyCatalog, ANewerFileCorrectsBodiesInTheirPlacesAndLeavesOutWhatHasNoOrbit)
{
    SmallBodyCatalog catalog;
    const auto first = catalog.Add({body(1, "A801 AA", 2.5), body(0, "2022 AB", 1.1), body(0, "", 3.0)});
    EXPECT_EQ(first.added, 3u);
    EXPECT_EQ(first.replaced, 0u);

    // Ceres again by its number (under another designation), 2022 AB again by
    // its designation, a body with neither twice (nothing says it is the
    // same), and one whose elements describe no orbit.
    const auto second = catalog.Add(
        {body(1, "", 2.6), body(0, "2022 AB", 1.2), body(0, "", 3.0), body(0, "2023 XY", -1.0), body(7, "", 2.2)});
    EXPECT_EQ(second.added, 2u);
    EXPECT_EQ(second.replaced, 2u);
    EXPECT_EQ(second.unusable, 1u);
    ASSERT_EQ(catalog.Size(), 5u);
    EXPECT_EQ(catalog.Elements(0).q, 2.6);
    EXPECT_EQ(catalog.Orbit(0).q, 2.6);
    EXPECT_EQ(catalog.Elements(1).q, 1.2);
    EXPECT_EQ(catalog.Elements(4).number, 7);
}

TEST(SmallBodyCatalog, PositionsAreEachBodysOwnTwoBodyPositionInOrder)
{
    // An ellipse, a near-parabolic ellipse, a parabola and a hyperbola; the
    // open orbits count from a perihelion time.
    std::vector<SmallBodyElements> bodies{body(1, "", 2.5), body(2, "", 1.0, 0.9), body(3, "", 1.0, 1.0),
                                          body(4, "", 1.0, 1.5)};
    for (std::size_t i = 2; i < 4; ++i) {
        bodies[i].meanAnomalyDeg = SmallBodyElements::kNone;
        bodies[i].perihelionMjd = 60500.0;
    }
    SmallBodyCatalog catalog;
    ASSERT_EQ(catalog.Add(std::move(bodies)).added, 4u);
    std::vector<float> xyz{1.0f};
    const double mjd = 61000.0;
    catalog.Positions(mjd, xyz);
    ASSERT_EQ(xyz.size(), 12u);
    for (std::size_t i = 0; i < catalog.Size(); ++i) {
        const auto r = TwoBodyPosition(catalog.Orbit(i), mjd);
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(xyz[3 * i + c], float(r[c])) << i;
    }
}

// A playing model moves every body date after date from its last anomaly:
// each position must still be the body's own two-body position to a float's
// rounding, over the default set's every kind of orbit, at its epoch, a
// century away, after a frame's day, and after jumps back and forth.
TEST(SmallBodyCatalog, PositionsFromTheLastAnomalyAreTheTwoBodyPositions)
{
    SmallBodyCatalog catalog;
    catalog.Add(LoadSmallBodyFiles({SOLAR_SOURCE_DIR "/data/small-bodies/asteroids.json",
                                    SOLAR_SOURCE_DIR "/data/small-bodies/comets.json"})
                    .bodies);
    ASSERT_GT(catalog.Size(), 10800u);
    const struct {
        const char* what;
        double mjd;
    } dates[] = {
        {"the epoch", 59800.0},  {"a day on", 59801.0},     {"another day", 59802.0},
        {"1000 days on", 60802.0}, {"a day on again", 60803.0}, {"1000 days back", 59803.0},
        {"an hour on", 59803.04}, {"a century back", 23300.0}, {"a day on from there", 23301.0},
        {"a day back", 23300.0},
    };
    std::vector<float> xyz;
    std::vector<KeplerStart> starts;
    for (const auto& d : dates) {
        catalog.Positions(d.mjd, xyz, starts);
        ASSERT_EQ(xyz.size(), 3 * catalog.Size());
        int off = 0;
        for (std::size_t i = 0; i < catalog.Size(); ++i) {
            const auto r = TwoBodyPosition(catalog.Orbit(i), d.mjd);
            const double size = std::max({std::fabs(r[0]), std::fabs(r[1]), std::fabs(r[2])});
            for (std::size_t c = 0; c < 3; ++c) {
                // One float step of the largest coordinate either way.
                if (!(std::fabs(double(xyz[3 * i + c]) - r[c]) <= 1.2e-7 * size) && off++ < 3)
                    ADD_FAILURE() << d.what << ": " << catalog.Elements(i).designation << " coordinate " << c << " "
                                  << xyz[3 * i + c] << " against " << r[c];
            }
        }
        EXPECT_EQ(off, 0) << d.what;
    }
}

// A body given new elements keeps its place in the catalogue, and with it
// the anomaly of its old orbit: the next position is the new orbit's.
TEST(SmallBodyCatalog, ABodyCorrectedMovesOnItsNewOrbitFromTheOldOnesAnomaly)
{
    SmallBodyCatalog catalog;
    catalog.Add({body(1, "", 2.5), body(2, "", 1.3, 0.6)});
    std::vector<float> xyz;
    std::vector<KeplerStart> starts;
    catalog.Positions(61000.0, xyz, starts);
    SmallBodyElements moved = body(1, "", 2.5);
    moved.meanAnomalyDeg = 30.001; // close enough that the old anomaly is a near start
    SmallBodyElements other = body(2, "", 1.3, 0.6);
    other.meanAnomalyDeg = 200.0;
    catalog.Add({moved, other});
    catalog.Positions(61001.0, xyz, starts);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto r = TwoBodyPosition(catalog.Orbit(i), 61001.0);
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(xyz[3 * i + c], r[c], 1e-6) << i;
    }
}

TEST(SmallBodyData, TheDefaultSetLoadsAndAMissingFileIsAProblemOfItsOwn)
{
    ASSERT_EQ(setenv("SOLAR_SYSTEM_DATA_DIR", SOLAR_SOURCE_DIR "/data", 1), 0);
    std::vector<std::string> files = DefaultSmallBodyFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], SOLAR_SOURCE_DIR "/data/small-bodies/asteroids.json");
    files.insert(files.begin() + 1, "/nonexistent/NEA.txt");

    SmallBodyLoad load = LoadSmallBodyFiles(files);
    EXPECT_EQ(load.bodies.size(), 7098u + 3768u);
    ASSERT_EQ(load.problems.size(), 2u); // (2002 PD153) without a mean anomaly, and the missing file
    EXPECT_EQ(load.problems[1].file, "/nonexistent/NEA.txt");
    EXPECT_EQ(load.problems[1].fault, SmallBodyFault::CannotOpen);
    EXPECT_EQ(SmallBodyProblemText(load.problems[1]), "/nonexistent/NEA.txt: файл не открывается");

    SmallBodyCatalog catalog;
    const auto added = catalog.Add(std::move(load.bodies));
    EXPECT_EQ(added.added + added.replaced + added.unusable, 7098u + 3768u);
    EXPECT_GT(added.added, 10800u);
    EXPECT_EQ(catalog.Elements(0).name, "Ceres");
    EXPECT_EQ(catalog.Elements(0).epochMjd, 59800.0);
    unsetenv("SOLAR_SYSTEM_DATA_DIR");
}
