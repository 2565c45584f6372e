#include "ModelState.h"

#include "Bodies.h"
#include "BodyInfo.h"
#include "DeltaT.h"
#include "Moon.h"
#include "SmallBodyCases.h"
#include "SmallBodyIntegration.h"
#include "SmallBodyPoints.h"
#include "SmallBodyOrbit.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace {

struct Started {
    TModelState state;
    Started() { state.Start(); }
};

glm::vec3 holder(const TModelState& state, int body)
{
    return state.Scene().dc[std::size_t(body)]->Position;
}

} // namespace

TEST(ModelState, StartsOnTheStartDateWithOneDayStepsPausedAndNothingSelected)
{
    Started s;
    EXPECT_EQ(s.state.ModelTime(), 51544.0);
    EXPECT_EQ(s.state.TimeStep(), 1.0);
    EXPECT_FALSE(s.state.Playing());
    EXPECT_EQ(s.state.CurrentTheory(), Theory::Model);
    EXPECT_EQ(s.state.SelectedBody(), -1);
    EXPECT_EQ(s.state.Scene().Lines[3]->Nodes.size(), std::size_t(100)) << "orbits traced at start";
    EXPECT_EQ(holder(s.state, EarthBody), glm::vec3(0.0f)) << "planets wait for the first frame";
}

// Each setter, given the value it holds, stays silent; given another, it
// says so once with the new value. Repeating the new value says nothing.
TEST(ModelState, SignalsOnlyARealChange)
{
    struct Case {
        std::string name;
        std::function<QSignalSpy(TModelState&)> spy;
        std::function<void(TModelState&)> same;
        std::function<void(TModelState&)> change;
        QVariant changed;
    };
    const Case cases[] = {
        {"date", [](TModelState& m) { return QSignalSpy(&m, &TModelState::modelTimeChanged); },
         [](TModelState& m) { m.setModelTime(51544.0); }, [](TModelState& m) { m.setModelTime(60000.5); },
         60000.5},
        {"step", [](TModelState& m) { return QSignalSpy(&m, &TModelState::timeStepChanged); },
         [](TModelState& m) { m.setTimeStep(1.0); }, [](TModelState& m) { m.setTimeStep(-3.5); }, -3.5},
        {"step beyond the limit", [](TModelState& m) { return QSignalSpy(&m, &TModelState::timeStepChanged); },
         [](TModelState& m) { m.setTimeStep(1.0); }, [](TModelState& m) { m.setTimeStep(1e6); }, 1000.0},
        {"play", [](TModelState& m) { return QSignalSpy(&m, &TModelState::playingChanged); },
         [](TModelState& m) { m.setPlaying(false); }, [](TModelState& m) { m.setPlaying(true); }, true},
        {"theory", [](TModelState& m) { return QSignalSpy(&m, &TModelState::theoryChanged); },
         [](TModelState& m) { m.setTheory(Theory::Model); }, [](TModelState& m) { m.setTheory(Theory::Accurate); },
         QVariant::fromValue(Theory::Accurate)},
        {"moon", [](TModelState& m) { return QSignalSpy(&m, &TModelState::moonShownChanged); },
         [](TModelState& m) { m.setMoonShown(false); }, [](TModelState& m) { m.setMoonShown(true); }, true},
        {"selection", [](TModelState& m) { return QSignalSpy(&m, &TModelState::selectedBodyChanged); },
         [](TModelState& m) { m.SelectBody(BodyCount); }, [](TModelState& m) { m.SelectBody(EarthBody); },
         EarthBody},
    };
    for (const Case& c : cases) {
        Started s;
        QSignalSpy spy = c.spy(s.state);
        c.same(s.state);
        EXPECT_EQ(spy.count(), 0) << c.name;
        c.change(s.state);
        ASSERT_EQ(spy.count(), 1) << c.name;
        EXPECT_EQ(spy.at(0).at(0), c.changed) << c.name;
        c.change(s.state);
        EXPECT_EQ(spy.count(), 1) << c.name << ": the same change again";
    }
}

