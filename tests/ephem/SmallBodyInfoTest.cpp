// A small body's figures: its orbit's size, shape and period from the
// default set's elements against JPL's own columns in the same files, what
// a parabola and a hyperbola leave out, the signed age of the elements, and
// the error rule against the drift measured per class.

#include "DeltaT.h"
#include "SmallBodyData.h"
#include "SmallBodyInfo.h"
#include "SmallBodyPick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double Year = 365.25;
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

const std::vector<SmallBodyElements>& defaultSet()
{
    static const std::vector<SmallBodyElements> bodies = [] {
        const std::string dir = std::string(SOLAR_SOURCE_DIR) + "/data/small-bodies/";
        return LoadSmallBodyFiles({dir + "asteroids.json", dir + "comets.json"}).bodies;
    }();
    return bodies;
}

const SmallBodyElements* find(const char* query)
{
    for (const SmallBodyElements& body : defaultSet())
        if (SmallBodyAnswersTo(body, query))
            return &body;
    return nullptr;
}

SmallBodyFigures figuresAt(const SmallBodyElements& body, double mjdUT)
{
    return SmallBodyFiguresAt(body, mjdUT, TwoBodyPlace(body, mjdUT), Theory::Model);
}

} // namespace

// JPL computes a, Q and the period itself and writes them beside the
// elements (asteroids.json: a, per_y; comets.json: per.y): the figures from
// q and e must agree with them.
TEST(SmallBodyFigures, OrbitFiguresAgreeWithJplsOwnColumns)
{
    struct Case {
        const char* query;
        double a;       // JPL's a, AU; NaN where the file has no column
        double periodY; // JPL's per_y, years
        double H;
        double diameterKm;
        const char* epoch;
    };
    const Case cases[] = {
        {"Ceres", 2.766619044655007, 4.60184774356845, 3.33, 939.4, "2022-08-09"},
        {"Vesta", 2.361987199696643, 3.63014950781103, 3.20, 525.4, "2022-08-09"},
        {"Eris", 68.11758508305886, Nan, Nan, Nan, "2022-08-09"},
        {"1P", Nan, 75.3158906863411, 5.5, 11.0, "1994-02-17"},
        {"2P", Nan, 3.29693440558782, 15.4, 4.8, "2015-10-01"},
    };
    for (const Case& c : cases) {
        const SmallBodyElements* body = find(c.query);
        ASSERT_NE(body, nullptr) << c.query;
        const SmallBodyFigures f = figuresAt(*body, 60000.0);
        const double a = body->q / (1.0 - body->e);
        if (!std::isnan(c.a)) {
            EXPECT_NEAR(f.aAu, c.a, 1e-9 * c.a) << c.query;
        }
        EXPECT_NEAR(f.aAu, a, 1e-12 * a) << c.query;
        EXPECT_NEAR(f.apheliumAu, 2.0 * f.aAu - f.qAu, 1e-9 * a) << c.query;
        EXPECT_EQ(f.qAu, body->q) << c.query;
        EXPECT_EQ(f.e, body->e) << c.query;
        EXPECT_EQ(f.iDeg, body->iDeg) << c.query;
        if (!std::isnan(c.periodY)) {
            EXPECT_NEAR(f.periodYears, c.periodY, 2e-6 * c.periodY) << c.query;
        }
        if (!std::isnan(c.H)) {
            EXPECT_EQ(f.H, c.H) << c.query;
            EXPECT_EQ(f.diameterKm, c.diameterKm) << c.query;
        }
        EXPECT_EQ(f.epochDate, c.epoch) << c.query;
    }
}

TEST(SmallBodyFigures, AParabolaAndAHyperbolaLeaveOutWhatTheyLack)
{
    SmallBodyElements conic;
    conic.epochMjd = 60000.0;
    conic.q = 1.5;
    conic.iDeg = 120.0;
    conic.nodeDeg = 30.0;
    conic.periDeg = 40.0;
    conic.perihelionMjd = 60010.0;
    conic.kind = SmallBodyClass::Comet;
    struct Case {
        double e;
        double a; // NaN: none
    };
    for (const Case c : {Case {1.0, Nan}, Case {1.2, -7.5}, Case {0.5, 3.0}}) {
        conic.e = c.e;
        const SmallBodyFigures f = figuresAt(conic, 60100.0);
        if (std::isnan(c.a))
            EXPECT_TRUE(std::isnan(f.aAu)) << c.e;
        else
            EXPECT_NEAR(f.aAu, c.a, 1e-12) << c.e;
        EXPECT_EQ(std::isnan(f.apheliumAu), c.e >= 1.0) << c.e;
        EXPECT_EQ(std::isnan(f.periodYears), c.e >= 1.0) << c.e;
        EXPECT_EQ(f.qAu, 1.5);
        EXPECT_TRUE(std::isfinite(f.sunAu) && f.sunAu > 1.5) << c.e;
        EXPECT_TRUE(f.errorMayBeFarWorse);
    }
}

