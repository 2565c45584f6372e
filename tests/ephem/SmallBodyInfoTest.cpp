// A small body's figures: its orbit's size, shape and period from the
// default set's elements against JPL's own columns in the same files, what
// a parabola and a hyperbola leave out, the signed age of the elements, and
// the error rule against the drift measured per class.

#include "DeltaT.h"
#include "SmallBodyData.h"
#include "SmallBodyInfo.h"
#include "SmallBodyPick.h"
#include "TwoBody.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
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

// The median drift measured for each class (DISABLED_PrintsTheDriftByClass,
// the larger side at each span): the typical rule lies above every median
// and touches one, so it says what a typical body does, and it stays under
// the worst case at every time, so the two never trade places on the line
// that quotes both.
TEST(TwoBodyDrift, TypicalRuleLiesOnTheMediansAndUnderTheWorstCase)
{
    struct Measured {
        SmallBodyClass kind;
        double deg[7];
    };
    const Measured medians[] = {
        {SmallBodyClass::MainBelt, {0.0020, 0.0067, 0.0455, 0.3481, 0.5999, 0.8314, 1.7514}},
        {SmallBodyClass::NearEarth, {0.0026, 0.0065, 0.1784, 0.0808, 0.8325, 4.6308, 2.1760}},
        {SmallBodyClass::Trojan, {0.0009, 0.0046, 0.0252, 0.2356, 0.9755, 3.1513, 6.4096}},
        {SmallBodyClass::Centaur, {0.0004, 0.0017, 0.0065, 0.0335, 0.0752, 0.1900, 0.3549}},
        {SmallBodyClass::TransNeptunian, {0.0002, 0.0009, 0.0037, 0.0200, 0.0402, 0.0836, 0.1053}},
        {SmallBodyClass::Comet, {0.0009, 0.0031, 0.0094, 0.0362, 0.0589, 0.0718, 0.0713}},
        {SmallBodyClass::Other, {0.0018, 0.0087, 0.0415, 0.2151, 0.9934, 0.8583, 1.3944}},
    };
    for (const Measured& m : medians) {
        double tightest = 1e9;
        for (std::size_t s = 0; s < kDriftSpansYears.size(); ++s) {
            for (const double sign : {-1.0, 1.0}) {
                const double typical = TypicalTwoBodyDriftDeg(m.kind, sign * kDriftSpansYears[s]);
                EXPECT_GE(typical, m.deg[s]) << int(m.kind) << " at " << kDriftSpansYears[s] << " years";
                if (m.deg[s] > kSmallBodyErrorFloorDeg)
                    tightest = std::min(tightest, typical / m.deg[s]);
            }
        }
        EXPECT_LT(tightest, 1.1) << int(m.kind);

        double last = 0.0;
        for (double years = 0.0; years < 3000.0; years = years * 1.05 + 0.001) {
            const double typical = TypicalTwoBodyDriftDeg(m.kind, years);
            EXPECT_LE(typical, TwoBodyDriftDeg(m.kind, years)) << int(m.kind) << " at " << years;
            EXPECT_GE(typical, last) << int(m.kind) << " at " << years;
            EXPECT_EQ(typical, TypicalTwoBodyDriftDeg(m.kind, -years));
            last = typical;
        }
        EXPECT_EQ(TypicalTwoBodyDriftDeg(m.kind, 0.0), kSmallBodyErrorFloorDeg);
        EXPECT_EQ(last, 180.0) << int(m.kind);
        EXPECT_EQ(TypicalTwoBodyDriftDeg(m.kind, Nan), 180.0);
    }
}