// A frame's advance, a step back and a jump take one path: the planets stand
// where the date has them, and a zero step still places them.
TEST(ModelState, AdvanceAndJumpPlaceThePlanetsOfTheNewDate)
{
    Started advanced;
    Started jumped;
    advanced.state.setTimeStep(2.5);
    advanced.state.Advance(1);
    jumped.state.setModelTime(51546.5);
    EXPECT_EQ(advanced.state.ModelTime(), 51546.5);
    for (int k = 0; k < BodyCount; ++k)
        EXPECT_EQ(holder(advanced.state, k), holder(jumped.state, k)) << k;
    HelioPosition p;
    ASSERT_TRUE(BodyPosition(Theory::Model, EarthBody, 51546.5, p));
    EXPECT_EQ(holder(jumped.state, EarthBody), glm::vec3(float(p.X), float(p.Y), float(p.Z)));

    advanced.state.Advance(-1);
    EXPECT_EQ(advanced.state.ModelTime(), 51544.0);

    Started still;
    still.state.setTimeStep(0.0);
    QSignalSpy dates(&still.state, &TModelState::modelTimeChanged);
    QSignalSpy repaints(&still.state, &TModelState::sceneChanged);
    still.state.Advance(1);
    EXPECT_EQ(dates.count(), 0);
    EXPECT_EQ(repaints.count(), 1);
    ASSERT_TRUE(BodyPosition(Theory::Model, EarthBody, 51544.0, p));
    EXPECT_EQ(holder(still.state, EarthBody), glm::vec3(float(p.X), float(p.Y), float(p.Z)));
}

TEST(ModelState, KeepsTheStepWithinAThousandDaysEitherWay)
{
    const struct {
        double asked;
        double kept;
    } cases[] = {{1e6, 1000.0}, {-5000.0, -1000.0}, {1000.0, 1000.0}, {-1000.0, -1000.0}, {0.25, 0.25}, {0.0, 0.0}};
    for (const auto& c : cases) {
        Started s;
        s.state.setTimeStep(c.asked);
        EXPECT_EQ(s.state.TimeStep(), c.kept) << c.asked;
    }
}

TEST(ModelState, AnEventShownMovesPausesAndSelects)
{
    Started s;
    s.state.setPlaying(true);
    QSignalSpy play(&s.state, &TModelState::playingChanged);
    QSignalSpy selected(&s.state, &TModelState::selectedBodyChanged);
    s.state.GoToEvent(60000.25, 5);
    EXPECT_EQ(s.state.ModelTime(), 60000.25);
    EXPECT_FALSE(s.state.Playing());
    EXPECT_EQ(s.state.SelectedBody(), 5);
    EXPECT_EQ(play.count(), 1);
    EXPECT_EQ(selected.count(), 1);

    // The start view's target is the whole system: no body.
    s.state.StartView();
    EXPECT_EQ(s.state.SelectedBody(), -1);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toInt(), -1);
    // A holder is its body as much as its sphere is.
    s.state.setTarget(s.state.Scene().dc[2]);
    EXPECT_EQ(s.state.SelectedBody(), 2);
}

// The Moon and its path are hidden at start-up and shown by the switch. What
// cannot be clicked cannot be looked at; switched off while looked at, the
// camera looks at the Earth it circles.
TEST(ModelState, TheMoonIsShownOnlyWhenSwitchedOn)
{
    Started s;
    const scene::TSolarScene& scene = s.state.Scene();
    EXPECT_FALSE(s.state.MoonShown());
    EXPECT_FALSE(scene.dc[MoonBody]->Visible);
    EXPECT_FALSE(scene.Lines[MoonBody]->Visible);
    s.state.SelectBody(MoonBody);
    EXPECT_EQ(s.state.SelectedBody(), -1);
    // The sizes applied at start-up move nothing before the first frame.
    s.state.setPlanetSizeFactor(1000.0);
    EXPECT_EQ(holder(s.state, EarthBody), glm::vec3(0.0f));

    s.state.setMoonShown(true);
    EXPECT_TRUE(scene.dc[MoonBody]->Visible);
    EXPECT_TRUE(scene.Lines[MoonBody]->Visible);
    EXPECT_EQ(scene.Lines[MoonBody]->Nodes.size(), std::size_t(model::kMoonPathNodes));
    s.state.SelectBody(MoonBody);
    EXPECT_EQ(s.state.SelectedBody(), MoonBody);

    QSignalSpy selected(&s.state, &TModelState::selectedBodyChanged);
    s.state.setMoonShown(false);
    EXPECT_FALSE(scene.dc[MoonBody]->Visible);
    EXPECT_EQ(s.state.SelectedBody(), EarthBody);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), EarthBody);
    // Another body looked at stays looked at.
    s.state.setMoonShown(true);
    s.state.SelectBody(5);
    s.state.setMoonShown(false);
    EXPECT_EQ(s.state.SelectedBody(), 5);
}

