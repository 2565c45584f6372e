#pragma once
// A small body on its two-body orbit about the Sun from its osculating
// elements (SmallBodies.h): ellipse, parabola or hyperbola. Heliocentric
// ecliptic J2000, AU and AU per day, at an instant in TT. Pure functions.

#include "SmallBodies.h"

#include <array>

// The Gaussian gravitational constant's square: the Sun's GM in AU^3/day^2,
// as the element files' two-body motion uses it.
inline constexpr double kSunGm = 0.01720209895 * 0.01720209895;

// A position and velocity, heliocentric ecliptic J2000.
struct StateVector {
    std::array<double, 3> r{}; // AU
    std::array<double, 3> v{}; // AU/day
};

// Where the body is at mjdTT (Modified Julian Date, TT) moving only about
// the Sun (GM kSunGm, the body massless) from its elements at their epoch.
// False, leaving `out` untouched, for elements that describe no orbit (a
// perihelion distance not above 0, an eccentricity below 0, a missing
// angle, neither a mean anomaly with an ellipse nor a perihelion time, a
// date that is not finite).
bool TwoBodyState(const SmallBodyElements& elements, double mjdTT, StateVector& out);

// Which conic an orbit is: it picks the anomaly that is solved for.
enum class Conic {
    Ellipse,   // e < 1: Kepler's equation
    Parabola,  // e = 1 exactly: Barker's equation
    Hyperbola, // e > 1: the hyperbolic Kepler equation
};

// One body's two-body orbit, made once from its elements (MakeTwoBodyOrbit)
// so that moving it costs one anomaly solved and a few products: the
// orientation, the conic's size and rate and the instant its anomaly counts
// from. Ecliptic J2000, AU, radians, days.
struct TwoBodyOrbit {
    Conic conic = Conic::Ellipse;
    std::array<double, 3> p {1.0, 0.0, 0.0}; // unit vector from the Sun to the perihelion
    std::array<double, 3> w {0.0, 1.0, 0.0}; // unit vector in the orbit's plane 90° ahead of p, the way the body moves
    double q = 0.0;                          // perihelion distance, AU
    double e = 0.0;                          // eccentricity
    double oneMinusE = 1.0; // 1 - e as given (negative for a hyperbola), kept apart for orbits near the parabola
    double a = 0.0;         // semi-major axis q / |1 - e|, AU, as a positive length; 0 for the parabola
    double b
        = 0.0; // sqrt(a q (1 + e)): the semi-minor axis of an ellipse, its hyperbola's counterpart; 0 for the parabola
    double n = 0.0;  // rate of the mean anomaly, radians/day: sqrt(GM / a^3); for the parabola sqrt(GM / (2 q^3))
    double t0 = 0.0; // the instant the mean anomaly m0 belongs to, MJD (TT): the perihelion or the elements' epoch
    double m0 = 0.0; // mean anomaly at t0, radians: 0 at the perihelion
};

// The orbit of `elements`, ready to move. False, leaving `out` untouched,
// for elements that describe none (as TwoBodyState says). Where a file gives
// both a perihelion time and a mean anomaly, the perihelion time is used: it
// means the same for every conic, and near e = 1 the mean anomaly is a tiny
// angle whose printed digits say little.
bool MakeTwoBodyOrbit(const SmallBodyElements& elements, TwoBodyOrbit& out);

// The body's position and velocity at mjdTT on its prepared orbit. A date
// that is not finite gives coordinates that are not.
StateVector TwoBodyState(const TwoBodyOrbit& orbit, double mjdTT);

// The body's position alone at mjdTT (AU, heliocentric ecliptic J2000): the
// call for moving thousands of bodies a frame. A date that is not finite
// gives coordinates that are not.
std::array<double, 3> TwoBodyPosition(const TwoBodyOrbit& orbit, double mjdTT);

// The anomaly last solved on an elliptic orbit, kept by whoever moves the
// body date after date (TwoBodyPositionFrom), so that the next nearby date
// starts from it. Radians.
struct KeplerStart {
    double M = 0.0;    // mean anomaly, on the same turn as E
    double E = 0.0;    // the eccentric anomaly solving Kepler's equation for M
    double sinE = 0.0; // and its sine and cosine
    double cosE = 1.0;
    bool known = false; // false until a first solve: then the full solve is done
};

// TwoBodyPosition(orbit, mjdTT), the same to well below a float's
// rounding, for a body moved date after date: an ellipse's anomaly starts
// from the last one, carried to the new date by its first two derivatives,
// and one Halley step with one sine and cosine finishes it. Where that
// step's own error estimate is not far below a float's rounding (a step of
// more than a few hundredths of a radian of mean anomaly, less near the
// perihelion of a long ellipse), and for any other conic, the full solve is
// taken. `last` is read and then updated.
std::array<double, 3> TwoBodyPositionFrom(const TwoBodyOrbit& orbit, double mjdTT, KeplerStart& last);

// The osculating elements at mjdTT (MJD, TT) of a body at `state` moving
// about the Sun alone: the inverse of TwoBodyState. Writes only the orbit's
// fields of `out` (the epoch mjdTT, q, e, i, Ω, ω, the perihelion time and,
// for an ellipse, the mean anomaly at mjdTT; NaN for other conics), so that
// a body's names, class and magnitudes stay. The perihelion time is that of
// the perihelion nearest mjdTT on an ellipse. Where the node or the
// perihelion is not defined, its angle is 0: the node of an orbit in the
// ecliptic lies on the x axis, and the perihelion of a circle at the node.
// False, leaving `out` untouched, for a state that is not finite, at the
// Sun, or moving straight towards or away from it.
bool ElementsFromState(const StateVector& state, double mjdTT, SmallBodyElements& out);
