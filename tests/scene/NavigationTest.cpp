#include "Navigation.h"
#include "Projection.h"
#include "SolarScene.h"
#include "Transform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

using namespace scene;

namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c) {
        if (!isFinite(glm::vec3(m[c])) || !std::isfinite(m[c][3]))
            return false;
    }
    return true;
}

// The start-up state: camera at (11, 11, 11) aiming at dcSynSustem at the origin.
struct FromStartUp : testing::Test {
    TSolarScene s = BuildSolarScene();
    TGLCamera& camera = *s.GLCamera1;
};

} // namespace

TEST_F(FromStartUp, OneWheelNotchScalesTheDistanceByOnePointOne)
{
    struct Case {
        int wheelDelta;
        float expected; // each coordinate
    };
    for (const Case c : {Case{120, 12.1f}, Case{-120, 10.0f}, Case{0, 11.0f}}) {
        camera.Position = {11, 11, 11};
        ScaleCameraDistance(camera, WheelZoomFactor(c.wheelDelta));
        SCOPED_TRACE(c.wheelDelta);
        expectNear(camera.Position, glm::vec3(c.expected), 1e-5f);
    }
}

TEST_F(FromStartUp, SevenKeyPressesScaleByTheBaseAndTheKeysAreNotInverses)
{
    EXPECT_NEAR(ZoomInKeyFactor(), 0.9850612f, 1e-7f);
    EXPECT_NEAR(ZoomOutKeyFactor(), 1.0137088f, 1e-7f);
    const float start = CameraTargetDistance(camera);
    EXPECT_NEAR(start, 19.0526f, 1e-4f);

    for (int i = 0; i < 7; ++i)
        ScaleCameraDistance(camera, ZoomInKeyFactor());
    EXPECT_NEAR(CameraTargetDistance(camera) / start, 0.9f, 1e-6f);

    camera.Position = {11, 11, 11};
    ScaleCameraDistance(camera, ZoomInKeyFactor());
    ScaleCameraDistance(camera, ZoomOutKeyFactor());
    EXPECT_NEAR(CameraTargetDistance(camera) / start, 0.99857f, 1e-5f);
}

TEST_F(FromStartUp, OrbitCameraSwingsAroundTheTargetAtConstantDistance)
{
    struct Case {
        glm::vec3 start;
        float pitch;
        float turn;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {{11, 11, 11}, 0, 90, {11, 11, -11}},
        {{11, 11, 11}, 10, 0, {12.184f, 8.132f, 12.184f}},
        // Clamped 0.025 rad short of either pole.
        {{11, 11, 11}, -90, 0, {0.337f, 19.047f, 0.337f}},
        {{11, 11, 11}, 180, 0, {0.337f, -19.047f, 0.337f}},
        // Straight above along Up there is no pitch axis from the cross
        // product; the fallback X axis tips the camera toward +Z.
        {{0, 20, 0}, 10, 0, {0, 19.696f, 3.473f}},
    };
    for (const Case& c : cases) {
        camera.Position = c.start;
        OrbitCamera(camera, c.pitch, c.turn);
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " turn " << c.turn);
        expectNear(camera.Position, c.expected, 1e-3f);
        EXPECT_NEAR(glm::length(camera.Position), glm::length(c.start), 1e-4f);
    }
}

TEST_F(FromStartUp, OrbitCameraTurnsAboutTheCurrentTarget)
{
    s.dc[3]->Position = {1, 0, 0};
    camera.TargetObject = s.glo[3];
    OrbitCamera(camera, 0, 180);
    // (1, 0, 0) + the offset (10, 11, 11) turned half-way round Y.
    expectNear(camera.Position, {-9, 11, -11}, 1e-4f);
}

TEST_F(FromStartUp, PanMovesParallelToTheEclipticRelativeToTheLineOfSight)
{
    const float h = 0.1f * std::sqrt(0.5f);
    // Down the screen moves toward the target, along f = (-1, -1) / sqrt 2.
    expectNear(PanVectorFromScreenDelta(camera, 0, 10, 0.01f), {-h, -h, 0}, 1e-6f);
    // deltaX goes along r, f turned by -90 degrees about Z.
    expectNear(PanVectorFromScreenDelta(camera, 10, 0, 0.01f), {-h, h, 0}, 1e-6f);
    EXPECT_NEAR(PanRatio(camera), 19.0526f * 0.00054054f, 1e-6f);
}