// In its true direction from the drawn Earth, at its true distance times
// max(1, |F| / 20), the Moon's sphere clear of the Earth's over a month
// (a perigee among its days) at every planet factor the spheres take, the
// largest and negative ones included.
TEST(ModelState, TheMoonStaysClearOfTheEarthAtEverySizeFactor)
{
    const double factors[] = {0.0, 1.0, 10.0, 20.0, 44.0, 100.0, 1000.0, 1e6, 1e20, 1e41, -30.0, -1000.0, -1e41};
    for (const double F : factors) {
        SCOPED_TRACE(F);
        Started s;
        scene::TSolarScene& scene = s.state.Scene();
        s.state.setMoonShown(true);
        ASSERT_TRUE(model::SetBodySizes(scene, F, 10.0));
        s.state.setPlanetSizeFactor(F);
        const double scale = std::max(1.0, std::fabs(F) / 20.0);
        EXPECT_EQ(s.state.MoonDistanceScale(), scale);
        const double clear = std::fabs(double(scene.glo[EarthBody]->Radius)) + std::fabs(double(scene.glo[MoonBody]->Radius));
        double margin = HUGE_VAL; // the drawn distance less one and a half times the two radii, at its least
        for (double mjd = 61400.0; mjd < 61430.0; mjd += 0.5) {
            s.state.setModelTime(mjd);
            const glm::dvec3 drawn = glm::dvec3(holder(s.state, MoonBody)) - glm::dvec3(holder(s.state, EarthBody));
            const Vector3 km = MoonGeocentricKm(TtFromUt(mjd));
            const glm::dvec3 real = glm::dvec3(km[0], km[1], km[2]) / KmPerAu;
            EXPECT_NEAR(glm::length(drawn) / (glm::length(real) * scale), 1.0, 1e-4) << mjd;
            EXPECT_LT(std::acos(std::min(1.0, glm::dot(glm::normalize(drawn), glm::normalize(real)))), 1e-4) << mjd;
            margin = std::min(margin, glm::length(drawn) - 1.5 * clear);
        }
        EXPECT_GT(margin, 0.0);
    }
}

// The path: one sidereal month of the geocentric Moon around the date, scaled
// as the Moon is, on the Earth's drawn centre, the Moon on it. It is traced
// anew only when the date leaves its month or the factor changes, and not at
// all while hidden; far dates give finite nodes.
TEST(ModelState, TheMoonsPathIsTracedOnlyWhenTheDateLeavesItsMonthOrTheFactorChanges)
{
    Started s;
    const scene::TSolarScene& scene = s.state.Scene();
    const model::MoonPath& path = s.state.MoonPath();
    s.state.setPlanetSizeFactor(1000.0);
    EXPECT_EQ(path.Builds(), 0) << "hidden, it waits";
    s.state.setMoonShown(true);
    ASSERT_EQ(path.Builds(), 1);
    EXPECT_DOUBLE_EQ(path.FirstMjd(), 51544.0 - model::kSiderealMonthDays / 2);
    EXPECT_DOUBLE_EQ(path.LastMjd(), 51544.0 + model::kSiderealMonthDays / 2);

    const auto nearestNode = [&] {
        const glm::vec3 moon = holder(s.state, MoonBody) - scene.Lines[MoonBody]->Position;
        float nearest = HUGE_VALF;
        for (const scene::TLinesNode& node : scene.Lines[MoonBody]->Nodes)
            nearest = std::min(nearest, glm::length(node.Position - moon));
        return nearest;
    };
    // A node every 0.23 days: the Moon is within half a node's step of one.
    const float halfStep = 0.5f * float(50 * 2 * 3.15 * 0.0027 / model::kMoonPathNodes);
    for (int day = 0; day < 13; ++day) {
        s.state.Advance(1);
        EXPECT_EQ(scene.Lines[MoonBody]->Position, holder(s.state, EarthBody));
        EXPECT_LT(nearestNode(), halfStep) << day;
    }
    EXPECT_EQ(path.Builds(), 1);
    s.state.Advance(1); // 14 days on: out of the month
    EXPECT_EQ(path.Builds(), 2);
    EXPECT_DOUBLE_EQ(path.FirstMjd(), 51558.0 - model::kSiderealMonthDays / 2);
    EXPECT_LT(nearestNode(), halfStep);

    const glm::vec3 first = scene.Lines[MoonBody]->Nodes.front().Position;
    s.state.setPlanetSizeFactor(1000.0);
    EXPECT_EQ(path.Builds(), 2);
    s.state.setPlanetSizeFactor(-2000.0);
    EXPECT_EQ(path.Builds(), 3);
    EXPECT_NEAR(glm::length(scene.Lines[MoonBody]->Nodes.front().Position) / glm::length(first), 2.0f, 1e-5f);

    s.state.setMoonShown(false);
    s.state.setModelTime(60000.0);
    EXPECT_EQ(path.Builds(), 3);
    s.state.setMoonShown(true);
    EXPECT_EQ(path.Builds(), 4);

    for (const double mjd : {-1e12, 1e12}) {
        s.state.setModelTime(mjd);
        const glm::vec3 moon = holder(s.state, MoonBody);
        EXPECT_TRUE(std::isfinite(moon.x) && std::isfinite(moon.y) && std::isfinite(moon.z)) << mjd;
        for (const scene::TLinesNode& node : scene.Lines[MoonBody]->Nodes)
            ASSERT_TRUE(std::isfinite(glm::length(node.Position))) << mjd;
    }
}

