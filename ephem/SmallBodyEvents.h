#pragma once
// A small body's events seen from the Earth: its oppositions and perihelion
// passages, and the close approaches of a set of bodies to the Earth. The
// body moves on its two-body orbit (TwoBody.h) or, with Theory::Accurate,
// along its integration among the planets (SmallBodyIntegration.h) inside
// 1000-3000 AD; the Earth is BodyPosition's of the same theory: the model's
// mean orbit, or eraPlan94's Earth-Moon barycentre (some 4,700 km from the
// Earth's centre, 0.00003 AU). Instants are UT, as the model date is; the
// elements are TT and the body is placed at TT = UT + ΔT (DeltaT.h). Pure
// functions.

#include "Ephemeris.h"
#include "SmallBodies.h"

#include <cstddef>
#include <limits>
#include <stop_token>
#include <vector>

enum class SmallBodyEventKind {
    Opposition,    // geocentric ecliptic longitude 180 degrees from the Sun's
    Perihelion,    // nearest the Sun
    CloseApproach, // a minimum of the distance from the Earth under the limit asked for
};

// One event of one body.
struct SmallBodyEvent {
    double mjd = 0.0;     // the instant, Modified Julian Date (days, UT)
    std::size_t body = 0; // the body's index in the set searched (0 for a single body)
    SmallBodyEventKind kind = SmallBodyEventKind::Opposition;
    double earthAu = std::numeric_limits<double>::quiet_NaN();   // distance from the Earth, AU
    double sunAu = std::numeric_limits<double>::quiet_NaN();     // distance from the Sun, AU
    double magnitude = std::numeric_limits<double>::quiet_NaN(); // estimated visual magnitude
                                                                 // (SmallBodyMagnitude); NaN without H
};

// The body's oppositions and perihelion passages with fromMjd <= mjd <=
// toMjd, sorted by time. The perihelia of a two-body orbit are its
// perihelion time plus whole periods (the one perihelion of an open orbit);
// along an integrated path, the nearest approach to the Sun within a
// quarter period of each of those. Nothing for elements that describe no
// orbit or a span that is not one. A search asked to stop through `stop`
// ends early with what it found, which its caller is to drop.
std::vector<SmallBodyEvent> FindSmallBodyEvents(const SmallBodyElements& body, double fromMjd, double toMjd,
    Theory theory = Theory::Model, std::stop_token stop = {});

// Every minimum of the Earth-body distance under maxAu (AU, above 0) of each
// body of `bodies` with fromMjd <= mjd <= toMjd, sorted by time; `body` of
// each is its index in `bodies`. Bodies whose orbits cannot come that near
// the Earth's (perihelion beyond the Earth's aphelion, or aphelion inside its
// perihelion, by more than maxAu) are skipped unexamined; so are those whose
// elements describe no orbit. Far from the elements' epoch two-body
// approaches are rough: a planet's pull moves a near-Earth body by more
// than 0.05 AU within years; Theory::Accurate integrates each body examined.
std::vector<SmallBodyEvent> FindCloseApproaches(const std::vector<SmallBodyElements>& bodies, double fromMjd,
    double toMjd, double maxAu, Theory theory = Theory::Model, std::stop_token stop = {});

// Whether a body's orbit can come within maxAu (AU) of the Earth's at all:
// the cheap test FindCloseApproaches makes before it examines a body.
bool CanComeNearEarth(const SmallBodyElements& body, double maxAu);

// The estimated visual magnitude of the body at sunAu from the Sun and
// earthAu from the Earth (AU), phaseDeg the Sun-body-Earth angle (degrees).
// An asteroid: the IAU's H, G system (Bowell et al. 1989), G = 0.15 where
// the file gives none. A comet: its total magnitude M1 + 5 log Δ + K1 log r,
// K1 = 10 (brightness falling as r^-4) where the file gives none. NaN
// without H (M1).
double SmallBodyMagnitude(const SmallBodyElements& body, double sunAu, double earthAu, double phaseDeg);

// What a lunar distance is in the tables, km: the Moon's mean distance.
inline constexpr double KmPerLunarDistance = 384400.0;
