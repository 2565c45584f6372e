#include "SolarModel.h"
#include "UEphem.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace model;

TEST(MovePlanets, FirstUpdatePutsEarthAtItsPositionForTheNextDay)
{
    scene::TSolarScene s = scene::BuildSolarScene();
    MovePlanets(s, kStartModelTime + kStartTimeStep);
    const glm::vec3 earth = s.dc[3]->Position;
    EXPECT_NEAR(earth.x, -0.1858f, 5e-5f);
    EXPECT_NEAR(earth.y, 0.9656f, 5e-5f);
    EXPECT_EQ(earth.z, 0.0f);
    for (int k = 1; k <= 9; ++k) {
        double X, Y, Z;
        ASSERT_TRUE(PlanetPosition(k, 51545.0, X, Y, Z));
        EXPECT_EQ(s.dc[k]->Position, glm::vec3(float(X), float(Y), float(Z))) << k;
    }
    EXPECT_EQ(s.dc[0]->Position, glm::vec3(0.0f)) << "the Sun stays at the origin";
}

TEST(BuildOrbits, TracesEachPlanetWithOneRunningDate)
{
    struct Row {
        int nodes;
        double step;
    };
    const Row table[10] = {{}, {112, 0.8}, {100, 2.3}, {100, 3.7}, {100, 7}, {100, 44},
                           {102, 111}, {102, 310}, {102, 605}, {112, 911}};
    scene::TSolarScene s = scene::BuildSolarScene();
    const double start = 51544.0;
    const double end = BuildOrbits(s, start);

    double d = start;
    size_t total = 0;
    for (int k = 1; k <= 9; ++k) {
        const auto& nodes = s.Lines[k]->Nodes;
        ASSERT_EQ(nodes.size(), size_t(table[k].nodes)) << "Lines" << k;
        total += nodes.size();
        for (const auto& node : nodes) {
            d += table[k].step; // the increment comes before each position
            double X, Y, Z;
            PlanetPosition(k, d, X, Y, Z);
            ASSERT_EQ(node.Position, glm::vec3(float(X), float(Y), float(Z))) << "Lines" << k;
        }
        // Each trace runs once around its ellipse and a little beyond: some
        // node of its second half comes back within one segment of the first.
        float longestSegment = 0.0f, closestReturn = 1e30f;
        for (size_t i = 1; i < nodes.size(); ++i) {
            longestSegment = std::max(longestSegment, glm::distance(nodes[i - 1].Position, nodes[i].Position));
            if (i >= nodes.size() / 2)
                closestReturn = std::min(closestReturn, glm::distance(nodes.front().Position, nodes[i].Position));
        }
        EXPECT_LT(closestReturn, longestSegment) << "Lines" << k;
    }
    EXPECT_EQ(total, 930u);
    EXPECT_EQ(end, d);
    // Only the Earth's nodes are blue; the polyline draws with node colours.
    EXPECT_EQ(s.Lines[3]->Nodes.front().Color, scene::Color(0, 0, 1, 1));
}

TEST(SetBodySizes, DefaultFactorsGiveTheDesignRadii)
{
    scene::TSolarScene s = scene::BuildSolarScene();
    SetBodySizes(s, 1000.0, 10.0);
    const float expected[10] = {0.0464f, 0.016260f, 0.04034f, 0.042473f, 0.022633f,
                                0.466f, 0.386667f, 0.166667f, 0.162f, 0.008667f};
    for (int k = 0; k <= 9; ++k)
        EXPECT_NEAR(s.glo[k]->Radius, expected[k], 1e-6f) << "glo" << k;

    SetBodySizes(s, 1000.0, std::nullopt);
    EXPECT_EQ(s.glo[0]->Radius, kSunFallbackRadius);
    EXPECT_NEAR(s.glo[3]->Radius, 0.042473f, 1e-6f);

    SetBodySizes(s, 1.0, 1.0);
    EXPECT_NEAR(s.glo[3]->Radius, 6371.0f / 1.5e8f, 1e-9f) << "a factor of 1 is true size";
}

TEST(SetBodySizes, RadiiBeyondSinglePrecisionAreRefused)
{
    scene::TSolarScene s = scene::BuildSolarScene();
    ASSERT_TRUE(SetBodySizes(s, 1000.0, 10.0));
    const float jupiter = s.glo[5]->Radius;

    // Jupiter's radius passes FLT_MAX between these planet factors: the
    // larger changes no size at all, whatever the Sun's factor.
    EXPECT_FALSE(SetBodySizes(s, 1e42, 20.0));
    EXPECT_EQ(s.glo[5]->Radius, jupiter);
    EXPECT_NEAR(s.glo[0]->Radius, 0.0464f, 1e-6f);
    EXPECT_FALSE(SetBodySizes(s, -1e44, 20.0));
    EXPECT_TRUE(SetBodySizes(s, 1e41, 10.0));
    EXPECT_TRUE(std::isfinite(s.glo[5]->Radius));

    // A Sun factor that overflows is read as no factor: the fallback radius.
    EXPECT_TRUE(SetBodySizes(s, 1000.0, 1e41));
    EXPECT_EQ(s.glo[0]->Radius, kSunFallbackRadius);
    EXPECT_EQ(s.glo[5]->Radius, jupiter);
    EXPECT_TRUE(SetBodySizes(s, 1000.0, 1e40));
    EXPECT_NEAR(s.glo[0]->Radius, 4.64e37f, 1e32f);
}

TEST(LimitTimeStep, KeepsTheStepWithinAThousandDays)
{
    const struct {
        double parsed, expected;
    } cases[] = {
        {1000000, 1000}, {-5000, -1000}, {1000, 1000}, {-1000, -1000},
        {1000.0001, 1000}, {0.5, 0.5}, {0, 0}, {1e300, 1000}, {-1e300, -1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimitTimeStep(c.parsed), c.expected) << c.parsed;
}

TEST(FrameRateText, TruncatesTowardZero)
{
    EXPECT_EQ(FrameRateText(59.9f), "59 FPS");
    EXPECT_EQ(FrameRateText(0.0f), "0 FPS");
    EXPECT_EQ(FrameRateText(57.142857f), "57 FPS");
    EXPECT_EQ(FrameRateText(3e9f), "3000000000 FPS");
    EXPECT_EQ(FrameRateText(std::numeric_limits<float>::infinity()), "0 FPS");
}
