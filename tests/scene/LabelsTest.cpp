// Which bodies get a label and where, and what a frame drawn over the last
// one must draw again for the labels to come out as in a whole frame.

#include "LabelChecks.h"
#include "Labels.h"
#include "Projection.h"
#include "SolarScene.h"
#include "Transform.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace scene;

namespace {

constexpr int kW = 637;
constexpr int kH = 583;
constexpr glm::vec2 kBox{60.0f, 15.0f}; // every label's text box in these tests

// The solar scene seen from 20 units up the scene's Z axis, looking at the
// Sun (radius 1, a disc of about 19 pixels' radius on the view); the planets
// are small, on a ring around it 113 pixels wide, with room for their labels
// between them, until a test places one.
struct LabelScene {
    LabelScene()
    {
        camera.Position = {0, 0, 20};
        camera.Up = {0, 1, 0};
        camera.TargetObject = s.dc[0];
        camera.FocalLength = 50.0f;
        placeAt(0, {0, 0, 0});
        s.glo[0]->Radius = 1.0f;
        for (int k = 1; k <= 9; ++k) {
            s.glo[k]->Radius = 0.05f;
            const float angle = glm::radians(40.0f * float(k));
            placeAt(k, {6.0f * std::cos(angle), 6.0f * std::sin(angle), 0.0f});
        }
        for (TSphere* sphere : s.glo)
            subjects.push_back({sphere, kBox});
    }

    // Puts body k's holder at a point given in scene coordinates.
    void placeAt(int k, const glm::vec3& p)
    {
        const glm::mat4 parentToScene = SceneMatrix(*s.dc[std::size_t(k)]->parent());
        s.dc[std::size_t(k)]->Position = glm::vec3(glm::inverse(parentToScene) * glm::vec4(p, 1.0f));
    }

    // Where the view shows a scene point, logical pixels, y downward.
    glm::vec2 onView(const glm::vec3& p) const
    {
        const glm::vec4 clip = FrustumMatrix(PerspectiveFrustum(camera, kW, kH)) * ViewMatrix(camera) *
                               glm::vec4(p, 1.0f);
        return {(clip.x / clip.w + 1.0f) * 0.5f * kW, (1.0f - clip.y / clip.w) * 0.5f * kH};
    }

    std::vector<BodyLabel> place() const { return PlaceBodyLabels(subjects, camera, kW, kH); }

    static std::optional<BodyLabel> labelOf(const std::vector<BodyLabel>& labels, int body)
    {
        for (const BodyLabel& l : labels) {
            if (l.body == body)
                return l;
        }
        return std::nullopt;
    }

    TSolarScene s = BuildSolarScene();
    TGLCamera& camera = *s.GLCamera1;
    std::vector<LabelSubject> subjects;
};

struct Labels : testing::Test, LabelScene {};

} // namespace

TEST_F(Labels, EveryBodyInSightIsNamedOnceInOrder)
{
    const std::vector<BodyLabel> labels = place();
    ASSERT_EQ(labels.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(labels[std::size_t(k)].body, k);
        EXPECT_EQ(labels[std::size_t(k)].size, kBox);
    }
}

TEST_F(Labels, SitAtTheUpperRightOfTheDisc)
{
    // The Sun's disc is about 19 pixels in radius, Mars's under one.
    const auto discRadius = [&](int body) {
        const float d = glm::length(ScenePosition(*s.glo[std::size_t(body)]) - camera.Position);
        const float r = s.glo[std::size_t(body)]->Radius;
        return r / std::sqrt(d * d - r * r) * 2.0f * camera.FocalLength * 96.0f / 25.4f;
    };
    struct Case {
        int body;
        float discRadius;
    };
    for (const Case c : {Case{0, discRadius(0)}, Case{4, discRadius(4)}}) {
        SCOPED_TRACE(c.body);
        const glm::vec2 centre = onView(ScenePosition(*s.glo[std::size_t(c.body)]));
        const std::optional<BodyLabel> label = labelOf(place(), c.body);
        ASSERT_TRUE(label);
        const float off = c.discRadius * 0.7071f + kLabelGap;
        EXPECT_NEAR(label->anchor.x, centre.x + off, 0.5f + c.discRadius * 0.01f);
        EXPECT_NEAR(label->anchor.y + kBox.y, centre.y - off, 0.5f + c.discRadius * 0.01f);
    }
}