// The model date is UT and may lie on either side of the epoch: the age
// counts from the epoch in TT, negative before it, and the error grows with
// its size either way.
TEST(SmallBodyFigures, TheAgeIsSignedAndTheErrorGrowsEitherWay)
{
    const SmallBodyElements& ceres = *find("Ceres");
    double lastError = 0.0;
    for (const double years : {0.0, 0.5, 3.0, 14.0, 60.0}) {
        const double after = ceres.epochMjd + years * Year;
        const double before = ceres.epochMjd - years * Year;
        const SmallBodyFigures fa = figuresAt(ceres, after);
        const SmallBodyFigures fb = figuresAt(ceres, before);
        EXPECT_NEAR(fa.ageDays, TtFromUt(after) - ceres.epochMjd, 1e-9) << years;
        EXPECT_NEAR(fa.ageDays, years * Year, 0.01) << years; // ΔT: about a minute
        EXPECT_NEAR(fb.ageDays, -years * Year, 0.01) << years;
        EXPECT_NEAR(fb.errorDeg, fa.errorDeg, 1e-4 * fa.errorDeg) << years; // ΔT differs a little
        EXPECT_GE(fa.errorDeg, lastError) << years;
        lastError = fa.errorDeg;
        EXPECT_FALSE(fa.errorMayBeFarWorse);
    }
    // Ceres drifted 0.66° in 14 years and 1.5° in 27.6 (against JPL): the
    // figure for the main belt covers both.
    EXPECT_GT(figuresAt(ceres, ceres.epochMjd - 14.0 * Year).errorDeg, 0.66);
    EXPECT_GT(figuresAt(ceres, ceres.epochMjd - 27.6 * Year).errorDeg, 1.49);
}

TEST(SmallBodyFigures, TheErrorIsTheIntegrationsWhenThePlaceWasIntegrated)
{
    const SmallBodyElements& ceres = *find("Ceres");
    const double mjd = ceres.epochMjd + 20.0 * Year;
    SmallBodyPlace place = TwoBodyPlace(ceres, mjd);
    const SmallBodyFigures twoBody = SmallBodyFiguresAt(ceres, mjd, place, Theory::Accurate);
    place.integrated = true;
    const SmallBodyFigures integrated = SmallBodyFiguresAt(ceres, mjd, place, Theory::Accurate);
    EXPECT_FALSE(twoBody.integrated);
    EXPECT_TRUE(integrated.integrated);
    EXPECT_TRUE(integrated.inIntegrationSpan);
    EXPECT_NEAR(integrated.errorDeg, IntegratedErrorDeg(20.0), 1e-9);
    // What the integration agreed with JPL to (0.0005° in 27.6 years), with room.
    EXPECT_GT(integrated.errorDeg, 0.0005);
    EXPECT_LT(integrated.errorDeg, 0.01);
    EXPECT_GT(twoBody.errorDeg, 100.0 * integrated.errorDeg);
    // The length is the angle's chord at the body's distance.
    EXPECT_NEAR(integrated.errorKm, integrated.errorDeg * std::numbers::pi / 180.0 * integrated.sunAu * 149597870.7,
                1e-3 * integrated.errorKm);

    // Outside 1000-3000 AD there is no integration to be had.
    EXPECT_FALSE(figuresAt(ceres, -800000.0).inIntegrationSpan);
    EXPECT_FALSE(figuresAt(ceres, 800000.0).inIntegrationSpan);
    EXPECT_FALSE(figuresAt(*find("C/-146 P1"), 60000.0).inIntegrationSpan); // an epoch of 146 BC
}

// The largest drift of two-body against integrated motion measured for each
// class (DISABLED_PrintsTheDriftByClass; the comets' 90th percentile): the
// rule lies above every figure and touches the envelope somewhere, so it
// neither promises too much nor pads every figure.
TEST(TwoBodyDrift, RuleIsAnUpperEnvelopeOfTheMeasuredDrift)
{
    const double spans[] = {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0};
    struct Measured {
        SmallBodyClass kind;
        double deg[7];
    };
    const Measured measured[] = {
        {SmallBodyClass::MainBelt, {0.0150, 0.0569, 0.6142, 2.7409, 5.3654, 9.0414, 12.2268}},
        {SmallBodyClass::NearEarth, {0.0026, 0.0065, 0.1784, 0.0808, 0.8325, 4.6308, 2.1760}},
        {SmallBodyClass::Trojan, {0.0039, 0.0173, 0.0645, 0.6940, 4.0287, 11.9015, 22.7471}},
        {SmallBodyClass::Centaur, {0.0133, 0.0642, 0.3615, 2.8643, 1.8300, 24.4886, 35.4243}},
        {SmallBodyClass::TransNeptunian, {0.0004, 0.0017, 0.0063, 0.0309, 0.0734, 0.1449, 0.2223}},
        {SmallBodyClass::Comet, {0.0023, 0.0099, 0.0342, 0.3510, 0.8375, 2.3822, 10.0964}},
        {SmallBodyClass::Other, {0.0090, 0.0374, 0.4364, 0.3542, 1.5172, 3.2106, 11.4100}},
    };
    for (const Measured& m : measured) {
        double tightest = 1e9;
        for (std::size_t s = 0; s < std::size(spans); ++s) {
            for (const double sign : {-1.0, 1.0}) {
                const double rule = TwoBodyDriftDeg(m.kind, sign * spans[s]);
                EXPECT_GE(rule, m.deg[s]) << int(m.kind) << " at " << spans[s] << " years";
                tightest = std::min(tightest, rule / m.deg[s]);
            }
        }
        EXPECT_LT(tightest, 1.1) << int(m.kind);

        // Monotone in the time from the epoch, from the floor to 180°.
        double last = 0.0;
        for (double years = 0.0; years < 2000.0; years = years * 1.3 + 0.01) {
            const double drift = TwoBodyDriftDeg(m.kind, years);
            EXPECT_GE(drift, last) << int(m.kind) << " at " << years;
            EXPECT_EQ(drift, TwoBodyDriftDeg(m.kind, -years));
            last = drift;
        }
        EXPECT_EQ(TwoBodyDriftDeg(m.kind, 0.0), kSmallBodyErrorFloorDeg);
        EXPECT_EQ(last, 180.0) << int(m.kind);
        EXPECT_EQ(TwoBodyDriftDeg(m.kind, Nan), 180.0);
    }
}