// Going to an event of the Moon's switches it on before looking at it.
TEST(ModelState, AnEventOfTheMoonShowsTheMoon)
{
    Started s;
    QSignalSpy shown(&s.state, &TModelState::moonShownChanged);
    s.state.GoToEvent(61400.25, MoonBody);
    EXPECT_TRUE(s.state.MoonShown());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(s.state.SelectedBody(), MoonBody);
    EXPECT_EQ(s.state.ModelTime(), 61400.25);
}

// A body named by the user is looked at as a click on it would look at it,
// the date, the step and the play switch left alone; the hidden Moon, which
// no click can reach, is switched on to be looked at.
TEST(ModelState, ANamedBodyIsSelectedAndAHiddenMoonShownForIt)
{
    Started s;
    s.state.setPlaying(true);
    QSignalSpy selected(&s.state, &TModelState::selectedBodyChanged);
    s.state.SelectNamedBody(9);
    EXPECT_EQ(s.state.SelectedBody(), 9);
    EXPECT_EQ(s.state.Scene().GLCamera1->TargetObject, s.state.Scene().glo[9]);
    EXPECT_TRUE(s.state.Playing());
    EXPECT_EQ(s.state.ModelTime(), model::kStartModelTime);
    EXPECT_FALSE(s.state.MoonShown());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 9);

    QSignalSpy shown(&s.state, &TModelState::moonShownChanged);
    s.state.SelectNamedBody(MoonBody);
    EXPECT_TRUE(s.state.MoonShown());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(s.state.SelectedBody(), MoonBody);

    // A number outside the table changes nothing.
    s.state.SelectNamedBody(BodyCount);
    s.state.SelectNamedBody(-1);
    EXPECT_EQ(s.state.SelectedBody(), MoonBody);
    EXPECT_EQ(selected.count(), 2);
}

namespace {

// Three bodies of JPL's Small-Body Database (epoch MJD 59800 TT): e, q, i,
// node, perihelion, mean anomaly.
std::vector<SmallBodyElements> threeAsteroids()
{
    const auto body = [](const char* name, int number, double e, double q, double i, double om, double w,
                         double ma) {
        SmallBodyElements el;
        el.name = name;
        el.number = number;
        el.kind = SmallBodyClass::MainBelt;
        el.epochMjd = 59800.0;
        el.e = e;
        el.q = q;
        el.iDeg = i;
        el.nodeDeg = om;
        el.periDeg = w;
        el.meanAnomalyDeg = ma;
        return el;
    };
    return {body("Ceres", 1, .0786357569, 2.5490638620, 10.586795122, 80.266436112, 73.531625226, 334.32716990),
            body("Pallas", 2, .2299864460, 2.1325243098, 34.927141267, 172.91790479, 310.84262415, 315.09111217),
            body("Vesta", 4, .0884018937, 2.1531830582, 7.1407828346, 103.80080974, 151.25777983, 61.192299004)};
}

} // namespace

