#include "Geometry.h"

#include <cmath>
#include <cstddef>

namespace scene {

std::vector<Strip> UnitSphereStrips(const TSphere& sphere)
{
    constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
    const int slices = sphere.Slices > 0 ? sphere.Slices : 1;
    const int stacks = sphere.Stacks > 0 ? sphere.Stacks : 1;
    const double stepH = double(sphere.Stop - sphere.Start) / slices;
    const double stepV = double(sphere.Top - sphere.Bottom) / stacks;

    auto vertex = [&](double phiDeg, double thetaDeg) {
        const double phi = phiDeg * kDegToRad;
        const double theta = thetaDeg * kDegToRad;
        return glm::vec3(float(std::cos(phi) * std::sin(theta)), float(std::sin(phi)),
                         float(std::cos(phi) * std::cos(theta)));
    };

    std::vector<Strip> strips(stacks);
    for (int j = 0; j < stacks; ++j) {
        const double phi1 = sphere.Top - j * stepV;
        const double phi2 = phi1 - stepV;
        Strip& strip = strips[j];
        strip.reserve(2 * std::size_t(slices + 1));
        for (int i = 0; i <= slices; ++i) {
            const double theta = sphere.Start + i * stepH;
            strip.push_back(vertex(phi1, theta));
            strip.push_back(vertex(phi2, theta));
        }
    }
    return strips;
}

std::vector<float> GridSamples(const TXYZGridScale& scale)
{
    std::vector<float> values;
    if (!(scale.Step > 0.0f)) {
        values.push_back(scale.Min);
        return values;
    }
    for (float v = scale.Min; v <= scale.Max; v += scale.Step) {
        values.push_back(v);
        if (v + scale.Step == v)
            break; // a step too small to move v would never reach Max
    }
    return values;
}

std::vector<Strip> GridStrips(const TXYZGrid& grid)
{
    const std::vector<float> xs = GridSamples(grid.XSamplingScale);
    const std::vector<float> ys = GridSamples(grid.YSamplingScale);
    std::vector<Strip> strips;
    strips.reserve(xs.size() + ys.size());
    if (grid.Parts & gpX) {
        for (float y : ys) {
            Strip& s = strips.emplace_back();
            s.reserve(xs.size());
            for (float x : xs)
                s.emplace_back(x, y, 0.0f);
        }
    }
    if (grid.Parts & gpY) {
        for (float x : xs) {
            Strip& s = strips.emplace_back();
            s.reserve(ys.size());
            for (float y : ys)
                s.emplace_back(x, y, 0.0f);
        }
    }
    return strips;
}

std::array<AxisSegment, 6> AxisSegments(float length)
{
    const float l = length;
    return {{
        {{0, 0, 0}, {-l, 0, 0}, {0.5f, 0, 0}},
        {{0, 0, 0}, {l, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, -l, 0}, {0, 0.5f, 0}},
        {{0, 0, 0}, {0, l, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, -l}, {0, 0, 0.5f}},
        {{0, 0, 0}, {0, 0, l}, {0, 0, 1}},
    }};
}

} // namespace scene
