// Which changes between two frames can be drawn again in rectangles, and
// which need the whole frame; the pixels themselves are compared in
// tests/render.

#include "FrameRecord.h"
#include "Navigation.h"
#include "Projection.h"
#include "SolarScene.h"
#include "Transform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>

using namespace scene;

namespace {

constexpr int kW = 637;
constexpr int kH = 583;

FrameRecord take(const TSolarScene& s)
{
    return FrameRecord::Take(*s.ObjectRoot, *s.GLCamera1, kW, kH, kW, kH);
}

// A scene whose planets are spread out and small, as while the model runs.
TSolarScene spreadScene()
{
    TSolarScene s = BuildSolarScene();
    for (int k = 1; k <= 9; ++k) {
        s.dc[k]->Position = {float(k), 0.5f * float(k), 0.0f};
        s.glo[k]->Radius = 0.01f;
    }
    return s;
}

} // namespace

TEST(FrameRecord, ChangesThatStayInsideTheirRectangles)
{
    TSolarScene s = spreadScene();
    const FrameRecord before = take(s);
    ASSERT_TRUE(before.ChangedRegions(take(s)));
    EXPECT_TRUE(before.ChangedRegions(take(s))->empty()) << "nothing changed";

    s.dc[3]->Position.x += 0.05f;
    const auto moved = before.ChangedRegions(take(s));
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->size(), 1u) << "old and new place of one small planet merge";
    const ScreenRect old = *before.RectOf(*s.glo[3]);
    const ScreenRect now = *take(s).RectOf(*s.glo[3]);
    for (const ScreenRect& r : {old, now}) {
        EXPECT_LE(moved->front().x0, r.x0);
        EXPECT_GE(moved->front().x1, r.x1);
        EXPECT_LE(moved->front().y0, r.y0);
        EXPECT_GE(moved->front().y1, r.y1);
    }

    s.dc[3]->Position = {3, 1.5f, 0};
    s.glo[3]->Radius = 0.02f;
    EXPECT_TRUE(before.ChangedRegions(take(s))) << "a sphere's own size";
    s.glo[3]->Radius = 0.01f;
    s.dc[4]->Visible = false;
    EXPECT_TRUE(before.ChangedRegions(take(s))) << "a planet hidden";
}

// A polyline moved, or traced anew, as the Moon's path is while the model
// plays: redrawn where it was and is, its line's width around its nodes.
TEST(FrameRecord, APolylineMovedStaysInsideItsRectangles)
{
    TSolarScene s = spreadScene();
    for (const glm::vec3& p : {glm::vec3(1.0f, 0.5f, 0.0f), glm::vec3(1.1f, 0.6f, 0.0f), glm::vec3(1.0f, 0.7f, 0.05f)})
        s.Lines[2]->AddNode(p);
    const FrameRecord before = take(s);
    s.Lines[2]->Position = {0.05f, 0.0f, 0.0f};
    const auto moved = before.ChangedRegions(take(s));
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->size(), 1u);
    // Both places' projected nodes lie inside, three pixels in from its edges.
    const glm::mat4 toClip = FrustumMatrix(PerspectiveFrustum(*s.GLCamera1, kW, kH)) * ViewMatrix(*s.GLCamera1);
    for (const glm::vec3 shift : {glm::vec3(0.0f), s.Lines[2]->Position}) {
        for (const TLinesNode& n : s.Lines[2]->Nodes) {
            const glm::vec4 clip = toClip * glm::vec4(n.Position + shift, 1.0f);
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * kW, y = (clip.y / clip.w * 0.5f + 0.5f) * kH;
            EXPECT_GE(x, float(moved->front().x0 + 3));
            EXPECT_LE(x, float(moved->front().x1 - 3));
            EXPECT_GE(y, float(moved->front().y0 + 3));
            EXPECT_LE(y, float(moved->front().y1 - 3));
        }
    }
    s.Lines[2]->LineWidth = 1000.0f;
    EXPECT_FALSE(before.ChangedRegions(take(s))) << "a line too wide to bound";
}