TEST_F(Labels, MoveToAnotherCornerAtTheEdgesOfTheView)
{
    // Scene x and y of a point the view shows about 10 pixels inside its
    // right or top edge, at the Sun's depth.
    const float right = 0.5f * (kW - 20.0f) / (2.0f * 50.0f * 96.0f / 25.4f) * 20.0f;
    const float top = 0.5f * (kH - 20.0f) / (2.0f * 50.0f * 96.0f / 25.4f) * 20.0f;
    struct Case {
        const char* where;
        glm::vec3 at;
        bool labelRight;
        bool labelAbove;
    };
    for (const Case& c : {Case{"top edge", {0, top, 0}, true, false}, Case{"right edge", {right, 0, 0}, false, true},
                          Case{"top right corner", {right, top, 0}, false, false}}) {
        SCOPED_TRACE(c.where);
        placeAt(3, c.at);
        const glm::vec2 centre = onView(c.at);
        const std::optional<BodyLabel> label = labelOf(place(), 3);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->anchor.x > centre.x, c.labelRight);
        EXPECT_EQ(label->anchor.y < centre.y, c.labelAbove);
        EXPECT_GE(label->anchor.x, 0.0f);
        EXPECT_GE(label->anchor.y, 0.0f);
        EXPECT_LE(label->anchor.x + kBox.x, float(kW));
        EXPECT_LE(label->anchor.y + kBox.y, float(kH));
    }
}

