#include "SolarModel.h"

#include "UEphem.h"

#include <cmath>
#include <cstdint>

namespace model {
namespace {

constexpr double kKmPerSceneUnit = 1.5e8;
constexpr double kSunDiameterKm = 1392000.0;
constexpr double kSunDiameterDivisor = 3e8; // diameter to radius, and km to scene units

// Mean radii in km, Mercury to Pluto.
constexpr double kPlanetRadiusKm[10] = {0, 2439, 6051, 6371, 3395, 69900, 58000, 25000, 24300, 1300};

struct Trace {
    int nodes;
    double stepDays;
};

// Enough nodes of each orbit to run once around it and a little beyond.
constexpr Trace kTraces[10] = {
    {0, 0}, {112, 0.8}, {100, 2.3}, {100, 3.7}, {100, 7}, {100, 44}, {102, 111}, {102, 310}, {102, 605}, {112, 911},
};

} // namespace

void MovePlanets(scene::TSolarScene& scene, double mjd)
{
    for (int k = 1; k <= 9; ++k) {
        double X = 0, Y = 0, Z = 0;
        if (!PlanetPosition(k, mjd, X, Y, Z))
            continue;
        glm::vec3& p = scene.dc[k]->Position;
        p.x = float(X);
        p.y = float(Y);
        p.z = float(Z);
    }
}

void AddOrbitNode(scene::TLines& lines, double X, double Y, double Z)
{
    lines.AddNode({float(X), float(Y), float(Z)});
}

double BuildOrbits(scene::TSolarScene& scene, double startDate)
{
    double d = startDate;
    for (int k = 1; k <= 9; ++k) {
        for (int i = 0; i < kTraces[k].nodes; ++i) {
            d += kTraces[k].stepDays;
            double X = 0, Y = 0, Z = 0;
            PlanetPosition(k, d, X, Y, Z);
            AddOrbitNode(*scene.Lines[k], X, Y, Z);
        }
    }
    return d;
}

bool SetBodySizes(scene::TSolarScene& scene, double planetFactor, std::optional<double> sunFactor)
{
    // A finite factor can still give a radius beyond single precision; such
    // a sphere would be infinite, drawn nowhere and never picked.
    const double f = planetFactor / kKmPerSceneUnit;
    float planetRadius[10] = {};
    for (int k = 1; k <= 9; ++k) {
        planetRadius[k] = float(f * kPlanetRadiusKm[k]);
        if (!std::isfinite(planetRadius[k]))
            return false;
    }
    const float sunRadius = sunFactor ? float(*sunFactor * kSunDiameterKm / kSunDiameterDivisor) : kSunFallbackRadius;
    scene.glo[0]->Radius = std::isfinite(sunRadius) ? sunRadius : kSunFallbackRadius;
    for (int k = 1; k <= 9; ++k)
        scene.glo[k]->Radius = planetRadius[k];
    return true;
}

double LimitTimeStep(double parsed)
{
    if (std::fabs(parsed) > kMaxTimeStep)
        return std::signbit(float(parsed)) ? -kMaxTimeStep : kMaxTimeStep;
    return parsed;
}

std::string FrameRateText(float framesPerSecond)
{
    // Truncate in 64 bits: a float beyond the int range must not be UB.
    const double t = std::trunc(double(framesPerSecond));
    const std::int64_t whole = std::isfinite(t) && std::fabs(t) < 9e18 ? std::int64_t(t) : 0;
    return std::to_string(whole) + " FPS";
}

} // namespace model