// With "Точные положения" the selected body alone moves along its integrated
// path; every other body, and that one under the model or outside the
// integration's years, stays on its two-body orbit.
TEST(ModelState, OnlyTheSelectedSmallBodyIsIntegratedAndOnlyWithAccuratePositions)
{
    Started s;
    s.state.AddSmallBodies(threeAsteroids());
    s.state.setSmallBodiesShown(true);
    const SmallBodyCatalog& catalog = s.state.SmallBodies();
    // The entries of `integrated` (a set of indices) are the integration's,
    // the others two-body.
    const auto check = [&](std::vector<int> integrated, const char* what) {
        const double tt = TtFromUt(s.state.ModelTime());
        const std::vector<float>& xyz = s.state.SmallBodyPositions();
        ASSERT_EQ(xyz.size(), 3 * catalog.Size()) << what;
        for (std::size_t i = 0; i < catalog.Size(); ++i) {
            const bool isIntegrated = std::find(integrated.begin(), integrated.end(), int(i)) != integrated.end();
            std::array<double, 3> expected = TwoBodyPosition(catalog.Orbit(i), tt);
            if (isIntegrated) {
                StateVector state;
                ASSERT_TRUE(IntegratedState(catalog.Elements(i), tt, state)) << what;
                expected = state.r;
                EXPECT_LT(std::hypot(s.state.SelectedSmallBodyPlace().r[0] - expected[0],
                                     s.state.SelectedSmallBodyPlace().r[1] - expected[1],
                                     s.state.SelectedSmallBodyPlace().r[2] - expected[2]),
                          1e-9)
                    << what;
            }
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(xyz[3 * i + k], expected[k], 1e-6) << what << ": body " << i;
        }
        EXPECT_EQ(s.state.SelectedSmallBodyIntegrated(), !integrated.empty()) << what;
    };

    const double in2040 = 66154.0; // 2040-01-01
    const double in3500 = 51544.0 + 1500.0 * 365.25;
    s.state.setModelTime(in2040);
    check({}, "none selected");
    s.state.SelectSmallBody(0);
    check({}, "the model's positions");
    EXPECT_TRUE(std::isfinite(s.state.SelectedSmallBodyPlace().r[0]));

    s.state.setTheory(Theory::Accurate);
    check({0}, "accurate, 2040");
    // Integration from the epoch differs from two-body motion by far more
    // than the tolerance above, so the cases tell them apart.
    StateVector integrated;
    ASSERT_TRUE(IntegratedState(catalog.Elements(0), TtFromUt(in2040), integrated));
    const auto twoBody = TwoBodyPosition(catalog.Orbit(0), TtFromUt(in2040));
    EXPECT_GT(std::hypot(integrated.r[0] - twoBody[0], integrated.r[1] - twoBody[1], integrated.r[2] - twoBody[2]),
              1e-3);

    s.state.setModelTime(in3500);
    check({}, "accurate, 3500 AD");
    s.state.setModelTime(40000.0);
    check({0}, "accurate, 1968, before the epoch");
    s.state.SelectSmallBody(2);
    check({2}, "accurate, another body selected");

    // New elements for the selected body: its path is made anew from them.
    std::vector<SmallBodyElements> newer = threeAsteroids();
    newer[2].meanAnomalyDeg += 10.0;
    s.state.AddSmallBodies({newer[2]});
    check({2}, "accurate, the selected body's elements replaced");

    s.state.setTheory(Theory::Model);
    check({}, "the model's positions again");
}