TEST_F(Labels, NoneForABodyOutOfSight)
{
    struct Case {
        const char* what;
        std::function<void(LabelScene&)> change;
        bool earthNamed;
        bool sunNamed;
        bool marsNamed = true; // another planet, in sight
    };
    const std::vector<Case> cases = {
        {"in plain sight", [](LabelScene&) {}, true, true},
        {"behind the camera", [](LabelScene& t) { t.placeAt(3, {0.5f, 0.5f, 25.0f}); }, false, true},
        {"beyond the far plane", [](LabelScene& t) { t.placeAt(3, {0, 10, -2000}); }, false, true},
        {"its holder hidden", [](LabelScene& t) { t.s.dc[3]->Visible = false; }, false, true},
        {"its sphere hidden", [](LabelScene& t) { t.s.glo[3]->Visible = false; }, false, true},
        {"the whole system hidden", [](LabelScene& t) { t.s.dcSynSustem->Visible = false; }, false, false, false},
        {"behind the Sun's disc", [](LabelScene& t) { t.placeAt(3, {0.2f, 0.2f, -5.0f}); }, false, true},
        {"in front of the Sun's disc", [](LabelScene& t) { t.placeAt(3, {0.3f, -0.2f, 8.0f}); }, false, true},
        {"just outside the Sun's disc", [](LabelScene& t) { t.placeAt(3, {0, -1.2f, 0}); }, true, true},
        {"behind the Sun, which is hidden",
         [](LabelScene& t) {
             t.placeAt(3, {0.2f, 0.2f, -5.0f});
             t.s.dc[0]->Visible = false;
         },
         true, false},
        {"behind the Sun, the camera inside it",
         [](LabelScene& t) {
             t.placeAt(3, {0.0f, 0.0f, -5.0f});
             t.camera.Position = {0.0f, 0.1f, 0.5f};
         },
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelScene t;
        c.change(t);
        const std::vector<BodyLabel> labels = t.place();
        EXPECT_EQ(labelOf(labels, 3).has_value(), c.earthNamed);
        EXPECT_EQ(labelOf(labels, 0).has_value(), c.sunNamed);
        EXPECT_EQ(labelOf(labels, 4).has_value(), c.marsNamed);
    }
}

TEST_F(Labels, WhereBoxesWouldOverlapTheNearerPlanetKeepsItsPlaceAndTheSunYields)
{
    struct Case {
        const char* what;
        glm::vec3 venus;
        glm::vec3 earth;
        bool sunYields; // the Earth's name at its upper right, the Sun's elsewhere
    };
    // Points a few pixels apart on the view give overlapping boxes; every
    // name is kept, beside another corner if need be.
    const std::vector<Case> cases = {
        {"Earth nearer", {3, 3, -2}, {2.85f, 2.9f, 2}, false},
        {"Venus nearer", {3, 3, 2}, {3.3f, 3.05f, -2}, false},
        {"Earth nearer, by the Sun", {-3, -3, 0}, {0.9f, 0.7f, 6}, true},
        {"Earth farther, by the Sun", {-3, -3, 0}, {0.7f, 1.05f, -3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placeAt(2, c.venus);
        placeAt(3, c.earth);
        const std::vector<BodyLabel> labels = place();
        ASSERT_EQ(labels.size(), 10u);
        ExpectLabelsApart(labels, kW, kH);
        for (int body : {0, 2, 3})
            EXPECT_FALSE(labelOf(labels, body)->hasLeader()) << body;
        const auto atUpperRight = [&](int body) {
            const BodyLabel l = *labelOf(labels, body);
            const glm::vec2 centre = onView(ScenePosition(*s.glo[std::size_t(body)]));
            return l.anchor.x > centre.x && l.anchor.y + l.size.y < centre.y;
        };
        if (c.sunYields) {
            EXPECT_TRUE(atUpperRight(3));
            EXPECT_FALSE(atUpperRight(0));
        }
    }
}

TEST_F(Labels, ANameWithNoFreeCornerMovesAlongAShortLeader)
{
    // Six planets within a few pixels of each other, as the inner planets
    // stand around a small Sun with the whole system in view: there are
    // not corners enough for their names, so some go out on leaders, and
    // none is dropped.
    s.glo[0]->Radius = 0.1f;
    const glm::vec3 crowd[] = {{0.25f, 0.1f, 0.0f},  {-0.2f, 0.35f, 0.5f}, {0.3f, -0.4f, -0.5f},
                               {-0.5f, -0.3f, 0.2f}, {0.6f, 0.5f, 0.1f},   {-0.1f, -0.7f, -0.2f}};
    for (int k = 1; k <= 6; ++k)
        placeAt(k, crowd[k - 1]);
    const std::vector<BodyLabel> labels = place();
    ASSERT_EQ(labels.size(), 10u);
    ExpectLabelsApart(labels, kW, kH);
    int leaders = 0;
    for (const BodyLabel& l : labels) {
        if (!l.hasLeader())
            continue;
        ++leaders;
        // From just beyond its disc, which is under a pixel or two across.
        const glm::vec2 centre = onView(ScenePosition(*s.glo[std::size_t(l.body)]));
        EXPECT_NEAR(glm::distance(l.leaderFrom, centre), kLabelGap, l.body == 0 ? 3.0f : 1.5f) << l.body;
    }
    EXPECT_GE(leaders, 2);
    // The same scene places its names the same way every time.
    EXPECT_EQ(place(), labels);
}

TEST_F(Labels, FarTooManyNamesForTheViewKeepTheNearerOnes)
{
    // A view of 130 x 70 pixels with all ten bodies in it, a small Sun in
    // the middle: too little room for ten boxes of 60 x 15, even on
    // leaders. Those kept stay apart, and the nearest body keeps its name.
    constexpr int w = 130, h = 70;
    s.glo[0]->Radius = 0.1f;
    for (int k = 1; k <= 9; ++k) {
        const float angle = glm::radians(40.0f * float(k));
        placeAt(k, {2.5f * std::cos(angle), 1.2f * std::sin(angle), 0.4f * float(k - 5)});
    }
    const std::vector<BodyLabel> labels = PlaceBodyLabels(subjects, camera, w, h);
    EXPECT_LT(labels.size(), 10u);
    EXPECT_GE(labels.size(), 2u);
    ExpectLabelsApart(labels, w, h);
    int nearest = 1;
    for (int k = 2; k <= 9; ++k) {
        if (glm::distance(ScenePosition(*s.glo[std::size_t(k)]), camera.Position) <
            glm::distance(ScenePosition(*s.glo[std::size_t(nearest)]), camera.Position))
            nearest = k;
    }
    EXPECT_TRUE(labelOf(labels, nearest));
}

namespace {

// A label at anchor (x, y) of the box kBox.
BodyLabel at(int body, float x, float y) { return {body, {x, y}, kBox}; }

// The same with a leader from (fromX, fromY) to the box's lower left corner.
BodyLabel led(int body, float x, float y, float fromX, float fromY)
{
    return {body, {x, y}, kBox, {fromX, fromY}, {x, y + kBox.y}};
}

// Whether the pixel (x, y) lies in one of the rectangles.
bool covered(const std::vector<ScreenRect>& rects, int x, int y)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const ScreenRect& r) { return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1; });
}

} // namespace

