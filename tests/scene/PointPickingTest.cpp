// A click on a small body's point: the point nearest the pointer within a
// few pixels, and how it shares the pointer with spheres and lines.

#include "Picking.h"
#include "PointPicking.h"
#include "Projection.h"
#include "SolarScene.h"
#include "Transform.h"

#include <gtest/gtest.h>
#include <glm/ext/matrix_projection.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

using namespace scene;

namespace {

constexpr int kWidth = 637;
constexpr int kHeight = 583;

// The start-up scene and camera, the planets parked out of sight.
struct PointPicking : testing::Test {
    PointPicking()
    {
        for (int k = 1; k <= 9; ++k)
            s.dc[k]->Position = {0, 0, -500};
    }

    // The scene point drawn at the pointer, `distance` from the camera.
    glm::vec3 sceneAt(const glm::vec2& pointer, float distance) const
    {
        const glm::mat4 projection = FrustumMatrix(PerspectiveFrustum(camera, kWidth, kHeight));
        const glm::vec3 window(pointer.x, float(kHeight) - pointer.y, 0.5f);
        const glm::vec3 through =
            glm::unProject(window, ViewMatrix(camera), projection, glm::vec4(0, 0, kWidth, kHeight));
        return camera.Position + glm::normalize(through - camera.Position) * distance;
    }

    PointPick pickAt(const std::vector<glm::vec3>& points, const glm::vec2& pointer,
                     const glm::mat4& toScene = glm::mat4(1.0f)) const
    {
        std::vector<float> xyz;
        for (const glm::vec3& p : points) {
            xyz.push_back(p.x);
            xyz.push_back(p.y);
            xyz.push_back(p.z);
        }
        return PickPointAt(xyz, toScene, camera, kWidth, kHeight, pointer.x, pointer.y);
    }

    TSolarScene s = BuildSolarScene();
    const TGLCamera& camera = *s.GLCamera1;
    const glm::vec2 pointer{400.0f, 200.0f};
};

} // namespace

TEST_F(PointPicking, TakesTheNearestPointWithinFourPixelsAndTheNearerInDepthAtOnePlace)
{
    const glm::vec3 onPointer = sceneAt(pointer, 18.0f);
    const glm::vec3 threeOff = sceneAt(pointer + glm::vec2(3.0f, 0.0f), 18.0f);
    const glm::vec3 sixOff = sceneAt(pointer + glm::vec2(0.0f, 6.0f), 18.0f);
    const glm::vec3 twoOffNear = sceneAt(pointer + glm::vec2(2.0f, 0.0f), 15.0f);
    const glm::vec3 twoOffFar = sceneAt(pointer + glm::vec2(2.0f, 0.2f), 25.0f);
    const glm::vec3 behindCamera = camera.Position + (camera.Position - onPointer);
    const glm::vec3 beyondDepth = sceneAt(pointer, camera.DepthOfView + 100.0f);
    const struct {
        const char* what;
        std::vector<glm::vec3> points;
        int picked;
    } cases[] = {
        {"a point under the pointer", {sixOff, onPointer}, 1},
        {"one three pixels off", {threeOff}, 0},
        {"one six pixels off", {sixOff}, -1},
        {"the nearer on the view of two", {threeOff, onPointer}, 1},
        {"two at one place: the nearer in depth", {twoOffFar, twoOffNear}, 1},
        {"the same, listed the other way", {twoOffNear, twoOffFar}, 0},
        {"a point behind the camera", {behindCamera}, -1},
        {"a point beyond the depth drawn", {beyondDepth}, -1},
        {"no points", {}, -1},
    };
    for (const auto& c : cases) {
        const PointPick pick = pickAt(c.points, pointer);
        EXPECT_EQ(pick.index, c.picked) << c.what;
        if (pick.index >= 0) {
            EXPECT_NEAR(pick.depth, glm::length(c.points[std::size_t(pick.index)] - camera.Position), 0.5f) << c.what;
        }
    }
    EXPECT_NEAR(pickAt({threeOff}, pointer).offset, 3.0f, 0.01f);
}