// The points the view draws for the small bodies: coloured by class as the
// catalogue grows, placed at the model date whenever they are shown, never
// left where an earlier date had them, and hidden with the switch.
TEST(ModelState, TheSmallBodiesPointsFollowTheCatalogueTheSwitchAndTheDate)
{
    const auto body = [](SmallBodyClass kind, int number, double q, double e) {
        SmallBodyElements b;
        b.kind = kind;
        b.number = number;
        b.epochMjd = 59800.0;
        b.q = q;
        b.e = e;
        b.iDeg = 10.0;
        b.nodeDeg = 80.0;
        b.periDeg = 73.0;
        b.meanAnomalyDeg = 30.0 * number;
        return b;
    };
    const auto rgb = [](SmallBodyClass kind) {
        const auto& c = model::SmallBodyLookOf(kind).rgb;
        return std::vector<std::uint8_t>(c.begin(), c.end());
    };
    Started s;
    const scene::TPoints& points = *s.state.Scene().SmallBodies;
    s.state.AddSmallBodies({body(SmallBodyClass::MainBelt, 1, 2.55, 0.079), body(SmallBodyClass::Trojan, 2, 4.9, 0.1)});
    std::vector<std::uint8_t> colours = rgb(SmallBodyClass::MainBelt);
    for (const std::uint8_t c : rgb(SmallBodyClass::Trojan))
        colours.push_back(c);
    EXPECT_EQ(points.Colors, colours);
    EXPECT_FALSE(points.Visible);

    s.state.setSmallBodiesShown(true);
    EXPECT_TRUE(points.Visible);
    ASSERT_EQ(points.Positions.size(), 6u);
    EXPECT_EQ(points.Positions, s.state.SmallBodyPositions());
    const std::vector<float> first = points.Positions;
    s.state.Advance();
    EXPECT_NE(points.Positions, first);
    EXPECT_EQ(points.Positions, s.state.SmallBodyPositions());

    s.state.setSmallBodiesShown(false);
    EXPECT_FALSE(points.Visible);
    s.state.setModelTime(s.state.ModelTime() + 400.0);
    s.state.setSmallBodiesShown(true);
    std::vector<float> now;
    s.state.SmallBodies().Positions(TtFromUt(s.state.ModelTime()), now);
    EXPECT_EQ(points.Positions, now) << "shown again, at the date the model has now";

    s.state.AddSmallBodies({body(SmallBodyClass::Comet, 3, 0.6, 0.97)});
    for (const std::uint8_t c : rgb(SmallBodyClass::Comet))
        colours.push_back(c);
    EXPECT_EQ(points.Colors, colours);
    EXPECT_EQ(points.Count(), 3u);
}

namespace {

// Three small bodies made by hand: a main-belt ellipse (Ceres's elements of
// MJD 59800), an unnumbered hyperbolic comet and a parabolic one.
std::vector<SmallBodyElements> threeSmallBodies()
{
    const SmallBodyElements ceres = JplCeres();
    SmallBodyElements hyperbola = ceres;
    hyperbola.name.clear();
    hyperbola.number = 0;
    hyperbola.designation = "C/2099 X1";
    hyperbola.kind = SmallBodyClass::Comet;
    hyperbola.q = 1.2;
    hyperbola.e = 1.05;
    hyperbola.meanAnomalyDeg = SmallBodyElements::kNone;
    hyperbola.perihelionMjd = 51600;
    SmallBodyElements parabola = hyperbola;
    parabola.designation = "C/2099 X2";
    parabola.e = 1.0;
    return {ceres, hyperbola, parabola};
}

struct WithSmallBodies : Started {
    WithSmallBodies() { state.AddSmallBodies(threeSmallBodies()); }
    const glm::vec3 smallBodyAt(int index) const
    {
        const float* p = state.SmallBodyPositions().data() + 3 * index;
        return {p[0], p[1], p[2]};
    }
};

} // namespace

// Points off or on, a selected small body is the camera's target, follows
// its body as the date moves and leaves no body of the table selected.
TEST(ModelState, ASelectedSmallBodyIsLookedAtAndFollowedPointsShownOrNot)
{
    WithSmallBodies s;
    s.state.SelectBody(EarthBody);
    QSignalSpy planet(&s.state, &TModelState::selectedBodyChanged);
    QSignalSpy small(&s.state, &TModelState::selectedSmallBodyChanged);
    ASSERT_FALSE(s.state.SmallBodiesShown());
    s.state.SelectSmallBody(0);
    const auto& scene = s.state.Scene();
    EXPECT_EQ(scene.GLCamera1->TargetObject, scene.dcSmallBody);
    EXPECT_EQ(s.state.SelectedSmallBody(), 0);
    EXPECT_EQ(s.state.SelectedBody(), -1);
    EXPECT_FALSE(s.state.SmallBodiesShown()) << "a click or a command selects; only a name asks for the points";
    ASSERT_EQ(small.count(), 1);
    EXPECT_EQ(small.at(0).at(0).toInt(), 0);
    ASSERT_EQ(planet.count(), 1);
    EXPECT_EQ(planet.at(0).at(0).toInt(), -1);
    EXPECT_EQ(scene.dcSmallBody->Position, s.smallBodyAt(0));
    EXPECT_NEAR(glm::length(scene.dcSmallBody->Position), 2.77f, 0.25f) << "Ceres, AU from the Sun";

    const glm::vec3 before = scene.dcSmallBody->Position;
    s.state.setModelTime(model::kStartModelTime + 100);
    EXPECT_EQ(scene.dcSmallBody->Position, s.smallBodyAt(0));
    EXPECT_GT(glm::distance(before, scene.dcSmallBody->Position), 0.5f) << "a hundred days along its orbit";

    // Again the same, or one outside the catalogue: nothing changes.
    for (const int index : {0, 3, -1})
        s.state.SelectSmallBody(index);
    EXPECT_EQ(small.count(), 1);
    EXPECT_EQ(s.state.SelectedSmallBody(), 0);

    // Another one moves the target and says so once.
    s.state.SelectSmallBody(1);
    EXPECT_EQ(s.state.SelectedSmallBody(), 1);
    EXPECT_EQ(scene.dcSmallBody->Position, s.smallBodyAt(1));
    EXPECT_EQ(small.count(), 2);
    EXPECT_EQ(planet.count(), 1);
}

