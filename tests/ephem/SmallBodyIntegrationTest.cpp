// The integration of small bodies among the planets: its force model and
// integrator checked against two-body motion and against itself run
// backwards, its path object against fresh integrations, and its positions
// of Ceres and Vesta against JPL's integrated ephemeris.

#include "SmallBodyData.h"
#include "SmallBodyIntegration.h"
#include "SmallBodyPick.h"
#include "Theories.h"
#include "TwoBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double Deg = std::numbers::pi / 180.0;
constexpr double Year = 365.25;
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
using Vec = std::array<double, 3>;

// The kstars-data export of JPL's Small-Body Database (asteroids.dat, JPL's
// query JSON), epoch MJD 59800 = 2022-08-09 TT: e, q, i, om, w, ma.
SmallBodyElements jplElements(const char* name, double e, double q, double i, double om, double w, double ma)
{
    SmallBodyElements el;
    el.name = name;
    el.kind = SmallBodyClass::MainBelt;
    el.epochMjd = 59800.0;
    el.e = e;
    el.q = q;
    el.iDeg = i;
    el.nodeDeg = om;
    el.periDeg = w;
    el.meanAnomalyDeg = ma;
    return el;
}

const SmallBodyElements Ceres = jplElements("Ceres", .07863575691875528, 2.549063861972717, 10.58679512153367,
                                            80.2664361119415, 73.53162522557164, 334.3271698971151);
const SmallBodyElements Vesta = jplElements("Vesta", .08840189374260063, 2.153183058247678, 7.140782834645754,
                                            103.800809741353, 151.2577798334132, 61.19229900418838);
const SmallBodyElements Pallas = jplElements("Pallas", .229986445975499, 2.132524309770064, 34.92714126736759,
                                             172.9179047880803, 310.8426241527283, 315.0911121671828);