TEST(LabelDeviceRect, WidensByTheMarginRoundsOutwardAndCountsRowsFromTheBottom)
{
    struct Case {
        BodyLabel label;
        float margin;
        float ratio;
        ScreenRect expected;
    };
    const std::vector<Case> cases = {
        {at(0, 10, 20), 0.0f, 1.0f, {10, 100 - 35, 70, 100 - 20}},
        {at(0, 10, 20), 3.0f, 1.0f, {7, 100 - 38, 73, 100 - 17}},
        {at(0, 10.5f, 20.25f), 0.0f, 1.5f, {15, 100 - 53, 106, 100 - 30}},
        {at(0, 10, 20), 1.0f, 2.0f, {18, 100 - 72, 142, 100 - 38}},
        {at(0, -30, 90), 0.0f, 1.0f, {0, 0, 30, 10}}, // cut to the framebuffer
        // The leader's far end down to the left, beyond the box.
        {led(0, 10, 20, 4, 50), 0.0f, 1.0f, {4, 100 - 50, 70, 100 - 20}},
        {led(0, 10, 20, 4, 50), 1.0f, 2.0f, {6, 0, 142, 100 - 38}}, // and cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.label.anchor.x << "," << c.label.anchor.y << " x" << c.ratio);
        EXPECT_EQ(LabelDeviceRect(c.label, c.margin, c.ratio, 200, 100), c.expected);
    }
}