TEST_F(FromStartUp, PanDoesNotMoveACameraStraightAboveItsTarget)
{
    camera.Position = {0, 0, 20};
    const glm::vec3 v = PanVectorFromScreenDelta(camera, 7, -5, PanRatio(camera));
    EXPECT_EQ(v, glm::vec3(0.0f));
    PanCamera(camera, v);
    EXPECT_EQ(camera.Position, glm::vec3(0, 0, 20));
}

TEST(RotateNodeAboutSceneAxes, NineHundredTenthsOfADegreeCarryYToZ)
{
    TSolarScene s = BuildSolarScene();
    s.dc[3]->Position = {0, 1, 0};
    for (int i = 0; i < 900; ++i)
        RotateNodeAboutSceneAxes(*s.dcSynSustem, 0.1f, 0, 0);
    // What lay along +Y now lies along +Z.
    expectNear(s.dcSynSustem->Up, {0, 0, 1}, 1e-3f);
    expectNear(s.dcSynSustem->Direction, {0, -1, 0}, 1e-3f);
    expectNear(ScenePosition(*s.glo[3]), {0, 0, 1}, 1e-3f);
    EXPECT_NEAR(glm::length(s.dcSynSustem->Up), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(s.dcSynSustem->Direction), 1.0f, 1e-6f);
    EXPECT_EQ(s.dcSynSustem->Position, glm::vec3(0.0f));
}

TEST(RotateNodeAboutSceneAxes, TurnsRightHandedXThenYThenZAboutFixedAxes)
{
    struct Turn {
        float rx, ry, rz;
    };
    struct Case {
        std::vector<Turn> turns;
        glm::vec3 up;
        glm::vec3 direction;
    };
    const Case cases[] = {
        {{{90, 0, 0}}, {0, 0, 1}, {0, -1, 0}},
        {{{0, 90, 0}}, {0, 1, 0}, {1, 0, 0}},
        {{{0, 0, 90}}, {-1, 0, 0}, {0, 0, 1}},
        // X before Y within one call ...
        {{{90, 90, 0}}, {1, 0, 0}, {0, -1, 0}},
        // ... and a later call still turns about the scene's Y, not the node's.
        {{{90, 0, 0}, {0, 90, 0}}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        TDummyCube node("probe");
        node.Position = {1, 2, 3};
        for (const Turn& t : c.turns)
            RotateNodeAboutSceneAxes(node, t.rx, t.ry, t.rz);
        SCOPED_TRACE(testing::Message() << c.turns.size() << " call(s), first " << c.turns[0].rx << ","
                                        << c.turns[0].ry << "," << c.turns[0].rz);
        expectNear(node.Up, c.up, 1e-6f);
        expectNear(node.Direction, c.direction, 1e-6f);
        EXPECT_EQ(node.Position, glm::vec3(1, 2, 3));
    }
}

TEST(DragStep, HalvesThePixelDifferenceRoundingTiesToEven)
{
    struct Case {
        int difference;
        int step;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{5, 2}, Case{-1, 0}, Case{-3, -2},
                         Case{180, 90}}) {
        EXPECT_EQ(DragStep(c.difference, 0), c.step) << c.difference;
        EXPECT_EQ(DragStep(100 + c.difference, 100), c.step) << c.difference;
    }
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.4999), 2);
    EXPECT_EQ(RoundHalfEven(-0.6), -1);
}