TEST(FrameRecord, APlanetWhollyBehindTheCameraChangesNoPixel)
{
    TSolarScene s = spreadScene();
    // The camera looks at the system from outside it: three times as far
    // out along the same line is behind it.
    const glm::vec3 eye = ScenePosition(*s.GLCamera1);
    s.dc[9]->Position = 3.0f * eye;
    const FrameRecord before = take(s);
    ASSERT_TRUE(before.RectOf(*s.glo[9]));
    EXPECT_TRUE(before.RectOf(*s.glo[9])->empty());
    s.dc[9]->Position = 3.2f * eye;
    const auto moved = before.ChangedRegions(take(s));
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->empty());
}

TEST(FrameRecord, ChangesThatNeedTheWholeFrame)
{
    const struct {
        const char* what;
        std::function<void(TSolarScene&)> change;
    } cases[] = {
        {"camera", [](TSolarScene& s) { s.GLCamera1->Position.x += 1; }},
        {"target", [](TSolarScene& s) { s.GLCamera1->TargetObject = s.glo[3]; }},
        {"system turned", [](TSolarScene& s) { RotateNodeAboutSceneAxes(*s.dcSynSustem, 1, 0, 0); }},
        {"orbits hidden", [](TSolarScene& s) { s.dcOrbit->Visible = false; }},
        {"orbit node", [](TSolarScene& s) { s.Lines[2]->AddNode({1, 1, 1}); }},
        {"grid colour", [](TSolarScene& s) { s.XYZGrid1->LineColor.r = 1; }},
        {"axes", [](TSolarScene& s) { s.dc[0]->ShowAxes = false; }},
        {"a planet with axes", [](TSolarScene& s) { s.glo[3]->ShowAxes = true; }},
        {"light", [](TSolarScene& s) { s.GLLightSource1->Diffuse.g = 0.5f; }},
        {"across the near plane", [](TSolarScene& s) {
             // Its centre on the plane, straight ahead of the camera.
             const glm::vec3 eye = ScenePosition(*s.GLCamera1);
             s.dc[3]->Position = eye - glm::normalize(eye) * PerspectiveFrustum(*s.GLCamera1, kW, kH).zNear;
         }},
    };
    for (const auto& c : cases) {
        TSolarScene s = spreadScene();
        const FrameRecord before = take(s);
        c.change(s);
        EXPECT_FALSE(before.ChangedRegions(take(s))) << c.what;
    }
    TSolarScene s = spreadScene();
    EXPECT_FALSE(take(s).ChangedRegions(FrameRecord::Take(*s.ObjectRoot, *s.GLCamera1, kW, kH, 2 * kW, 2 * kH)))
        << "pixel ratio";
}

// Thousands of points moving all over the view: while they are shown, any
// change of theirs, down to one coordinate's last bit, draws the whole frame;
// hidden, nothing of theirs costs a pixel.
TEST(FrameRecord, SmallBodyPointsNeedTheWholeFrameOnlyWhileShown)
{
    const auto withPoints = [](bool shown) {
        TSolarScene s = spreadScene();
        s.SmallBodies->Positions = {2.5f, 0.5f, 0.1f, -3.0f, 4.0f, -0.2f, 30.0f, -12.0f, 5.0f};
        s.SmallBodies->Colors = {222, 200, 140, 80, 230, 80, 150, 110, 255};
        s.SmallBodies->Visible = shown;
        return s;
    };
    const struct {
        const char* what;
        std::function<void(TPoints&)> change;
    } cases[] = {
        {"a point moved by its last bit", [](TPoints& p) { p.Positions[4] = std::nextafter(p.Positions[4], 10.0f); }},
        {"a colour", [](TPoints& p) { p.Colors[8] = 254; }},
        {"a point added", [](TPoints& p) {
             p.Positions.insert(p.Positions.end(), {1, 1, 1});
             p.Colors.insert(p.Colors.end(), {255, 128, 32});
         }},
        {"all taken away", [](TPoints& p) { p.Positions.clear(); }},
        {"their size", [](TPoints& p) { p.PointSize = 3.0f; }},
        {"shown or hidden", [](TPoints& p) { p.Visible = !p.Visible; }},
    };
    for (const auto& c : cases) {
        TSolarScene shown = withPoints(true);
        const FrameRecord before = take(shown);
        EXPECT_TRUE(before.ChangedRegions(take(shown)) && before.ChangedRegions(take(shown))->empty()) << c.what;
        c.change(*shown.SmallBodies);
        EXPECT_FALSE(before.ChangedRegions(take(shown))) << c.what << ", shown";

        if (std::string_view(c.what) == "shown or hidden")
            continue;
        TSolarScene hidden = withPoints(false);
        const FrameRecord hiddenBefore = take(hidden);
        c.change(*hidden.SmallBodies);
        const auto regions = hiddenBefore.ChangedRegions(take(hidden));
        ASSERT_TRUE(regions) << c.what << ", hidden";
        EXPECT_TRUE(regions->empty()) << c.what << ", hidden";
    }
}