TEST(RegionsWithLabels, CoverWhatChangedAndEveryLabelTheyReachWhole)
{
    constexpr int dw = 400, dh = 300;
    constexpr float margin = 3.0f;
    const auto rect = [&](const BodyLabel& l) { return LabelDeviceRect(l, margin, 1.0f, dw, dh); };
    struct Case {
        const char* what;
        std::vector<ScreenRect> changed;
        std::vector<BodyLabel> before;
        std::vector<BodyLabel> now;
        std::vector<int> redrawn; // labels of `now` inside the regions; the others untouched
    };
    const std::vector<Case> cases = {
        {"nothing changed", {}, {at(0, 10, 10), at(3, 200, 200)}, {at(0, 10, 10), at(3, 200, 200)}, {}},
        {"a label moved", {}, {at(0, 10, 10), at(3, 200, 200)}, {at(0, 10, 10), at(3, 204, 200)}, {3}},
        {"a label gone", {}, {at(0, 10, 10), at(3, 200, 200)}, {at(0, 10, 10)}, {}},
        {"a label came", {}, {at(0, 10, 10)}, {at(0, 10, 10), at(3, 200, 200)}, {3}},
        {"a sphere moved under a label", {{30, 280, 34, 284}}, {at(0, 10, 10)}, {at(0, 10, 10)}, {0}},
        {"a sphere moved far from it", {{300, 20, 310, 30}}, {at(0, 10, 10)}, {at(0, 10, 10)}, {}},
        // The Sun's label touches the Earth's region; Venus's, the Sun's.
        {"a chain of labels", {{50, 240, 55, 245}}, {at(0, 10, 50), at(2, 70, 50), at(5, 300, 200)},
         {at(0, 10, 50), at(2, 70, 50), at(5, 300, 200)}, {0, 2}},
        // The same reached from its far end: the changed region touches only
        // the last label of `now`, which reaches the one before it, and that
        // the first; the earlier labels are reached only once later ones are.
        {"a chain of labels reached from its far end", {{185, 240, 190, 245}},
         {at(1, 10, 50), at(4, 70, 50), at(7, 130, 50), at(9, 300, 200)},
         {at(1, 10, 50), at(4, 70, 50), at(7, 130, 50), at(9, 300, 200)}, {1, 4, 7}},
        // A sphere moved under a leader alone: its label, box and leader, is
        // drawn again whole; and one leader reaching another's box brings it in.
        {"a sphere moved under a leader", {{200, 205, 204, 209}}, {led(4, 230, 60, 199, 98)},
         {led(4, 230, 60, 199, 98)}, {4}},
        {"a leader moved onto another label", {},
         {led(4, 230, 60, 199, 98), at(6, 120, 90)}, {led(4, 230, 60, 150, 98), at(6, 120, 90)}, {4, 6}},
        // Two close spheres merge into one region that spans a label between them.
        {"a label inside merged regions", {{10, 100, 20, 110}, {90, 100, 100, 110}}, {at(4, 30, 180)},
         {at(4, 30, 180)}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ScreenRect> regions = RegionsWithLabels(c.changed, c.before, c.now, margin, 1.0f, dw, dh);
        for (const ScreenRect& r : c.changed)
            EXPECT_TRUE(covered(regions, r.x0, r.y0) && covered(regions, r.x1 - 1, r.y1 - 1));
        for (const BodyLabel& l : c.before) {
            if (std::find(c.now.begin(), c.now.end(), l) == c.now.end()) {
                const ScreenRect r = rect(l);
                EXPECT_TRUE(covered(regions, r.x0, r.y0) && covered(regions, r.x1 - 1, r.y1 - 1))
                    << "where label " << l.body << " was";
            }
        }
        std::vector<int> redrawn;
        for (const BodyLabel& l : c.now) {
            const ScreenRect r = rect(l);
            const bool reached = std::any_of(regions.begin(), regions.end(),
                                             [&](const ScreenRect& g) { return g.intersects(r); });
            if (!reached)
                continue;
            redrawn.push_back(l.body);
            bool whole = true;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x)
                    whole = whole && covered(regions, x, y);
            }
            EXPECT_TRUE(whole) << "label " << l.body << " is drawn again only in part";
        }
        EXPECT_EQ(redrawn, c.redrawn);
        if (c.redrawn.empty() && c.changed.empty() && c.before.size() <= c.now.size()) {
            EXPECT_TRUE(regions.empty());
        }
    }
}

// Small bodies are named at their points after every sphere: a crowd of
// them right beside the planets moves no planet's name, and each takes a
// place the planets' names leave free, or none.
TEST(BodyLabels, PointsAreNamedAfterTheSpheresAndMoveNoneOfTheirNames)
{
    LabelScene scene;
    const std::vector<BodyLabel> planetsAlone = scene.place();
    // Eight points, each just beside a planet, where that planet's name
    // would otherwise prefer to go.
    for (int k = 0; k < kBrightSmallBodyLabels; ++k) {
        TDummyCube* at = scene.s.dcSmallBodyLabel[std::size_t(k)];
        at->Position = scene.s.dc[std::size_t(k + 1)]->Position + glm::vec3(0.2f, 0.2f, 0.0f);
        scene.subjects.push_back({at, kBox});
    }
    scene.subjects.push_back({scene.s.dcSmallBody, kBox}); // left where it is built: on the Sun, in its disc
    const std::vector<BodyLabel> labels = scene.place();

    for (const BodyLabel& planet : planetsAlone)
        EXPECT_EQ(LabelScene::labelOf(labels, planet.body), planet) << "body " << planet.body;
    int pointsNamed = 0;
    for (const BodyLabel& l : labels) {
        if (l.body < BodyCount)
            continue;
        ++pointsNamed;
        for (const BodyLabel& other : labels)
            EXPECT_TRUE(&other == &l || !(l.anchor.x < other.anchor.x + other.size.x && other.anchor.x < l.anchor.x + l.size.x &&
                                          l.anchor.y < other.anchor.y + other.size.y && other.anchor.y < l.anchor.y + l.size.y))
                << l.body << " over " << other.body;
    }
    EXPECT_GE(pointsNamed, kBrightSmallBodyLabels / 2);
    EXPECT_FALSE(LabelScene::labelOf(labels, BodyCount + kBrightSmallBodyLabels)) << "a point in the Sun's disc";
}