// Single precision gives zooming a floor and a ceiling; hitting either must
// leave a camera that still aims and orbits.
TEST_F(FromStartUp, ZoomStopsAtItsFloorAndCeilingWithAFiniteCameraOffTheTarget)
{
    struct Case {
        const char* name;
        float factor;
        int presses;
        bool planetTarget;
    };
    const Case cases[] = {
        {"keys in, Sun", ZoomInKeyFactor(), 6000, false},
        {"keys in, planet", ZoomInKeyFactor(), 6000, true},
        {"wheel in, Sun", WheelZoomFactor(-120), 1500, false},
        {"keys out, Sun", ZoomOutKeyFactor(), 20000, false},
        {"wheel out, planet", WheelZoomFactor(120), 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.dc[3]->Position = {1.3f, -0.4f, 0.2f};
        camera.TargetObject = c.planetTarget ? static_cast<SceneNode*>(s.glo[3]) : s.dcSynSustem;
        camera.Position = {11, 11, 11};
        for (int i = 0; i < c.presses; ++i)
            ScaleCameraDistance(camera, c.factor);
        const glm::vec3 target = ScenePosition(*camera.TargetObject);
        EXPECT_TRUE(isFinite(camera.Position));
        EXPECT_NE(camera.Position, target);
        const float distance = CameraTargetDistance(camera);
        EXPECT_GT(distance, 0.0f);
        EXPECT_TRUE(std::isfinite(distance));
        EXPECT_TRUE(isFinite(ViewMatrix(camera))) << "the camera can still aim";

        OrbitCamera(camera, 10, 30);
        EXPECT_TRUE(isFinite(camera.Position));
        EXPECT_GT(CameraTargetDistance(camera), 0.0f);
        PanCamera(camera, PanVectorFromScreenDelta(camera, 3, 4, PanRatio(camera)));
        EXPECT_TRUE(isFinite(camera.Position));
        EXPECT_TRUE(std::isfinite(CameraTargetDistance(camera)));
    }
}

TEST_F(FromStartUp, ACameraOnItsTargetStaysPutInsteadOfTurningToNaN)
{
    camera.Position = {0, 0, 0};
    OrbitCamera(camera, 10, 30);
    EXPECT_EQ(camera.Position, glm::vec3(0.0f));
    // Nor may a pan put it there.
    camera.Position = {1, 0, 0};
    PanCamera(camera, {-1, 0, 0});
    EXPECT_EQ(camera.Position, glm::vec3(1, 0, 0));
}

namespace {

// Where the view puts a point: eye coordinates (x right, y up, -z ahead).
glm::vec3 inEye(const TGLCamera& camera, const glm::vec3& scenePoint)
{
    return glm::vec3(ViewMatrix(camera) * glm::vec4(scenePoint, 1.0f));
}

} // namespace

// From straight above the system's plane, however that plane is turned, a
// point at (x, y) in it from the target lands at (x, y) on the picture, at
// the distance the camera had: the orbits are seen face-on, X right, Y up.
TEST_F(FromStartUp, LookDownOnPlaneShowsThePlaneFaceOnAtTheSameDistance)
{
    struct Case {
        const char* turn;
        glm::vec3 degrees; // the system's turn about X, Y, Z, as the keys turn it
        bool onEarth;      // the target is the Earth off the origin, not the system
    };
    const Case cases[] = {
        {"none", {0, 0, 0}, false},
        {"none, on the Earth", {0, 0, 0}, true},
        {"north along scene Y, the camera's Up at start", {-90, 0, 0}, false},
        {"upside down: looking along scene +Z", {180, 0, 0}, true},
        {"oblique", {30, -50, 120}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        TSolarScene t = BuildSolarScene();
        TGLCamera& cam = *t.GLCamera1;
        RotateNodeAboutSceneAxes(*t.dcSynSustem, c.degrees.x, c.degrees.y, c.degrees.z);
        if (c.onEarth) {
            t.dc[3]->Position = {-0.4f, 0.9f, 0.0f};
            cam.TargetObject = t.glo[3];
        }
        const float dist = CameraTargetDistance(cam);
        LookDownOnPlane(cam, *t.dcSynSustem);

        EXPECT_NEAR(CameraTargetDistance(cam), dist, 1e-4f);
        const glm::mat4 system = SceneMatrix(*t.dcSynSustem);
        const glm::vec3 target = ScenePosition(*cam.TargetObject);
        const glm::vec3 xAxis(system[0]), yAxis(system[1]);
        ASSERT_TRUE(isFinite(ViewMatrix(cam)));
        expectNear(inEye(cam, target), {0, 0, -dist}, 1e-4f);
        expectNear(inEye(cam, target + 3.0f * xAxis), {3, 0, -dist}, 1e-4f);
        expectNear(inEye(cam, target - 2.0f * yAxis), {0, -2, -dist}, 1e-4f);
        EXPECT_NEAR(glm::dot(cam.Up, glm::normalize(target - cam.Position)), 0.0f, 1e-6f);
    }
}

// The view from above goes on under the mouse as any other: a small drag
// swings it a little, with no jump nor flip, however often it is asked for.
TEST_F(FromStartUp, ASmallDragFromAboveTurnsTheViewALittle)
{
    s.dc[3]->Position = {-0.4f, 0.9f, 0.0f};
    camera.TargetObject = s.glo[3];
    LookDownOnPlane(camera, *s.dcSynSustem);
    LookDownOnPlane(camera, *s.dcSynSustem);
    const glm::mat4 above = ViewMatrix(camera);
    const glm::vec3 before = camera.Position;
    const float dist = CameraTargetDistance(camera);

    struct Drag {
        float pitch, turn; // degrees, as OrbitCamera takes them
    };
    for (const Drag d : {Drag{1, 0}, Drag{-1, 0}, Drag{0, 1}, Drag{0, -1}, Drag{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << d.pitch << " turn " << d.turn);
        camera.Position = before;
        OrbitCamera(camera, d.pitch, d.turn);
        // One or one and a half degrees of arc at the distance, never nothing.
        const float moved = glm::length(camera.Position - before);
        EXPECT_GT(moved, 0.017f * dist);
        EXPECT_LT(moved, 0.025f * dist);
        EXPECT_NEAR(CameraTargetDistance(camera), dist, 1e-4f);
        const glm::mat4 after = ViewMatrix(camera);
        ASSERT_TRUE(isFinite(after));
        for (int col = 0; col < 3; ++col) // the turn of the view, not its shift
            expectNear(glm::vec3(after[col]), glm::vec3(above[col]), 0.03f);
    }
}

TEST_F(FromStartUp, LookDownOnPlaneWithoutATargetTurnsTheCameraInPlace)
{
    camera.TargetObject = nullptr;
    RotateNodeAboutSceneAxes(*s.dcSynSustem, 180, 0, 0);
    LookDownOnPlane(camera, *s.dcSynSustem);
    EXPECT_EQ(camera.Position, glm::vec3(11, 11, 11));
    expectNear(camera.Direction, {0, 0, 1}, 1e-6f);
    expectNear(camera.Up, {0, -1, 0}, 1e-6f);
}

// Whatever drags, zooms, turns and clicks did, the view goes back to exactly
// the one the scene is built with.
TEST_F(FromStartUp, SetStartViewRestoresTheCameraAndTheSystemsTurnExactly)
{
    LookDownOnPlane(camera, *s.dcSynSustem);
    RotateNodeAboutSceneAxes(*s.dcSynSustem, 3.5f, -7, 12);
    OrbitCamera(camera, 13, -40);
    ScaleCameraDistance(camera, 0.3f);
    camera.TargetObject = s.glo[5];
    PanCamera(camera, {1, 2, 0});
    SetStartView(s);

    const TSolarScene fresh = BuildSolarScene();
    EXPECT_EQ(camera.Position, fresh.GLCamera1->Position);
    EXPECT_EQ(camera.Direction, fresh.GLCamera1->Direction);
    EXPECT_EQ(camera.Up, fresh.GLCamera1->Up);
    EXPECT_EQ(camera.TargetObject, s.dcSynSustem);
    EXPECT_EQ(s.dcSynSustem->Position, fresh.dcSynSustem->Position);
    EXPECT_EQ(s.dcSynSustem->Direction, fresh.dcSynSustem->Direction);
    EXPECT_EQ(s.dcSynSustem->Up, fresh.dcSynSustem->Up);
}