TEST(MergeRects, MergesOnlyWhatCostsLittleMoreArea)
{
    const ScreenRect a{0, 0, 10, 10}, b{5, 5, 15, 15}, far{500, 500, 510, 510};
    const std::vector<ScreenRect> merged = MergeRects({a, b, far});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], (ScreenRect{0, 0, 15, 15}));
    EXPECT_EQ(merged[1], far);
    EXPECT_TRUE(MergeRects({}).empty());
}

// A camera that follows a planet while the model plays sees the whole scene
// move with it, by a fraction of a pixel a frame when the step is small. No
// change of the view, however small, may pass for "only spheres moved":
// the pixels kept from the frame before would stand where they stood.
TEST(FrameRecord, AViewChangeOfUnderAPixelNeedsTheWholeFrame)
{
    const auto sunPixel = [](const TSolarScene& s) {
        const glm::vec4 c = FrustumMatrix(PerspectiveFrustum(*s.GLCamera1, kW, kH)) * ViewMatrix(*s.GLCamera1) *
                            glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        return glm::vec2(c.x / c.w * 0.5f * kW, c.y / c.w * 0.5f * kH);
    };
    const struct {
        const char* what;
        std::function<void(TSolarScene&)> change;
    } cases[] = {
        {"the followed planet moves", [](TSolarScene& s) { s.dc[3]->Position.x += 1e-4f; }},
        {"camera position", [](TSolarScene& s) { s.GLCamera1->Position.y += 1e-4f; }},
        {"camera up", [](TSolarScene& s) { s.GLCamera1->Up = glm::normalize(glm::vec3(1e-5f, 1.0f, 0.0f)); }},
        {"zoom", [](TSolarScene& s) { ScaleCameraDistance(*s.GLCamera1, 1.00001f); }},
        {"focal length", [](TSolarScene& s) { s.GLCamera1->FocalLength *= 1.00001f; }},
        {"scene scale", [](TSolarScene& s) { s.GLCamera1->SceneScale *= 1.00001f; }},
        {"system turned", [](TSolarScene& s) { RotateNodeAboutSceneAxes(*s.dcSynSustem, 0, 0, 0.001f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSolarScene s = spreadScene();
        s.GLCamera1->TargetObject = s.glo[3];
        const FrameRecord before = take(s);
        const glm::vec2 was = sunPixel(s);
        c.change(s);
        const float shift = glm::length(sunPixel(s) - was);
        EXPECT_GT(shift, 0.0f);
        EXPECT_LT(shift, 1.0f);
        EXPECT_FALSE(before.ChangedRegions(take(s)));
    }

    TSolarScene s = spreadScene();
    const FrameRecord before = take(s);
    s.GLCamera1->DepthOfView *= 1.00001f; // the axes' length too
    EXPECT_FALSE(before.ChangedRegions(take(s))) << "depth of view";
    EXPECT_FALSE(FrameRecord::Take(*s.ObjectRoot, *s.GLCamera1, 2 * kW, 2 * kH, 2 * kW, 2 * kH)
                     .ChangedRegions(FrameRecord::Take(*s.ObjectRoot, *s.GLCamera1, kW, kH, 2 * kW, 2 * kH)))
        << "the same framebuffer for another logical size";
}