TEST_F(PointPicking, PointsAreInTheFrameGivenWhereverThatFrameIsTurned)
{
    // The system turned a quarter turn about the scene's Z axis: a point
    // given in its frame is drawn, and picked, where the turn takes it.
    s.dcSynSustem->Direction = {0, 0, 1};
    s.dcSynSustem->Up = {-1, 0, 0};
    const glm::mat4 toScene = SceneMatrix(*s.dcSynSustem);
    const glm::vec3 drawn = sceneAt(pointer, 18.0f);
    const glm::vec3 given = glm::vec3(glm::inverse(toScene) * glm::vec4(drawn, 1.0f));
    EXPECT_EQ(pickAt({given}, pointer, toScene).index, 0);
    EXPECT_EQ(pickAt({drawn}, pointer, toScene).index, -1) << "the scene point itself lies elsewhere once turned";
}

TEST_F(PointPicking, ASphereInFrontHidesThePointWhileLinesNeverDo)
{
    // Jupiter's sphere 20 units away under the pointer, made large enough
    // to cover it, and an orbit polyline through the same place.
    s.dc[5]->Position = sceneAt(pointer, 20.0f);
    s.glo[5]->Radius = 0.5f;
    s.Lines[3]->Nodes = {{sceneAt(pointer - glm::vec2(30, 0), 19.0f), {}}, {sceneAt(pointer + glm::vec2(30, 0), 19.0f), {}}};
    const std::vector<PickHit> hits = PickHitsAt(*s.ObjectRoot, camera, kWidth, kHeight, pointer.x, pointer.y);
    ASSERT_GE(hits.size(), 2u);

    const float sphereDepth = std::find_if(hits.begin(), hits.end(), [&](const PickHit& h) {
                                  return h.node == s.glo[5];
                              })->depth;
    const struct {
        const char* what;
        float pointDepth;
        bool pointWins;
    } cases[] = {
        {"a point in front of the sphere and behind the line", 18.5f, true},
        {"a point behind the sphere", 30.0f, false},
        {"a point just behind the sphere's near side", sphereDepth + 0.01f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointWinsOver(hits, c.pointDepth), c.pointWins) << c.what;
    // With the sphere gone only the line is under the pointer.
    s.dc[5]->Visible = false;
    EXPECT_TRUE(PointWinsOver(PickHitsAt(*s.ObjectRoot, camera, kWidth, kHeight, pointer.x, pointer.y), 30.0f));
    EXPECT_TRUE(PointWinsOver({}, 30.0f));
}

TEST_F(PointPicking, TheFirstInViewAreTakenInTheOrderGiven)
{
    const glm::vec3 a = sceneAt({100, 100}, 18.0f);
    const glm::vec3 b = sceneAt({500, 400}, 30.0f);
    const glm::vec3 c = sceneAt({300, 300}, 10.0f);
    const glm::vec3 behind = camera.Position + (camera.Position - a);
    const glm::vec3 outside = sceneAt({-50, 100}, 18.0f);
    std::vector<float> xyz;
    for (const glm::vec3& p : {a, b, c, behind, outside}) {
        xyz.push_back(p.x);
        xyz.push_back(p.y);
        xyz.push_back(p.z);
    }
    const glm::mat4 toScene(1.0f);
    const struct {
        std::vector<int> order;
        std::size_t count;
        std::vector<int> taken;
    } cases[] = {
        {{3, 4, 2, 0, 1}, 2, {2, 0}},
        {{1, 0, 2}, 8, {1, 0, 2}},
        {{3, 4}, 8, {}},
        {{0, 1, 2}, 0, {}},
        {{7, -1, 1}, 8, {1}}, // indices outside the points are passed over
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstPointsInView(xyz, c.order, toScene, camera, kWidth, kHeight, c.count), c.taken);
}
