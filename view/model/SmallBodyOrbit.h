#pragma once
// The selected small body's orbit as the viewer draws it: one polyline in
// the planets' frame (AU, heliocentric ecliptic J2000), in its class's
// colour. No window, no OpenGL.

#include "SceneNodes.h"
#include "SmallBodies.h"
#include "TwoBody.h"

namespace model {

// Nodes of a traced small-body orbit.
constexpr int kSmallBodyOrbitNodes = 721;
// How far out an open orbit is drawn, AU, unless the body itself is farther.
constexpr double kOpenOrbitReach = 50.0;

// The colour a body of this class is drawn in: its point and its orbit.
scene::Color SmallBodyClassColour(SmallBodyClass kind);

// Replaces the nodes of `lines` with the orbit, evenly in true anomaly so that
// a long ellipse turns smoothly at its perihelion: an ellipse once round,
// closed; a parabola or a hyperbola on both sides of the perihelion out to
// where its distance from the Sun is the larger of 2 x `distance` (the body's
// distance now, AU) and 4 q, but no farther than kOpenOrbitReach unless the
// body is: its own place always lies on the drawn arc.
void TraceSmallBodyOrbit(scene::TLines& lines, const TwoBodyOrbit& orbit, double distance);

} // namespace model