double distance(const Vec& a, const Vec& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The angle between two directions, degrees.
double angleDeg(const Vec& a, const Vec& b)
{
    const double cross = std::hypot(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(cross, dot) / Deg;
}

// Horizons' equatorial ICRF vectors turned to its ecliptic of J2000, which
// it tilts from the ICRF equator by the same 84381.448" as eraPlan94's.
Vec fromEquator(const Vec& v)
{
    return EquatorToEclipticJ2000(v);
}

TEST(SmallBodyIntegration, WithoutPlanetsFollowsTheTwoBodyOrbitForYears)
{
    SmallBodyElements eccentric = Ceres;
    eccentric.name = "eccentric";
    eccentric.e = 0.7;
    eccentric.q = 0.6;
    for (const SmallBodyElements& el : {Ceres, Pallas, eccentric}) {
        for (const double years : {-12.0, -3.3, 0.5, 4.0, 12.0}) {
            const double mjd = el.epochMjd + years * Year;
            StateVector integrated;
            StateVector twoBody;
            ASSERT_TRUE(IntegratedState(el, mjd, integrated, Perturbers::None)) << el.name << " " << years;
            ASSERT_TRUE(TwoBodyState(el, mjd, twoBody));
            EXPECT_LT(distance(integrated.r, twoBody.r), 1e-9) << el.name << " " << years << " years";
            EXPECT_LT(distance(integrated.v, twoBody.v), 1e-11) << el.name << " " << years << " years";
        }
    }
}

TEST(SmallBodyIntegration, ForwardThenBackReturnsToTheStart)
{
    for (const SmallBodyElements& el : {Ceres, Pallas}) {
        StateVector start;
        ASSERT_TRUE(TwoBodyState(el, el.epochMjd, start));
        StateVector s = start;
        ASSERT_TRUE(IntegrateState(s, el.epochMjd, el.epochMjd + 40.0 * Year));
        EXPECT_GT(distance(s.r, start.r), 0.1);
        ASSERT_TRUE(IntegrateState(s, el.epochMjd + 40.0 * Year, el.epochMjd));
        EXPECT_LT(distance(s.r, start.r), 1e-9) << el.name;
        EXPECT_LT(distance(s.v, start.v), 1e-11) << el.name;
    }
}

// Far beyond the planets the heliocentric frame is pulled towards them (the
// Sun falls towards Jupiter), so a distant body seems pushed away from them:
// beside the pull of the Sun and planets' whole mass, there remains minus
// the Sun's acceleration, the indirect term, and nearly nothing else.
TEST(SmallBodyIntegration, FarAwayTheIndirectTermIsWhatRemains)
{
    const double mjd = 60000.0;
    const Vec r{700.0, -400.0, 300.0};
    Vec a{};
    ASSERT_TRUE(SmallBodyAcceleration(r, mjd, Perturbers::Planets, a));
    double gm = kSunGm;
    Vec sunAcceleration{};
    for (int planet = 1; planet <= 8; ++planet) {
        HelioPosition p;
        ASSERT_TRUE(TheoryPosition(planet, mjd, p));
        const double d = std::hypot(p.X, p.Y, p.Z);
        const Vec rp{p.X, p.Y, p.Z};
        for (int k = 0; k < 3; ++k) {
            sunAcceleration[k] += PlanetGm(planet) * rp[k] / (d * d * d);
        }
        gm += PlanetGm(planet);
    }
    const double d = std::hypot(r[0], r[1], r[2]);
    Vec rest{};
    for (int k = 0; k < 3; ++k) {
        rest[k] = a[k] + gm * r[k] / (d * d * d);
    }
    const Vec expected{-sunAcceleration[0], -sunAcceleration[1], -sunAcceleration[2]};
    EXPECT_LT(distance(rest, expected), 0.01 * std::hypot(expected[0], expected[1], expected[2]));
}

TEST(SmallBodyIntegration, PlanetMassesAreDe430s)
{
    // Sun/planet mass ratios of DE430 with the Sun's GM k^2: Jupiter's
    // 1047.3486, the Earth-Moon system's 328900.56.
    EXPECT_NEAR(kSunGm / PlanetGm(5), 1047.3486, 0.001);
    EXPECT_NEAR(kSunGm / PlanetGm(3), 328900.56, 0.01);
    EXPECT_EQ(PlanetGm(0), 0.0);
    EXPECT_EQ(PlanetGm(9), 0.0);
}

// Heliocentric ecliptic J2000 positions from JPL's Horizons (DE431/DE441 with
// its 16 largest asteroids as perturbers), TDB, as quoted in public files:
// - astroquery's test data, astroquery/jplhorizons/tests/data/ceres_vectors.txt
//   (Ceres at 2000-01-01 0h, ecliptic vector; and, in its header, the
//   equatorial ICRF state at the JPL#34 epoch 1995-01-14 0h) and
//   ceres_vectors_range.txt (Ceres at 2022-06-10 and 2022-07-10 0h, ecliptic;
//   the equatorial state at the JPL#48 epoch 2020-01-01 0h);
// - Skyfield's example script of Kepler orbits (Vesta at 2025-04-21 12h,
//   "Sun (body center) [500@10] -> 4 Vesta", equatorial ICRF);
// - Horizons' osculating elements of Ceres at 2006-Nov-22.0 TDB (JD
//   2454061.5, "IAU76/J2000 helio. ecliptic osc. elements", solution of
//   2020-May-20), whose position at their own epoch is exact.
struct Reference {
    const SmallBodyElements* body;
    const char* date;
    double mjd;       // TDB, taken as TT (they differ by under 2 ms)
    Vec r;            // AU
    bool equatorial;  // given in the ICRF equator, turned to the ecliptic here
};
Vec atOwnEpoch(const SmallBodyElements& elements)
{
    StateVector state;
    EXPECT_TRUE(TwoBodyState(elements, elements.epochMjd, state));
    return state.r;
}

SmallBodyElements horizonsCeres2006()
{
    SmallBodyElements el = jplElements("Ceres", .07985681703215082, 2.544823927206557, 10.58670363476912,
                                       80.40822338295483, 73.18422155550952, 185.9804488570544);
    el.epochMjd = 54061.0;
    return el;
}

const std::vector<Reference>& references()
{
    static const std::vector<Reference> refs = {
        {&Ceres, "1995-01-14", 49731.0, {-1.595314070299652, 1.679592434318194, 1.115015709161572}, true},
        {&Ceres, "2000-01-01", 51544.0, {-2.377530254715913, 8.007773098011088e-01, 4.628376171505864e-01}, false},
        {&Ceres, "2006-11-22", 54061.0, atOwnEpoch(horizonsCeres2006()), false},
        {&Ceres, "2020-01-01", 58849.0, {1.007608869613381, -2.390064275223502, -1.332124522752402}, true},
        {&Ceres, "2022-06-10", 59740.0, {-8.354726583796999e-01, 2.455132459520164, 2.314862198331841e-01}, false},
        {&Ceres, "2022-07-10", 59770.0, {-1.128387470845915, 2.311682815778683, 2.809145935195726e-01}, false},
        {&Vesta, "2025-04-21.5", 60786.5, {-1.703174722970520, -1.333843040283118, -3.086709149679688e-01}, true},
    };
    return refs;
}

TEST(SmallBodyIntegration, AgreesWithJplWithinAHundredthOfADegree)
{
    for (const Reference& ref : references()) {
        const Vec truth = ref.equatorial ? fromEquator(ref.r) : ref.r;
        StateVector integrated;
        StateVector twoBody;
        ASSERT_TRUE(IntegratedState(*ref.body, ref.mjd, integrated));
        ASSERT_TRUE(TwoBodyState(*ref.body, ref.mjd, twoBody));
        const double integratedDeg = angleDeg(integrated.r, truth);
        const double twoBodyDeg = angleDeg(twoBody.r, truth);
        std::printf("%-6s %-12s integrated %8.5f°  two-body %8.5f°\n", ref.body->name.c_str(), ref.date,
                    integratedDeg, twoBodyDeg);
        EXPECT_LT(integratedDeg, 0.01) << ref.body->name << " " << ref.date;
        EXPECT_LT(distance(integrated.r, truth), 1e-4) << ref.body->name << " " << ref.date;
    }
}

// Two-body motion from the same elements drifts off by tenths of a degree in
// a few decades; the integration is what brings the dates above within 0.01°.
TEST(SmallBodyIntegration, TwoBodyMotionDriftsWhereTheIntegrationHolds)
{
    const Reference& old = references().front(); // Ceres, 27.6 years before the epoch
    StateVector twoBody;
    ASSERT_TRUE(TwoBodyState(*old.body, old.mjd, twoBody));
    EXPECT_GT(angleDeg(twoBody.r, fromEquator(old.r)), 0.1);
}

TEST(SmallBodyTrajectory, MatchesAFreshIntegrationInEitherDirectionAndAnyOrder)
{
    SmallBodyTrajectory path(Ceres);
    ASSERT_TRUE(path.valid());
    EXPECT_EQ(path.firstMjd(), Ceres.epochMjd);
    EXPECT_EQ(path.lastMjd(), Ceres.epochMjd);
    for (const double mjd : {59800.0, 59801.3, 62000.7, 59950.25, 55000.5, 61000.0, 40000.125, 59799.9}) {
        StateVector fromPath;
        StateVector fresh;
        ASSERT_TRUE(path.stateAt(mjd, fromPath)) << mjd;
        ASSERT_TRUE(IntegratedState(Ceres, mjd, fresh)) << mjd;
        EXPECT_LT(distance(fromPath.r, fresh.r), 1e-9) << mjd;
        EXPECT_LT(distance(fromPath.v, fresh.v), 1e-11) << mjd;
    }
    // It reached a year past the furthest instants asked, and kept steps of
    // days, not of minutes.
    EXPECT_NEAR(path.lastMjd(), 62000.7 + Year, 1e-6);
    EXPECT_NEAR(path.firstMjd(), 40000.125 - Year, 1e-6);
    EXPECT_LT(path.nodeCount(), (path.lastMjd() - path.firstMjd()) / 2.0);
}

TEST(SmallBodyIntegration, RefusesWhatItCannotIntegrate)
{
    const double first = IntegrationFirstMjd();
    const double last = IntegrationLastMjd();
    // J2000.0 less and plus 1000 Julian years.
    EXPECT_EQ(first, 51544.5 - 365250.0);
    EXPECT_EQ(last, 51544.5 + 365250.0);

    SmallBodyElements earlyEpoch = Ceres;
    earlyEpoch.epochMjd = first - 1.0;
    SmallBodyElements noOrbit = Ceres;
    noOrbit.q = 0.0;
    SmallBodyElements noAngle = Ceres;
    noAngle.nodeDeg = Nan;
    SmallBodyElements negativeE = Ceres;
    negativeE.e = -0.1;

    struct Case {
        const char* what;
        SmallBodyElements elements;
        double mjd;
    };
    const Case cases[] = {
        {"an instant before 1000 AD", Ceres, first - 1.0},
        {"an instant after 3000 AD", Ceres, last + 1.0},
        {"an instant that is not a number", Ceres, Nan},
        {"an epoch before 1000 AD", earlyEpoch, 59800.0},
        {"a perihelion distance of 0", noOrbit, 59800.0},
        {"a missing node", noAngle, 59800.0},
        {"a negative eccentricity", negativeE, 59800.0},
    };
    for (const Case& c : cases) {
        StateVector out{{7.0, 7.0, 7.0}, {7.0, 7.0, 7.0}};
        EXPECT_FALSE(IntegratedState(c.elements, c.mjd, out)) << c.what;
        EXPECT_EQ(out.r[0], 7.0) << c.what;
        SmallBodyTrajectory path(c.elements);
        EXPECT_FALSE(path.valid() && path.stateAt(c.mjd, out)) << c.what;
        EXPECT_EQ(out.r[0], 7.0) << c.what;
    }
    // Inside the span the ends themselves are reached.
    StateVector s;
    SmallBodyTrajectory path(Ceres);
    EXPECT_TRUE(path.valid());
    StateVector start;
    ASSERT_TRUE(TwoBodyState(Ceres, Ceres.epochMjd, start));
    s = start;
    EXPECT_FALSE(IntegrateState(s, Ceres.epochMjd, last + 1.0));
    EXPECT_EQ(s.r, start.r);
}

// The drift table: two-body against integrated motion, and both against
// JPL, from the same elements. A sweep of some seconds, so not in the suite:
//   small_body_integration_tests --gtest_also_run_disabled_tests --gtest_filter='*Drift*'
TEST(SmallBodyIntegration, DISABLED_PrintsTheDriftTable)
{
    std::printf("body    year   two-body vs integrated: helio °  geo °\n");
    for (const SmallBodyElements* el : {&Ceres, &Vesta, &Pallas}) {
        SmallBodyTrajectory path(*el);
        for (const double year : {1950.0, 1970.0, 1990.0, 2000.0, 2010.0, 2018.0, 2020.0, 2022.6, 2024.0, 2026.0,
                                  2030.0, 2036.0, 2050.0, 2075.0, 2100.0}) {
            const double mjd = 51544.5 + (year - 2000.0) * Year;
            StateVector integrated;
            StateVector twoBody;
            HelioPosition earth;
            if (!path.stateAt(mjd, integrated) || !TwoBodyState(*el, mjd, twoBody) ||
                !TheoryPosition(3, mjd, earth)) {
                ADD_FAILURE() << el->name << " " << year;
                continue;
            }
            const Vec e{earth.X, earth.Y, earth.Z};
            const Vec gi{integrated.r[0] - e[0], integrated.r[1] - e[1], integrated.r[2] - e[2]};
            const Vec gt{twoBody.r[0] - e[0], twoBody.r[1] - e[1], twoBody.r[2] - e[2]};
            std::printf("%-6s %7.1f   %22.4f %7.4f\n", el->name.c_str(), year, angleDeg(twoBody.r, integrated.r),
                        angleDeg(gt, gi));
        }
    }
}

// The drift table per class of body: two-body against integrated motion from
// the default set's own elements, some 0.5 to 30 years either side of each
// body's epoch, for the named bodies below and some sixty more of each class
// taken evenly through the files. The largest angle seen from the Sun, its
// 90th and 75th percentiles and its median are what ephem/SmallBodyInfo.cpp's
// two rules, the worst case and the typical, are fitted to. A sweep of
// half a minute, so not in the suite:
//   small_body_integration_tests --gtest_also_run_disabled_tests --gtest_filter='*DriftByClass*'
TEST(SmallBodyIntegration, DISABLED_PrintsTheDriftByClass)
{
    const std::string dir = std::string(SOLAR_SOURCE_DIR) + "/data/small-bodies/";
    const SmallBodyLoad load = LoadSmallBodyFiles({dir + "asteroids.json", dir + "comets.json"});
    ASSERT_FALSE(load.bodies.empty());
    const char* const named[] = {"Ceres",  "Vesta",   "Pallas", "Hygiea",   "Eros",   "Ganymed", "Hektor",
                                 "Achilles", "Patroclus", "Chiron", "Pholus", "Pluto", "Eris", "Makemake",
                                 "Quaoar", "1P",      "2P",     "67P",      "12P",    "109P"};
    const std::pair<SmallBodyClass, const char*> classes[] = {
        {SmallBodyClass::MainBelt, "main belt"}, {SmallBodyClass::NearEarth, "near-Earth"},
        {SmallBodyClass::Trojan, "Trojan"},      {SmallBodyClass::Centaur, "centaur"},
        {SmallBodyClass::TransNeptunian, "TNO"}, {SmallBodyClass::Comet, "comet"},
        {SmallBodyClass::Other, "other"}};
    const double spans[] = {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0};
    constexpr int kSample = 60;

    std::printf("class       bodies |dt| y  before: max °     90%% °     75%% °  median °"
                "   after: max °     90%% °     75%% °  median °\n");
    for (const auto& [kind, label] : classes) {
        std::vector<const SmallBodyElements*> sample;
        std::vector<const SmallBodyElements*> ofKind;
        for (const SmallBodyElements& body : load.bodies) {
            if (body.kind != kind)
                continue;
            ofKind.push_back(&body);
            for (const char* name : named)
                if (SmallBodyAnswersTo(body, name))
                    sample.push_back(&body);
        }
        const std::size_t step = std::max<std::size_t>(1, ofKind.size() / kSample);
        for (std::size_t k = step / 2; k < ofKind.size(); k += step)
            if (std::find(sample.begin(), sample.end(), ofKind[k]) == sample.end())
                sample.push_back(ofKind[k]);
        // before and after the epoch, each span: every body's angle
        std::vector<std::vector<double>> before(std::size(spans)), after(std::size(spans));
        for (const SmallBodyElements* el : sample) {
            SmallBodyTrajectory path(*el);
            if (!path.valid())
                continue;
            for (std::size_t s = 0; s < std::size(spans); ++s) {
                for (const int sign : {-1, 1}) {
                    const double mjd = el->epochMjd + sign * spans[s] * Year;
                    StateVector integrated;
                    StateVector twoBody;
                    if (!path.stateAt(mjd, integrated) || !TwoBodyState(*el, mjd, twoBody))
                        continue;
                    (sign < 0 ? before : after)[s].push_back(angleDeg(twoBody.r, integrated.r));
                }
            }
        }
        const auto percentiles = [](std::vector<double> v) {
            if (v.empty())
                return std::array {Nan, Nan, Nan, Nan};
            std::sort(v.begin(), v.end());
            return std::array {v.back(), v[v.size() * 9 / 10], v[v.size() * 3 / 4], v[v.size() / 2]};
        };
        for (std::size_t s = 0; s < std::size(spans); ++s) {
            const auto b = percentiles(before[s]);
            const auto a = percentiles(after[s]);
            std::printf("%-11s %6zu %6.1f  %9.4f %9.4f %9.4f %9.4f   %9.4f %9.4f %9.4f %9.4f\n", label,
                        sample.size(), spans[s], b[0], b[1], b[2], b[3], a[0], a[1], a[2], a[3]);
        }
    }
}

} // namespace
