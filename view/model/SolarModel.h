#pragma once
// The model behind the main window, without any window: planet positions for
// a date, the orbit traces, the drawn body sizes and the step's limits.
// Dates are Modified Julian Dates (days), lengths scene units (1 = 1 AU).

#include "SolarScene.h"

#include <optional>
#include <string>

namespace model {

constexpr double kStartModelTime = 51544.0; // MJD of 2000 January 1, 0h
constexpr double kStartTimeStep = 1.0;      // days per frame
constexpr double kMaxTimeStep = 1000.0;     // |step| limit, days per frame

// Moves the holders dc1 ... dc9 to the planets' positions at `mjd`, each
// coordinate narrowed to single precision. A planet without a position keeps
// its place.
void MovePlanets(scene::TSolarScene& scene, double mjd);

// Appends one node (AU, narrowed to single precision) to a polyline.
void AddOrbitNode(scene::TLines& lines, double X, double Y, double Z);

// Traces the nine orbits once. One running date is shared by all planets and
// is advanced before each position; returns the date after the last node.
double BuildOrbits(scene::TSolarScene& scene, double startDate);

// Sets the ten sphere radii from the planet factor and, when it could be
// read, the Sun factor; an unreadable Sun factor gives the fallback radius,
// and so does one whose radius is beyond single precision. A planet factor
// that makes any radius so large changes nothing and gives false.
bool SetBodySizes(scene::TSolarScene& scene, double planetFactor, std::optional<double> sunFactor);

constexpr float kSunFallbackRadius = 0.00928f; // scene units

// The step as parsed, limited to +-1000 days with the sign of the value.
double LimitTimeStep(double parsed);

// "<whole frames per second> FPS", the rate truncated toward zero.
std::string FrameRateText(float framesPerSecond);

} // namespace model