// Whatever else becomes the target ends the small body's selection, with one
// signal, and hides its orbit; what changes no target leaves it alone.
TEST(ModelState, AnyOtherTargetEndsTheSmallBodySelection)
{
    const struct {
        const char* what;
        std::function<void(TModelState&)> act;
        bool ends;
    } cases[] = {
        {"a planet picked", [](TModelState& m) { m.SelectBody(4); }, true},
        {"a planet named", [](TModelState& m) { m.SelectNamedBody(MoonBody); }, true},
        {"an event shown", [](TModelState& m) { m.GoToEvent(52000, 5); }, true},
        {"the start view", [](TModelState& m) { m.StartView(); }, true},
        {"the grid picked", [](TModelState& m) { m.setTarget(m.Scene().XYZGrid1); }, true},
        {"a body outside the table", [](TModelState& m) { m.SelectBody(BodyCount); }, false},
        {"the hidden Moon picked", [](TModelState& m) { m.SelectBody(MoonBody); }, false},
        {"the points switched off", [](TModelState& m) { m.setSmallBodiesShown(false); }, false},
        {"another date", [](TModelState& m) { m.setModelTime(60000); }, false},
    };
    for (const auto& c : cases) {
        WithSmallBodies s;
        s.state.SelectSmallBody(2);
        QSignalSpy small(&s.state, &TModelState::selectedSmallBodyChanged);
        c.act(s.state);
        const auto& scene = s.state.Scene();
        if (c.ends) {
            ASSERT_EQ(small.count(), 1) << c.what;
            EXPECT_EQ(small.at(0).at(0).toInt(), -1) << c.what;
            EXPECT_EQ(s.state.SelectedSmallBody(), -1) << c.what;
            EXPECT_NE(scene.GLCamera1->TargetObject, scene.dcSmallBody) << c.what;
            EXPECT_FALSE(scene.LinesSmallBody->Visible) << c.what;
        } else {
            EXPECT_EQ(small.count(), 0) << c.what;
            EXPECT_EQ(s.state.SelectedSmallBody(), 2) << c.what;
            EXPECT_EQ(scene.GLCamera1->TargetObject, scene.dcSmallBody) << c.what;
            EXPECT_TRUE(scene.LinesSmallBody->Visible) << c.what;
        }
    }
}

// The selected body's orbit is traced when it is selected or takes new
// elements, in its class's colour, and stays as traced while the date moves.
TEST(ModelState, TheSelectedSmallBodysOrbitIsTracedOnSelectionAndNewElementsOnly)
{
    WithSmallBodies s;
    const scene::TLines& orbit = *s.state.Scene().LinesSmallBody;
    s.state.SelectSmallBody(0);
    ASSERT_TRUE(orbit.Visible);
    ASSERT_GE(orbit.Nodes.size(), 2u);
    EXPECT_EQ(orbit.LineColor, model::SmallBodyClassColour(SmallBodyClass::MainBelt));
    const auto traced = orbit.Nodes;
    s.state.setModelTime(model::kStartModelTime + 400);
    EXPECT_EQ(orbit.Nodes.size(), traced.size());
    EXPECT_TRUE(std::equal(traced.begin(), traced.end(), orbit.Nodes.begin(),
                           [](const auto& a, const auto& b) { return a.Position == b.Position; }));

    // Ceres again with a larger orbit: the same body, retraced at once.
    auto newer = threeSmallBodies();
    newer.resize(1);
    newer[0].q = 3.0;
    s.state.AddSmallBodies(std::move(newer));
    EXPECT_EQ(s.state.SelectedSmallBody(), 0);
    // Traced from the aphelion round through the perihelion, in the middle.
    const double e = 0.07863575691875528;
    EXPECT_NEAR(glm::length(orbit.Nodes[orbit.Nodes.size() / 2].Position), 3.0f, 1e-4f);
    EXPECT_NEAR(glm::length(orbit.Nodes.front().Position), 3.0 * (1 + e) / (1 - e), 1e-4);
    EXPECT_EQ(orbit.Nodes.front().Position, orbit.Nodes.back().Position) << "closed";

    s.state.SelectSmallBody(1);
    EXPECT_EQ(orbit.LineColor, model::SmallBodyClassColour(SmallBodyClass::Comet));
}

