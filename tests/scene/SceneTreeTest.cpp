#include "Geometry.h"
#include "SolarScene.h"
#include "Transform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <string>
#include <vector>

using namespace scene;

namespace {

std::vector<std::string> childNames(const SceneNode& node)
{
    std::vector<std::string> names;
    for (const auto& c : node.children())
        names.push_back(c->Name);
    return names;
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

} // namespace

TEST(SolarScene, HasTheDesignedShapeAndOrder)
{
    const TSolarScene s = BuildSolarScene();
    EXPECT_EQ(childNames(*s.ObjectRoot), (std::vector<std::string>{"XYZGrid1", "dcSynSustem"}));
    EXPECT_EQ(childNames(*s.dcSynSustem),
              (std::vector<std::string>{"dc0", "dc1", "dc2", "dc3", "dc4", "dc5", "dc6", "dc7", "dc8",
                                        "dc9", "dc10", "dcOrbit", "SmallBodies",
                                        "dcSmallBodies"}));
    // The small bodies' points are there from the start, hidden and empty
    // until they are asked for.
    EXPECT_FALSE(s.SmallBodies->Visible);
    EXPECT_EQ(s.SmallBodies->Count(), 0u);
    EXPECT_EQ(childNames(*s.dc[0]), (std::vector<std::string>{"GLLightSource1", "glo0"}));
    // The Moon's holder is there from the start, hidden until it is asked for.
    EXPECT_EQ(childNames(*s.dc[10]), (std::vector<std::string>{"glo10"}));
    EXPECT_FALSE(s.dc[10]->Visible);
    for (int k = 0; k <= 9; ++k)
        EXPECT_TRUE(s.dc[k]->Visible) << k;
    EXPECT_EQ(childNames(*s.dcOrbit),
              (std::vector<std::string>{"Lines6", "Lines1", "Lines2", "Lines3", "Lines4", "Lines5",
                                        "Lines7", "Lines8", "Lines9", "Lines10", "LinesSmallBody"}));
    EXPECT_FALSE(s.Lines[10]->Visible) << "the Moon's path is shown with the Moon";
    // The small bodies' holders draw nothing; the selected one's orbit
    // waits, empty and hidden, for a selection.
    EXPECT_EQ(childNames(*s.dcSmallBodies),
              (std::vector<std::string>{"dcSmallBody", "dcSmallBodyLabel0", "dcSmallBodyLabel1", "dcSmallBodyLabel2",
                                        "dcSmallBodyLabel3", "dcSmallBodyLabel4", "dcSmallBodyLabel5",
                                        "dcSmallBodyLabel6", "dcSmallBodyLabel7"}));
    EXPECT_FALSE(s.LinesSmallBody->Visible);
    EXPECT_TRUE(s.LinesSmallBody->Nodes.empty());
    EXPECT_TRUE(s.Lines[10]->Nodes.empty());
    EXPECT_EQ(childNames(*s.CameraRoot), (std::vector<std::string>{"GLCamera1"}));
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(childNames(*s.dc[k]), (std::vector<std::string>{"glo" + std::to_string(k)}));
        EXPECT_EQ(s.glo[k]->Tag, 100 + k);
        EXPECT_EQ(s.dc[k]->Tag, (k == 5 || k == 8 || k == 9) ? 100 + k : 0);
        EXPECT_TRUE(s.Lines[k]->Nodes.empty());
    }
    EXPECT_EQ(s.glo[0]->Tag, 100);
    EXPECT_TRUE(s.dc[0]->ShowAxes);
    EXPECT_EQ(s.GLCamera1->TargetObject, s.dcSynSustem);
    EXPECT_EQ(s.GLCamera1->Position, glm::vec3(11, 11, 11));
    EXPECT_EQ(s.GLCamera1->FocalLength, 222.0f);
    EXPECT_EQ(s.GLCamera1->DepthOfView, 1111.0f);
}

