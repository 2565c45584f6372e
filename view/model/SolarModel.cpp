#include "SolarModel.h"

#include "Theories.h"
#include "UEphem.h"

#include <algorithm>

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

void MovePlanets(scene::TSolarScene& scene, double mjd, Theory theory)
{
    for (int k = 1; k <= 9; ++k) {
        HelioPosition h;
        if (!BodyPosition(theory, k, mjd, h))
            continue;
        glm::vec3& p = scene.dc[k]->Position;
        p.x = float(h.X);
        p.y = float(h.Y);
        p.z = float(h.Z);
    }
}

void AddOrbitNode(scene::TLines& lines, double X, double Y, double Z)
{
    lines.AddNode({float(X), float(Y), float(Z)});
}

namespace {

// Traces planet k from the running date d as BuildOrbits does; with no
// polyline, only advances d the same way.
double traceModelOrbit(scene::TLines* lines, int k, double d)
{
    for (int i = 0; i < kTraces[k].nodes; ++i) {
        d += kTraces[k].stepDays;
        if (!lines)
            continue;
        double X = 0, Y = 0, Z = 0;
        PlanetPosition(k, d, X, Y, Z);
        AddOrbitNode(*lines, X, Y, Z);
    }
    return d;
}

// The model's period of planet k, days.
double periodDays(int k)
{
    return 360.0 / PlanetElementTable[std::size_t(k - 1)].n * 36525.0;
}

} // namespace

double BuildOrbits(scene::TSolarScene& scene, double startDate)
{
    double d = startDate;
    for (int k = 1; k <= 9; ++k)
        d = traceModelOrbit(scene.Lines[k], k, d);
    return d;
}

int OrbitTraces::Update(scene::TSolarScene& scene, Theory theory, double mjd)
{
    int built = 0;
    for (int k = 1; k <= 9; ++k) {
        OrbitTrace& trace = m_traces[std::size_t(k)];
        const double period = periodDays(k);
        const TheorySpan span = TheorySpanOf(k);
        const double length = period + 2 * kRetraceMarginDays;
        const bool fromTheory = theory == Theory::Accurate && InTheorySpan(k, mjd)
            && span.lastMjd - span.firstMjd >= length;
        if (!fromTheory) {
            if (trace.source == PositionSource::Model)
                continue;
            // The start-up trace exactly: the running date replayed over the
            // planets before this one, then this planet traced as then.
            double d = m_startDate;
            for (int j = 1; j < k; ++j)
                d = traceModelOrbit(nullptr, j, d);
            scene.Lines[k]->Nodes.clear();
            traceModelOrbit(scene.Lines[k], k, d);
            trace = {};
        } else {
            if (trace.source != PositionSource::Model && mjd >= trace.firstMjd && mjd <= trace.lastMjd)
                continue;
            // Centred on the date, moved inside the span; as many nodes a
            // period as the start-up trace has.
            const double first = std::clamp(mjd - length / 2, span.firstMjd, span.lastMjd - length);
            const int nodes = int(std::ceil(kTraces[k].nodes * length / period)) + 1;
            scene::TLines& lines = *scene.Lines[k];
            lines.Nodes.clear();
            for (int i = 0; i < nodes; ++i) {
                const double d = std::min(first + length * i / (nodes - 1), span.lastMjd);
                HelioPosition p;
                BodyPosition(Theory::Accurate, k, d, p);
                AddOrbitNode(lines, p.X, p.Y, p.Z);
            }
            trace = {span.source, first, first + length};
        }
        ++built;
    }
    m_builds += built;
    return built;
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
