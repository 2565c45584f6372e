#pragma once
// Which parts of a polyline can give a pixel inside a clip volume: the
// renderer sends only those, so that lines reaching far outside the view (or
// outside the small region being redrawn) cost no vertex work there. Clip
// coordinates are OpenGL's: a point is inside when -w <= x, y, z <= w.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace scene {

// One bit for each plane of the clip volume that the point lies outside of.
unsigned ClipOutcode(const glm::vec4& clip);

// False only when the segment lies wholly outside one plane of the clip
// volume, so that it cannot give a pixel there.
bool SegmentMayBeVisible(const glm::vec3& a, const glm::vec3& b, const glm::mat4& clipFrom);

// Consecutive vertices of a polyline, [first, first + count).
struct VertexRun {
    std::size_t first = 0; // index of the run's first vertex
    std::size_t count = 0; // vertices in the run, at least 2
};

// The runs of a polyline's segments that are not wholly outside one plane of
// the clip volume, in order; `positionOf(i)` gives vertex i in the frame
// that clipFrom maps from. Every segment left out gives no pixel.
template <class PositionOf>
void VisibleRuns(std::size_t count, PositionOf positionOf, const glm::mat4& clipFrom, std::vector<VertexRun>& runs)
{
    runs.clear();
    if (count < 2)
        return;
    std::size_t runStart = 0;
    unsigned codeA = ClipOutcode(clipFrom * glm::vec4(positionOf(0), 1.0f));
    for (std::size_t i = 1; i < count; ++i) {
        const unsigned codeB = ClipOutcode(clipFrom * glm::vec4(positionOf(i), 1.0f));
        if (codeA & codeB) {
            // Segment i - 1 .. i is out: the run, if any, ends at vertex i - 1.
            if (i - 1 > runStart)
                runs.push_back({runStart, i - runStart});
            runStart = i;
        }
        codeA = codeB;
    }
    if (count - 1 > runStart)
        runs.push_back({runStart, count - runStart});
}

// For a straight polyline whose vertices run in order from its first to its
// last (a grid line), the one run that holds every segment reaching into the
// clip volume, found from the two ends alone; none when no segment does.
// No segment more: rounding moves where the line enters and leaves by far less
// than the few pixels by which the renderer widens the volume beyond what it
// draws, and a segment wholly in that band gives no pixel inside.
std::optional<VertexRun> VisibleRunOfStraightLine(const std::vector<glm::vec3>& line, const glm::mat4& clipFrom);

} // namespace scene
