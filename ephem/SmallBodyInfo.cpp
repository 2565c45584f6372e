#include "SmallBodyInfo.h"

#include "BodyInfo.h"
#include "DeltaT.h"
#include "ModelDate.h"
#include "SmallBodyIntegration.h"
#include "TwoBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double DaysPerYear = 365.25; // Julian years

// Two-body motion against the integration among the Sun and the eight
// planets (SmallBodyIntegration.h), from the default set's own elements:
// the named bodies (Ceres, Vesta, Pallas, Hygiea; Eros, Ganymed; Hektor,
// Achilles, Patroclus; Chiron, Pholus; Pluto, Eris, Makemake, Quaoar; 1P,
// 2P, 12P, 67P, 109P) and some sixty more of each class taken evenly through
// the files, at 0.5, 1, 2, 5, 10, 20 and 30 years before and after each
// body's epoch (small_body_integration_tests, DISABLED_PrintsTheDriftByClass).
// Each rule is k |years|^p with the power that overshoots the measured
// largest angles least while lying above every one of them, k rounded up;
// it overshoots by up to four or five times at some spans, never falls
// short. Largest angle seen from the Sun, degrees, either side of the epoch:
//
//   |years|        0.5     1      2      5      10     20     30
//   main belt      0.015  0.057  0.61   2.7    5.4    9.0    12
//   near-Earth     0.0026 0.0065 0.18   0.081  0.83   4.6    2.2   (Eros, Ganymed only)
//   Trojan         0.0039 0.017  0.065  0.69   4.0    12     23
//   centaur        0.013  0.064  0.36   2.9    1.8    24     35
//   trans-Neptunian 0.0004 0.0017 0.0063 0.031 0.073  0.14   0.22
//   comet (90%)    0.0023 0.0099 0.034  0.35   0.84   2.4    10
//   other          0.009  0.037  0.44   0.35   1.5    3.2    11
//
// A comet's rule follows nine comets in ten: the tenth met Jupiter within
// the span and its two-body position is anywhere (up to 174° off after 30
// years), which no rule of time describes; the text says so instead.
constexpr DriftRule kDriftRules[] = {
    {SmallBodyClass::NearEarth, 0.07, 1.4},       {SmallBodyClass::MainBelt, 0.21, 1.6},
    {SmallBodyClass::Trojan, 0.021, 2.3},         {SmallBodyClass::Centaur, 0.077, 2.25},
    {SmallBodyClass::TransNeptunian, 0.0021, 1.7}, {SmallBodyClass::Comet, 0.012, 2.15},
    {SmallBodyClass::Other, 0.2, 1.2},
};

// The integration agrees with JPL's ephemeris for Ceres to 0.0005° 27.6
// years from the epoch and 0.0001° within a few years, and for Vesta to
// 0.00015° (SmallBodyIntegrationTest); what it leaves out (the big
// asteroids' pull, relativity) grows slowly. The bound quotes several times
// that.
constexpr double kIntegratedGrowthDegPerYear = 0.0001;

double length(const std::array<double, 3>& v)
{
    return std::hypot(v[0], v[1], v[2]);
}

} // namespace

const DriftRule& DriftRuleOf(SmallBodyClass kind)
{
    for (const DriftRule& rule : kDriftRules)
        if (rule.kind == kind)
            return rule;
    return kDriftRules[std::size(kDriftRules) - 1];
}

double TwoBodyDriftDeg(SmallBodyClass kind, double years)
{
    const DriftRule& rule = DriftRuleOf(kind);
    const double drift = rule.k * std::pow(std::fabs(years), rule.p);
    if (std::isnan(drift))
        return 180.0;
    return std::clamp(drift, kSmallBodyErrorFloorDeg, 180.0);
}

double IntegratedErrorDeg(double years)
{
    return kSmallBodyErrorFloorDeg + kIntegratedGrowthDegPerYear * std::fabs(years);
}

SmallBodyPlace TwoBodyPlace(const SmallBodyElements& elements, double mjdUT)
{
    SmallBodyPlace place;
    StateVector state;
    if (TwoBodyState(elements, TtFromUt(mjdUT), state))
        place.r = state.r;
    return place;
}

SmallBodyFigures SmallBodyFiguresAt(const SmallBodyElements& elements, double mjdUT, const SmallBodyPlace& place,
                                    Theory theory)
{
    SmallBodyFigures f;
    f.e = elements.e;
    f.iDeg = elements.iDeg;
    f.qAu = elements.q;
    f.H = elements.H;
    f.diameterKm = elements.diameterKm;
    if (elements.e != 1.0)
        f.aAu = elements.q / (1.0 - elements.e);
    if (elements.e < 1.0) {
        f.apheliumAu = f.aAu * (1.0 + elements.e);
        f.periodYears = 2.0 * std::numbers::pi / std::sqrt(kSunGm / (f.aAu * f.aAu * f.aAu)) / DaysPerYear;
    }

    f.epochMjd = elements.epochMjd;
    f.epochDate = FormatModelDate(elements.epochMjd);
    if (f.epochDate.ends_with(" 00:00"))
        f.epochDate.resize(f.epochDate.size() - 6);
    const double tt = TtFromUt(mjdUT);
    f.ageDays = tt - elements.epochMjd;

    f.sunAu = length(place.r);
    HelioPosition earth;
    if (BodyPosition(theory, EarthBody, mjdUT, earth))
        f.earthAu = length({place.r[0] - earth.X, place.r[1] - earth.Y, place.r[2] - earth.Z});

    const auto inSpan = [](double mjd) { return mjd >= IntegrationFirstMjd() && mjd <= IntegrationLastMjd(); };
    f.inIntegrationSpan = inSpan(tt) && inSpan(elements.epochMjd);
    f.integrated = place.integrated;
    const double years = f.ageDays / DaysPerYear;
    f.errorDeg = place.integrated ? IntegratedErrorDeg(years) : TwoBodyDriftDeg(elements.kind, years);
    // The chord the angle cuts at the body's distance: for large angles the
    // body may be anywhere on its orbit, and the length stays that of a
    // real displacement.
    f.errorKm = 2.0 * f.sunAu * std::sin(f.errorDeg * std::numbers::pi / 360.0) * KmPerAu;
    f.errorMayBeFarWorse = elements.kind == SmallBodyClass::NearEarth || elements.kind == SmallBodyClass::Comet;
    return f;
}