// With "Точные положения" the selected body moves along its integration and
// its drawn orbit is the osculating one of the date, retraced as the date
// goes, so that the body stays on its line decades from its elements' epoch;
// under the model it is the file's orbit again.
TEST(ModelState, AnIntegratedSmallBodyStaysOnItsDrawnOrbit)
{
    WithSmallBodies s;
    const scene::TLines& orbit = *s.state.Scene().LinesSmallBody;
    // AU from the body's place to the nearest segment of a polyline.
    const auto offLine = [&s](const scene::TLines& lines) {
        const auto& r = s.state.SelectedSmallBodyPlace().r;
        const glm::dvec3 p(r[0], r[1], r[2]);
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t k = 1; k < lines.Nodes.size(); ++k) {
            const glm::dvec3 a(lines.Nodes[k - 1].Position);
            const glm::dvec3 b(lines.Nodes[k].Position);
            const double t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0, 1.0);
            nearest = std::min(nearest, glm::length(p - (a + t * (b - a))));
        }
        return nearest;
    };
    const double in2060 = 73459.0; // 2060-01-01
    s.state.setModelTime(in2060);
    s.state.setTheory(Theory::Accurate);
    s.state.SelectSmallBody(0);
    ASSERT_TRUE(s.state.SelectedSmallBodyIntegrated());
    EXPECT_LT(offLine(orbit), 1e-4);
    // The file's orbit, as drawn before, leaves the body off its line: most
    // of the drift is along the orbit, but some 0.003 AU of it across.
    scene::TLines fileOrbit("file's orbit");
    const auto& r = s.state.SelectedSmallBodyPlace().r;
    model::TraceSmallBodyOrbit(fileOrbit, s.state.SmallBodies().Orbit(0), std::hypot(r[0], r[1], r[2]));
    EXPECT_GT(offLine(fileOrbit), 1e-3);

    // A day on, the same line; a year on, a line of that date.
    const auto traced = orbit.Nodes;
    s.state.setModelTime(in2060 + 1);
    EXPECT_EQ(orbit.Nodes.size(), traced.size());
    EXPECT_EQ(orbit.Nodes.front().Position, traced.front().Position);
    EXPECT_LT(offLine(orbit), 1e-4);
    s.state.setModelTime(in2060 + 365);
    EXPECT_NE(orbit.Nodes.front().Position, traced.front().Position);
    EXPECT_LT(offLine(orbit), 1e-4);

    s.state.setTheory(Theory::Model);
    ASSERT_FALSE(s.state.SelectedSmallBodyIntegrated());
    model::TraceSmallBodyOrbit(fileOrbit, s.state.SmallBodies().Orbit(0), std::hypot(r[0], r[1], r[2]));
    EXPECT_EQ(orbit.Nodes.size(), fileOrbit.Nodes.size());
    EXPECT_LT(offLine(orbit), 1e-4);
}

TEST(ModelState, ANamedSmallBodyIsSelectedWithThePointsSwitchedOn)
{
    WithSmallBodies s;
    QSignalSpy shown(&s.state, &TModelState::smallBodiesShownChanged);
    s.state.SelectNamedSmallBody(1);
    EXPECT_TRUE(s.state.SmallBodiesShown());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(s.state.SelectedSmallBody(), 1);
    s.state.SelectNamedSmallBody(7);
    EXPECT_EQ(s.state.SelectedSmallBody(), 1) << "an index outside the catalogue changes nothing";
}
