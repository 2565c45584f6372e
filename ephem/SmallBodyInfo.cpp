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
//
// The worst-case rule is k |years|^p with the power that overshoots the
// measured largest angles least while lying above every one of them, k
// rounded up; it overshoots by up to four or five times at some spans, never
// falls short. Largest angle seen from the Sun, degrees, either side of the
// epoch:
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
//
// The typical rule is the median of the same sweep, the larger of the two
// sides at each span, rounded up to two figures and never falling as the
// span grows; between the spans it is read along a straight line in
// log-log, and outside them it grows as the worst case does, so it stays
// under the worst case everywhere. No single power of the years follows the
// medians: the main belt's climb steeply to 0.35° at 5 years and then
// slowly, and a power law above all of them says 4° at 22 years where Ceres
// drifted 0.63°. The median rather than the 75th percentile (main belt 2.3°
// at 20 years): the window quotes it as "около" beside the class's worst,
// so it is the middle of the class, and the tail is in the worst figure on
// the same line. Near-Earth's two bodies have no median to speak of: it is
// the larger of the two.
constexpr DriftRule kDriftRules[] = {
    {SmallBodyClass::NearEarth, 0.07, 1.4, {0.0026, 0.0065, 0.18, 0.18, 0.84, 4.64, 4.64}},
    {SmallBodyClass::MainBelt, 0.21, 1.6, {0.0020, 0.0067, 0.046, 0.35, 0.60, 0.84, 1.8}},
    {SmallBodyClass::Trojan, 0.021, 2.3, {0.0009, 0.0046, 0.026, 0.24, 0.98, 3.2, 6.5}},
    {SmallBodyClass::Centaur, 0.077, 2.25, {0.0004, 0.0017, 0.0065, 0.034, 0.076, 0.19, 0.36}},
    {SmallBodyClass::TransNeptunian, 0.0021, 1.7, {0.0002, 0.0009, 0.0037, 0.020, 0.041, 0.084, 0.11}},
    {SmallBodyClass::Comet, 0.012, 2.15, {0.0009, 0.0031, 0.0094, 0.037, 0.059, 0.072, 0.072}},
    {SmallBodyClass::Other, 0.2, 1.2, {0.0018, 0.0087, 0.042, 0.22, 1.0, 1.0, 1.4}},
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

// The angle between two directions, degrees; atan2 keeps it exact near 0°.
double angleDeg(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const std::array<double, 3> cross {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                       a[0] * b[1] - a[1] * b[0]};
    return std::atan2(length(cross), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * 180.0 / std::numbers::pi;
}

// The chord an angle seen from the Sun cuts at the body's distance, km: for
// large angles the body may be anywhere on its orbit, and the length stays
// that of a real displacement.
double chordKm(double deg, double sunAu)
{
    return 2.0 * sunAu * std::sin(deg * std::numbers::pi / 360.0) * KmPerAu;
}

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Whether two sets of elements give the same motion: what the element
// files call the body does not matter.
bool sameOrbit(const SmallBodyElements& a, const SmallBodyElements& b)
{
    return same(a.epochMjd, b.epochMjd) && same(a.q, b.q) && same(a.e, b.e) && same(a.iDeg, b.iDeg)
        && same(a.nodeDeg, b.nodeDeg) && same(a.periDeg, b.periDeg) && same(a.meanAnomalyDeg, b.meanAnomalyDeg)
        && same(a.perihelionMjd, b.perihelionMjd);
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

double TypicalTwoBodyDriftDeg(SmallBodyClass kind, double years)
{
    const DriftRule& rule = DriftRuleOf(kind);
    const double t = std::fabs(years);
    if (std::isnan(t))
        return 180.0;
    constexpr std::size_t last = kDriftSpansYears.size() - 1;
    double drift = 0.0;
    if (t <= kDriftSpansYears[0]) {
        drift = rule.typical[0] * std::pow(t / kDriftSpansYears[0], rule.p);
    } else if (t >= kDriftSpansYears[last]) {
        drift = rule.typical[last] * std::pow(t / kDriftSpansYears[last], rule.p);
    } else {
        std::size_t s = 1;
        while (kDriftSpansYears[s] < t)
            ++s;
        const double f = std::log(t / kDriftSpansYears[s - 1]) / std::log(kDriftSpansYears[s] / kDriftSpansYears[s - 1]);
        drift = rule.typical[s - 1] * std::pow(rule.typical[s] / rule.typical[s - 1], f);
    }
    if (std::isnan(drift))
        return 180.0;
    return std::clamp(drift, kSmallBodyErrorFloorDeg, 180.0);
}

double IntegratedErrorDeg(double years)
{
    return kSmallBodyErrorFloorDeg + kIntegratedGrowthDegPerYear * std::fabs(years);
}

double TwoBodyDriftMeter::driftDeg(const SmallBodyElements& elements, double mjdTT)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double years = (mjdTT - elements.epochMjd) / DaysPerYear;
    if (!(std::fabs(years) <= kMeasuredDriftYears))
        return nan;
    if (!m_path || !sameOrbit(m_of, elements)) {
        m_of = elements;
        m_path.emplace(elements);
        ++m_pathsBegun;
    }
    StateVector integrated;
    StateVector twoBody;
    if (!m_path->valid() || !m_path->stateAt(mjdTT, integrated) || !TwoBodyState(elements, mjdTT, twoBody))
        return nan;
    return angleDeg(twoBody.r, integrated.r) + IntegratedErrorDeg(years);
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
                                    Theory theory, TwoBodyDriftMeter* meter)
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
    f.errorKm = chordKm(f.errorDeg, f.sunAu);
    f.typicalErrorDeg = place.integrated ? f.errorDeg : TypicalTwoBodyDriftDeg(elements.kind, years);
    f.typicalErrorKm = chordKm(f.typicalErrorDeg, f.sunAu);
    if (meter && !place.integrated) {
        f.measuredErrorDeg = meter->driftDeg(elements, tt);
        f.measuredErrorKm = chordKm(f.measuredErrorDeg, f.sunAu);
    }
    f.errorMayBeFarWorse = elements.kind == SmallBodyClass::NearEarth || elements.kind == SmallBodyClass::Comet;
    return f;
}
