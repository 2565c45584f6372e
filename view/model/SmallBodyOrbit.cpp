#include "SmallBodyOrbit.h"
#include "SmallBodyPoints.h"

#include "SolarModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace model {

// The points' colour, so that the orbit reads as the point's own.
scene::Color SmallBodyClassColour(SmallBodyClass kind)
{
    const auto& rgb = SmallBodyLookOf(kind).rgb;
    return {float(rgb[0]) / 255.0f, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f, 1.0f};
}

void TraceSmallBodyOrbit(scene::TLines& lines, const TwoBodyOrbit& orbit, double distance)
{
    lines.Nodes.clear();
    const double e = orbit.e;
    const double semiLatus = orbit.q * (1.0 + e);
    double reach = std::numbers::pi; // half the span of true anomaly drawn
    if (orbit.conic != Conic::Ellipse) {
        double far = std::min(std::max(2.0 * distance, 4.0 * orbit.q), kOpenOrbitReach);
        far = std::max(far, distance * 1.01);
        // r = p / (1 + e cos v); short of the hyperbola's asymptote.
        const double cosine = std::clamp((semiLatus / far - 1.0) / e, -1.0, 1.0);
        reach = std::acos(cosine);
        if (e > 1.0)
            reach = std::min(reach, std::acos(-1.0 / e) * 0.999);
    }
    for (int k = 0; k < kSmallBodyOrbitNodes; ++k) {
        const double v = -reach + 2.0 * reach * k / (kSmallBodyOrbitNodes - 1);
        const double r = semiLatus / (1.0 + e * std::cos(v));
        const double c = r * std::cos(v);
        const double s = r * std::sin(v);
        AddOrbitNode(lines, c * orbit.p[0] + s * orbit.w[0], c * orbit.p[1] + s * orbit.w[1],
                     c * orbit.p[2] + s * orbit.w[2]);
    }
}

} // namespace model
