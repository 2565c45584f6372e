#pragma once
// The figures the program gives about one asteroid or comet at one date:
// its orbit's size and shape from its elements, the elements' epoch and
// age, its distances, and how far its position may be off, which for
// two-body motion grows with the time from the epoch at a rate measured per
// class of body against the integration among the planets. Pure functions,
// no Qt.

#include "Ephemeris.h"
#include "SmallBodies.h"

#include <array>
#include <limits>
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
    double errorDeg = SmallBodyElements::kNone;     // how far the direction from the Sun may be off, degrees
    double errorKm = SmallBodyElements::kNone;      // that angle as a length at the body's distance, km
    bool errorMayBeFarWorse = false;                // near-Earth bodies and comets: a close approach to a planet
                                                    // or the comet's own outgassing can move it far more
};

// The figures of `elements` at the model date mjdUT (MJD, UT) with the body
// at `place` (what the viewer draws) and the Earth where `theory` has it.
SmallBodyFigures SmallBodyFiguresAt(const SmallBodyElements& elements, double mjdUT, const SmallBodyPlace& place,
                                    Theory theory);

// How far two-body motion from osculating elements may have drifted from
// the integrated motion |years| Julian years from the epoch, as an angle
// seen from the Sun, degrees: the upper envelope measured for the class,
// at least kSmallBodyErrorFloorDeg, at most 180.
double TwoBodyDriftDeg(SmallBodyClass kind, double years);

// How far the integrated position may be off |years| from the epoch,
// degrees seen from the Sun: kSmallBodyErrorFloorDeg and a slow growth.
double IntegratedErrorDeg(double years);

// The least error ever quoted, degrees (3.6″): the elements' own
// uncertainty, which neither motion removes.
inline constexpr double kSmallBodyErrorFloorDeg = 0.001;

// The spans the drift was measured over: 0.5 to 30 years either side of
// the epoch. Beyond them the rule is extrapolated.
inline constexpr double kDriftMeasuredYears = 30.0;

// One class's drift rule, TwoBodyDriftDeg = k |years|^p.
struct DriftRule {
    SmallBodyClass kind;
    double k; // degrees after one year
    double p; // power of the years
};
const DriftRule& DriftRuleOf(SmallBodyClass kind);