TEST(SolarScene, CarriesTheDesignedLooks)
{
    const TSolarScene s = BuildSolarScene();
    const TMaterial& sun = s.glo[0]->Material;
    EXPECT_EQ(sun.BlendingMode, TBlendingMode::bmTransparency);
    EXPECT_EQ(sun.FrontProperties.Ambient, Color(1.0f, 233.0f / 255.0f, 1.0f, 1.0f));
    EXPECT_EQ(sun.FrontProperties.Emission, Color(184.0f / 255.0f, 208.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(s.glo[0]->Slices, 40);
    EXPECT_EQ(s.glo[1]->Slices, 16);
    EXPECT_EQ(s.glo[5]->Material.FrontProperties.Ambient.a, 0.73f);
    EXPECT_EQ(s.glo[4]->Material.FrontProperties.Diffuse, Color(1.0f, 73.0f / 255, 71.0f / 255, 1.0f));
    for (int k = 6; k <= 9; ++k) {
        const TFaceProperties& f = s.glo[k]->Material.FrontProperties;
        EXPECT_EQ(f.Ambient, Color(0.2f, 0.2f, 0.2f, 1.0f));
        EXPECT_EQ(f.Diffuse, Color(0.8f, 0.8f, 0.8f, 1.0f));
        EXPECT_EQ(f.Emission, Color(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(s.glo[k]->Material.BlendingMode, TBlendingMode::bmOpaque);
    }
    EXPECT_EQ(s.Lines[3]->Options, unsigned(loUseNodeColorForLines));
    EXPECT_TRUE(s.Lines[3]->AntiAliased);
    EXPECT_EQ(s.Lines[3]->NodeColor, Color(0, 0, 1, 1));
    EXPECT_EQ(s.Lines[7]->NodeColor, Color(0, 0, 0, 1));
    EXPECT_EQ(s.XYZGrid1->LineColor, Color(0.3f, 0.3f, 0.3f, 1.0f));
    EXPECT_EQ(s.GLLightSource1->Diffuse, Color(1, 1, 0, 1));
}

TEST(SolarScene, EveryBodyOfTheTableHasItsNodes)
{
    const TSolarScene s = BuildSolarScene();
    const auto find = [](const SceneNode& parent, const std::string& name) -> const SceneNode* {
        for (const auto& c : parent.children())
            if (c->Name == name)
                return c.get();
        return nullptr;
    };
    int orbits = 0;
    for (const BodyRow& row : Bodies) {
        const std::size_t k = std::size_t(row.number);
        const std::string number = std::to_string(row.number);
        SCOPED_TRACE(number);
        // The holder and the sphere by name, and the slots that keep them.
        const SceneNode* holder = find(*s.dcSynSustem, "dc" + number);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder, s.dc[k]);
        EXPECT_EQ(holder->Tag, row.holderTag);
        const SceneNode* sphere = find(*holder, "glo" + number);
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere, s.glo[k]);
        EXPECT_EQ(BodyOfTag(sphere->Tag), row.number) << "a picked sphere names its body";
        EXPECT_EQ(s.glo[k]->Radius, row.startRadius);
        EXPECT_EQ(s.glo[k]->Slices, row.slices);
        if (row.emission) {
            const BodyColour& c = *row.emission;
            EXPECT_EQ(s.glo[k]->Material.FrontProperties.Emission, Color(c.r, c.g, c.b, c.a));
        }
        // The orbit at its place among the orbit holder's children.
        if (row.orbitChild < 0) {
            EXPECT_EQ(s.Lines[k], nullptr);
            continue;
        }
        ++orbits;
        ASSERT_LT(std::size_t(row.orbitChild), s.dcOrbit->children().size());
        const SceneNode* orbit = s.dcOrbit->children()[std::size_t(row.orbitChild)].get();
        EXPECT_EQ(orbit->Name, "Lines" + number);
        EXPECT_EQ(orbit, s.Lines[k]);
    }
    EXPECT_EQ(s.dcSynSustem->children().size(), std::size_t(BodyCount) + 3)
        << "the holders, dcOrbit, the small bodies' points and the small bodies' holder";
    EXPECT_EQ(s.dcOrbit->children().size(), std::size_t(orbits) + 1) << "and the selected small body's orbit";
}

TEST(Transform, ScenePositionFollowsATurnedParent)
{
    TSolarScene s = BuildSolarScene();
    s.dc[3]->Position = {1.0f, 2.0f, 3.0f};
    expectNear(ScenePosition(*s.glo[3]), {1, 2, 3});

    // A quarter turn about scene X: local Y becomes +Z, local Z becomes -Y.
    s.dcSynSustem->Up = {0, 0, 1};
    s.dcSynSustem->Direction = {0, -1, 0};
    expectNear(ScenePosition(*s.glo[3]), {1, -3, 2});
    expectNear(ScenePosition(*s.glo[0]), {0, 0, 0});
    // The grid hangs outside the system and does not turn with it.
    expectNear(glm::vec3(SceneMatrix(*s.XYZGrid1) * glm::vec4(0, 1, 0, 1)), {0, 1, 0});
}

TEST(Transform, LocalXIsUpCrossDirectionAndScaled)
{
    TDummyCube node("n");
    node.Up = {0, 0, 1};
    node.Direction = {1, 0, 0};
    node.Scale = {2, 3, 4};
    node.Position = {5, 6, 7};
    const glm::mat4 m = LocalMatrix(node);
    expectNear(glm::vec3(m * glm::vec4(1, 0, 0, 1)), glm::vec3(0, 2, 0) + glm::vec3(5, 6, 7));
    expectNear(glm::vec3(m * glm::vec4(0, 1, 0, 1)), glm::vec3(0, 0, 3) + glm::vec3(5, 6, 7));
    expectNear(glm::vec3(m * glm::vec4(0, 0, 1, 1)), glm::vec3(4, 0, 0) + glm::vec3(5, 6, 7));
}

TEST(Geometry, SphereStripsCoverThePolesAndWindOutward)
{
    TSphere sphere("s");
    sphere.Slices = 40;
    const auto strips = UnitSphereStrips(sphere);
    ASSERT_EQ(strips.size(), 16u);
    for (const Strip& strip : strips) {
        ASSERT_EQ(strip.size(), 2u * 41u);
        for (const glm::vec3& v : strip)
            EXPECT_NEAR(glm::length(v), 1.0f, 1e-6f);
        // The last column repeats the first on a closed sphere.
        expectNear(strip[80], strip[0]);
    }
    expectNear(strips.front()[0], {0, 1, 0});
    expectNear(strips.back()[1], {0, -1, 0});
    // Every triangle of an equatorial strip faces outward (counter-clockwise seen from outside).
    const Strip& band = strips[8];
    for (size_t i = 0; i + 2 < band.size(); ++i) {
        glm::vec3 a = band[i], b = band[i + 1], c = band[i + 2];
        if (i % 2)
            std::swap(a, b); // strips alternate winding
        const glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(n, a + b + c), 0.0f) << "triangle " << i;
    }
}

TEST(Geometry, GridHas111StripsEachWayAcrossPlusMinus55)
{
    const TSolarScene s = BuildSolarScene();
    const auto samples = GridSamples(s.XYZGrid1->XSamplingScale);
    ASSERT_EQ(samples.size(), 111u);
    EXPECT_EQ(samples.front(), -55.0f);
    EXPECT_EQ(samples.back(), 55.0f);
    const auto strips = GridStrips(*s.XYZGrid1);
    ASSERT_EQ(strips.size(), 222u);
    expectNear(strips[0].front(), {-55, -55, 0});
    expectNear(strips[0].back(), {55, -55, 0});
    expectNear(strips[111].front(), {-55, -55, 0});
    expectNear(strips[111].back(), {-55, 55, 0});
    EXPECT_EQ(GridSamples({0, 0, 0, 0}).size(), 1u) << "a zero step must not loop forever";
    EXPECT_EQ(GridSamples({1e8f, 2e8f, 0, 1.0f}).size(), 1u) << "nor a step lost in rounding";
}
