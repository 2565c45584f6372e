#pragma once
// The figures the program gives about one asteroid or comet at one date:
// its orbit's size and shape from its elements, the elements' epoch and
// age, its distances, and how far its position may be off: for two-body
// motion the body's own drift from its integration where that was measured,
// and the drift measured per class of body against the integration among
// the planets, typical and worst, growing with the time from the epoch. No
// Qt.

#include "Ephemeris.h"
#include "SmallBodies.h"
#include "SmallBodyIntegration.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

// Where a small body is at a date, and how that was found: what the viewer
// draws for it.
struct SmallBodyPlace {
    std::array<double, 3> r {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::quiet_NaN()}; // heliocentric ecliptic J2000, AU
    bool integrated = false; // integrated among the planets (SmallBodyIntegration.h), else two-body motion
};

// The body's two-body place at the model date mjdUT (MJD, UT, taken to TT);
// coordinates NaN for elements that describe no orbit.
SmallBodyPlace TwoBodyPlace(const SmallBodyElements& elements, double mjdUT);

// One small body's figures at one date. A figure the body does not have is
// NaN.
struct SmallBodyFigures {
    double aAu = SmallBodyElements::kNone;          // semi-major axis q / (1 - e), AU: negative for a hyperbola, as
                                                    // the element files write it; NaN for a parabola
    double e = SmallBodyElements::kNone;            // eccentricity
    double iDeg = SmallBodyElements::kNone;         // inclination to the ecliptic J2000, degrees
    double qAu = SmallBodyElements::kNone;          // perihelion distance, AU
    double apheliumAu = SmallBodyElements::kNone;   // aphelion distance Q = a (1 + e), AU; ellipses only
    double periodYears = SmallBodyElements::kNone;  // orbital period, Julian years (GM kSunGm); ellipses only
    double H = SmallBodyElements::kNone;            // absolute magnitude (a comet's total M1)
    double diameterKm = SmallBodyElements::kNone;   // where known
    double epochMjd = SmallBodyElements::kNone;     // the elements' epoch, MJD (TT)
    std::string epochDate;                          // it as a calendar date, "2022-08-09" (and the time of day
                                                    // where it is not 0h: "2022-08-09 12:00")
    double ageDays = SmallBodyElements::kNone;      // the model date (taken to TT) less the epoch, days: negative
                                                    // while the model date is before the epoch
    double sunAu = SmallBodyElements::kNone;        // distance from the Sun at the date, AU
    double earthAu = SmallBodyElements::kNone;      // distance from the Earth of the positions chosen, AU
    bool integrated = false;                        // the place came from the integration among the planets
    bool inIntegrationSpan = false;                 // both the date and the epoch lie in 1000-3000 AD, where the
                                                    // integration holds
    double errorDeg = SmallBodyElements::kNone;     // how far the direction from the Sun may be off, degrees:
                                                    // the class's worst (TwoBodyDriftDeg), or the integration's
                                                    // bound when integrated
    double errorKm = SmallBodyElements::kNone;      // that angle as a length at the body's distance, km
    double typicalErrorDeg = SmallBodyElements::kNone; // how far it is off for a typical body of the class
                                                       // (TypicalTwoBodyDriftDeg), degrees; errorDeg when
                                                       // integrated
    double typicalErrorKm = SmallBodyElements::kNone;  // that angle as a length at the body's distance, km
    double measuredErrorDeg = SmallBodyElements::kNone; // this body's own two-body drift from its integration
                                                        // (TwoBodyDriftMeter), degrees; NaN where not measured
    double measuredErrorKm = SmallBodyElements::kNone;  // that angle as a length at the body's distance, km
    bool errorMayBeFarWorse = false;                // near-Earth bodies and comets: a close approach to a planet
                                                    // or the comet's own outgassing can move it far more
};

class TwoBodyDriftMeter;

// The figures of `elements` at the model date mjdUT (MJD, UT) with the body
// at `place` (what the viewer draws) and the Earth where `theory` has it.
// With a meter, a two-body place has its own drift measured as well.
SmallBodyFigures SmallBodyFiguresAt(const SmallBodyElements& elements, double mjdUT, const SmallBodyPlace& place,
                                    Theory theory, TwoBodyDriftMeter* meter = nullptr);

// How far two-body motion from osculating elements may have drifted from
// the integrated motion |years| Julian years from the epoch, as an angle
// seen from the Sun, degrees: the upper envelope measured for the class,
// at least kSmallBodyErrorFloorDeg, at most 180.
double TwoBodyDriftDeg(SmallBodyClass kind, double years);

// How far two-body motion has drifted for a typical body of the class
// |years| Julian years from the epoch, degrees seen from the Sun: the
// measured median, read between the spans measured and beyond them
// growing as fast as the class's worst; at least kSmallBodyErrorFloorDeg,
// never above TwoBodyDriftDeg.
double TypicalTwoBodyDriftDeg(SmallBodyClass kind, double years);

// How far the integrated position may be off |years| from the epoch,
// degrees seen from the Sun: kSmallBodyErrorFloorDeg and a slow growth.
double IntegratedErrorDeg(double years);

// The least error ever quoted, degrees (3.6″): the elements' own
// uncertainty, which neither motion removes.
inline constexpr double kSmallBodyErrorFloorDeg = 0.001;

// The spans the drift was measured over: 0.5 to 30 years either side of
// the epoch. Beyond them the rule is extrapolated.
inline constexpr double kDriftMeasuredYears = 30.0;

// The spans from the epoch the drift was measured at, Julian years.
inline constexpr std::array<double, 7> kDriftSpansYears {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0};

// One class's drift rules: the worst, TwoBodyDriftDeg = k |years|^p, and
// the typical, the median at each of kDriftSpansYears.
struct DriftRule {
    SmallBodyClass kind;
    double k;                                             // degrees after one year
    double p;                                             // power of the years
    std::array<double, kDriftSpansYears.size()> typical;  // the median at each span, degrees
};
const DriftRule& DriftRuleOf(SmallBodyClass kind);

// How far a body's own drift is measured from its epoch, Julian years:
// reaching a new date costs some 5 µs a day of integration, so a date this
// far away costs a quarter of a second once, and the window stays
// responsive; further away the class's rules stand in.
inline constexpr double kMeasuredDriftYears = 100.0;

// One body's two-body drift measured directly: its two-body position
// against its integration among the planets (SmallBodyTrajectory), the
// honest error of the two-body point drawn. The path is kept while the same
// elements are asked about, so a date that moves on costs only the stretch
// of path it adds. Not thread-safe.
class TwoBodyDriftMeter {
public:
    // The angle between the two-body and the integrated positions of
    // `elements` at mjdTT (MJD, TT), seen from the Sun, plus the
    // integration's own bound (IntegratedErrorDeg), degrees. NaN where it
    // is not measured: mjdTT more than kMeasuredDriftYears from the epoch
    // or outside 1000-3000 AD, elements that describe no orbit, or an orbit
    // the integrator cannot follow.
    double driftDeg(const SmallBodyElements& elements, double mjdTT);

    // How many paths were begun: one for each body, or elements, asked about
    // in turn.
    std::size_t pathsBegun() const { return m_pathsBegun; }

private:
    SmallBodyElements m_of;                 // the elements m_path follows
    std::optional<SmallBodyTrajectory> m_path; // their integrated path; none before the first call
    std::size_t m_pathsBegun = 0;
};