// Ceres on 2000-01-01, 22.6 years before its elements: JPL's Horizons puts
// it 0.63° from where two-body motion does (SmallBodyIntegrationTest). The
// body's own measurement finds that within a tenth, the main belt's typical
// figure within a factor of three; the worst case is fifty times too much.
TEST(TwoBodyDrift, CeresIn2000IsQuotedNearItsRealDrift)
{
    const SmallBodyElements& ceres = *find("Ceres");
    const double mjdTT = 51544.0;
    StateVector twoBody;
    ASSERT_TRUE(TwoBodyState(ceres, mjdTT, twoBody));
    const std::array<double, 3> horizons {-2.377530254715913, 8.007773098011088e-01, 4.628376171505864e-01};
    const double dot = twoBody.r[0] * horizons[0] + twoBody.r[1] * horizons[1] + twoBody.r[2] * horizons[2];
    const double real = std::acos(dot / std::hypot(twoBody.r[0], twoBody.r[1], twoBody.r[2]) /
                                  std::hypot(horizons[0], horizons[1], horizons[2])) * 180.0 / std::numbers::pi;
    ASSERT_NEAR(real, 0.63, 0.02);

    TwoBodyDriftMeter meter;
    const double mjdUT = mjdTT - (TtFromUt(mjdTT) - mjdTT);
    const SmallBodyFigures f = SmallBodyFiguresAt(ceres, mjdUT, TwoBodyPlace(ceres, mjdUT), Theory::Model, &meter);
    EXPECT_NEAR(f.measuredErrorDeg, real, 0.1 * real);
    EXPECT_GT(f.typicalErrorDeg, real / 3.0);
    EXPECT_LT(f.typicalErrorDeg, real * 3.0);
    EXPECT_GT(f.errorDeg, 30.0);
    EXPECT_NEAR(f.measuredErrorKm, f.measuredErrorDeg * std::numbers::pi / 180.0 * f.sunAu * 149597870.7,
                1e-3 * f.measuredErrorKm);
    // Without a meter, or with the place integrated, nothing is measured.
    EXPECT_TRUE(std::isnan(figuresAt(ceres, mjdUT).measuredErrorDeg));
    SmallBodyPlace integrated = TwoBodyPlace(ceres, mjdUT);
    integrated.integrated = true;
    const SmallBodyFigures fi = SmallBodyFiguresAt(ceres, mjdUT, integrated, Theory::Accurate, &meter);
    EXPECT_TRUE(std::isnan(fi.measuredErrorDeg));
    EXPECT_EQ(fi.typicalErrorDeg, fi.errorDeg);
}

// The meter integrates each body once and follows it as the date moves; new
// elements for the same body are a new path, never the old one's answer.
// Where it cannot measure it says so, and the class's rules stand in.
TEST(TwoBodyDriftMeter, KeepsOnePathPerOrbitAndSaysWhereItCannotMeasure)
{
    const SmallBodyElements& ceres = *find("Ceres");
    const SmallBodyElements& vesta = *find("Vesta");
    TwoBodyDriftMeter meter;
    double last = 0.0;
    for (const double years : {1.0, 5.0, 20.0}) {
        const double drift = meter.driftDeg(ceres, ceres.epochMjd + years * Year);
        EXPECT_GT(drift, last) << years;
        last = drift;
    }
    EXPECT_EQ(meter.pathsBegun(), 1u);
    // At the epoch only the integration's own bound is left.
    EXPECT_NEAR(meter.driftDeg(ceres, ceres.epochMjd), IntegratedErrorDeg(0.0), 1e-9);
    EXPECT_EQ(meter.pathsBegun(), 1u);

    EXPECT_TRUE(std::isfinite(meter.driftDeg(vesta, vesta.epochMjd + 20.0 * Year)));
    EXPECT_EQ(meter.pathsBegun(), 2u);
    SmallBodyElements newer = ceres;
    newer.q *= 1.001;
    const double drift = meter.driftDeg(newer, ceres.epochMjd + 20.0 * Year);
    EXPECT_EQ(meter.pathsBegun(), 3u);
    TwoBodyDriftMeter fresh;
    EXPECT_EQ(drift, fresh.driftDeg(newer, ceres.epochMjd + 20.0 * Year));

    SmallBodyElements noOrbit = ceres;
    noOrbit.q = 0.0;
    struct Case {
        const char* what;
        const SmallBodyElements* body;
        double mjdTT;
    };
    const Case cases[] = {
        {"past the span measured", &ceres, ceres.epochMjd + (kMeasuredDriftYears + 1.0) * Year},
        {"before it", &ceres, ceres.epochMjd - (kMeasuredDriftYears + 1.0) * Year},
        {"an epoch of 146 BC", find("C/-146 P1"), 60000.0},
        {"no orbit", &noOrbit, ceres.epochMjd + Year},
        {"no date", &ceres, Nan},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(std::isnan(meter.driftDeg(*c.body, c.mjdTT))) << c.what;
}
