#include "Culling.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace scene {

unsigned ClipOutcode(const glm::vec4& c)
{
    return unsigned(c.x < -c.w) | unsigned(c.x > c.w) << 1 | unsigned(c.y < -c.w) << 2 | unsigned(c.y > c.w) << 3 |
           unsigned(c.z < -c.w) << 4 | unsigned(c.z > c.w) << 5;
}

bool SegmentMayBeVisible(const glm::vec3& a, const glm::vec3& b, const glm::mat4& clipFrom)
{
    return (ClipOutcode(clipFrom * glm::vec4(a, 1.0f)) & ClipOutcode(clipFrom * glm::vec4(b, 1.0f))) == 0;
}

std::optional<VertexRun> VisibleRunOfStraightLine(const std::vector<glm::vec3>& line, const glm::mat4& clipFrom)
{
    const std::size_t n = line.size();
    if (n < 2)
        return std::nullopt;
    // Clip coordinates are affine along the line: c(t) = c0 + t (c1 - c0),
    // t from 0 at the first vertex to 1 at the last. Each plane keeps the t
    // where w + x, w - x, ... stay non-negative (Liang and Barsky).
    const glm::vec4 c0 = clipFrom * glm::vec4(line.front(), 1.0f);
    const glm::vec4 d = clipFrom * glm::vec4(line.back(), 1.0f) - c0;
    double t0 = 0.0;
    double t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double sign : {1.0, -1.0}) {
            const double at0 = double(c0.w) + sign * double(c0[axis]);
            const double slope = double(d.w) + sign * double(d[axis]);
            if (slope == 0.0) {
                if (at0 < 0.0)
                    return std::nullopt;
                continue;
            }
            const double t = -at0 / slope;
            if (slope > 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    if (t0 > t1)
        return std::nullopt;

    // The vertices' own t, rising along the line.
    const glm::vec3 direction = line.back() - line.front();
    const float length2 = glm::dot(direction, direction);
    if (!(length2 > 0.0f))
        return VertexRun{0, n};
    const auto tOf = [&](const glm::vec3& p) { return double(glm::dot(p - line.front(), direction)) / length2; };
    // Last vertex at or before t0, first vertex at or after t1.
    const auto afterStart =
        std::partition_point(line.begin(), line.end(), [&](const glm::vec3& p) { return tOf(p) <= t0; });
    const auto atEnd = std::partition_point(line.begin(), line.end(), [&](const glm::vec3& p) { return tOf(p) < t1; });
    std::size_t first = std::size_t(std::max<std::ptrdiff_t>(afterStart - line.begin() - 1, 0));
    std::size_t last = std::min(std::size_t(atEnd - line.begin()), n - 1);
    if (last <= first)
        return std::nullopt;
    return VertexRun{first, last - first + 1};
}

} // namespace scene
