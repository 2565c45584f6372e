#include "FrameRate.h"
#include "Projection.h"
#include "SolarScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scene;

namespace {
double fovDegrees(float half, float zNear) { return 2.0 * std::atan(double(half) / zNear) * 180.0 / M_PI; }
} // namespace

TEST(Projection, StartUpViewerFigures)
{
    const TSolarScene s = BuildSolarScene();
    const Frustum f = PerspectiveFrustum(*s.GLCamera1, 637, 583);
    EXPECT_NEAR(f.zNear, 2.6344f, 1e-4f);
    EXPECT_NEAR(f.zFar, 1113.634f, 1e-3f);
    EXPECT_NEAR(fovDegrees(f.right, f.zNear), 21.49, 0.01);
    EXPECT_NEAR(fovDegrees(f.top, f.zNear), 19.71, 0.01);
    EXPECT_FLOAT_EQ(f.left, -f.right);
    EXPECT_FLOAT_EQ(f.bottom, -f.top);
}

TEST(Projection, NearFollowsTheLargerSide)
{
    const TSolarScene s = BuildSolarScene();
    EXPECT_NEAR(PerspectiveFrustum(*s.GLCamera1, 1274, 583).zNear, 1.3172f, 1e-4f);
    // A taller viewer takes its height.
    const Frustum tall = PerspectiveFrustum(*s.GLCamera1, 583, 637);
    EXPECT_NEAR(tall.zNear, 2.6344f, 1e-4f);
    EXPECT_FLOAT_EQ(tall.top, 0.5f);
    // Degenerate sizes count as one pixel.
    const Frustum tiny = PerspectiveFrustum(*s.GLCamera1, 0, -4);
    EXPECT_TRUE(std::isfinite(tiny.zNear));
    EXPECT_FLOAT_EQ(tiny.right, 0.5f);
}

TEST(Projection, FocalLengthInPixelsIsFixed)
{
    // A point x to the side at distance z is drawn x/z * 1678.11 px from the centre.
    for (int width : {637, 1274, 300}) {
        const Frustum f = PerspectiveFrustum(222.0f, 1111.0f, 1.0f, width, 400);
        const float pixelsPerUnitAtNear = float(width) / (f.right - f.left);
        EXPECT_NEAR(pixelsPerUnitAtNear * f.zNear, 1678.11f, 0.01f) << width;
    }
}

TEST(Projection, ViewLooksAtTheTargetsScenePosition)
{
    TSolarScene s = BuildSolarScene();
    s.dc[3]->Position = {1, 0, 0};
    s.GLCamera1->TargetObject = s.glo[3];
    const glm::vec4 eye = ViewMatrix(*s.GLCamera1) * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(eye.x, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-5f);
    EXPECT_LT(eye.z, 0.0f);
}

TEST(FrameRate, AveragesSinceRestartCountingTheFirstFrameTwice)
{
    struct Case {
        std::vector<std::int64_t> msTimes;
        float expected;
    };
    const Case cases[] = {
        {{}, 0.0f},
        {{0}, 0.0f},
        {{0, 20}, 50.0f},
        {{0, 10, 30, 60}, 4.0f * 1000.0f / 70.0f},
        {{5, 5}, 0.0f}, // no time elapsed yet: no figure
    };
    for (const Case& c : cases) {
        FrameRateMeter meter(1000);
        meter.restart();
        for (auto t : c.msTimes)
            meter.framePresented(t);
        EXPECT_FLOAT_EQ(meter.frameRate(), c.expected);
    }
}

TEST(FrameRate, RestartStartsANewAverageFromTheNextFrame)
{
    FrameRateMeter meter(1'000'000);
    for (std::int64_t t : {0, 10'000, 20'000})
        meter.framePresented(t);
    EXPECT_FLOAT_EQ(meter.frameRate(), 100.0f);
    meter.restart();
    EXPECT_EQ(meter.frameRate(), 0.0f);
    meter.framePresented(1'000'000); // first frame after the restart
    EXPECT_EQ(meter.frameRate(), 0.0f);
    meter.framePresented(1'040'000);
    EXPECT_FLOAT_EQ(meter.frameRate(), 25.0f);
}
