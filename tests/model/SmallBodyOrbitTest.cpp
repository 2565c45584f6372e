// The selected small body's drawn orbit: a closed ellipse, or an open arc
// around the perihelion that reaches past the body.

#include "SmallBodyOrbit.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

TwoBodyOrbit orbitOf(double q, double e)
{
    SmallBodyElements body;
    body.epochMjd = 59800;
    body.q = q;
    body.e = e;
    body.iDeg = 30;
    body.nodeDeg = 40;
    body.periDeg = 50;
    body.perihelionMjd = 59800;
    TwoBodyOrbit orbit;
    EXPECT_TRUE(MakeTwoBodyOrbit(body, orbit));
    return orbit;
}

} // namespace

TEST(SmallBodyOrbit, AnOpenOrbitReachesTwiceTheBodysDistanceWithinFiftyAuUnlessTheBodyIsFarther)
{
    const struct {
        const char* what;
        double q, e, distance, farthest;
    } cases[] = {
        {"a hyperbola near its perihelion: four perihelion distances", 1.2, 1.05, 1.5, 4.8},
        {"a hyperbola farther out: twice the distance", 1.2, 1.05, 10.0, 20.0},
        {"a parabola far out: fifty AU at most", 0.5, 1.0, 40.0, 50.0},
        {"a parabola beyond fifty AU: just past the body", 0.5, 1.0, 80.0, 80.8},
    };
    for (const auto& c : cases) {
        scene::TLines lines("orbit");
        model::TraceSmallBodyOrbit(lines, orbitOf(c.q, c.e), c.distance);
        ASSERT_EQ(lines.Nodes.size(), std::size_t(model::kSmallBodyOrbitNodes)) << c.what;
        float nearest = 1e9f, farthest = 0.0f;
        for (const auto& node : lines.Nodes) {
            nearest = std::min(nearest, glm::length(node.Position));
            farthest = std::max(farthest, glm::length(node.Position));
        }
        EXPECT_NEAR(nearest, c.q, 1e-3 * c.q) << c.what;
        EXPECT_NEAR(farthest, c.farthest, 1e-3 * c.farthest) << c.what;
        EXPECT_NEAR(glm::length(lines.Nodes.front().Position), glm::length(lines.Nodes.back().Position), 1e-3f)
            << c.what << ": as far out on both sides";
    }
}

TEST(SmallBodyOrbit, AnEllipseIsDrawnWholeAndClosedWhateverTheBodysDistance)
{
    for (const double e : {0.0, 0.3, 0.97}) {
        scene::TLines lines("orbit");
        model::TraceSmallBodyOrbit(lines, orbitOf(2.0, e), 1000.0);
        const float aphelion = float(2.0 * (1 + e) / (1 - e));
        for (const auto& node : lines.Nodes) {
            EXPECT_GE(glm::length(node.Position), 2.0f * (1 - 1e-5f)) << e;
            EXPECT_LE(glm::length(node.Position), aphelion * (1 + 1e-5f)) << e;
        }
        EXPECT_NEAR(glm::length(lines.Nodes.front().Position), aphelion, 1e-4f * aphelion) << e;
        EXPECT_LT(glm::distance(lines.Nodes.front().Position, lines.Nodes.back().Position), 1e-4f * aphelion) << e;
    }
}
