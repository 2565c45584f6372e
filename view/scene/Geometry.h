#pragma once
// What each node kind draws, as plain geometry in the node's own frame.
// The renderer draws exactly this, and picking tests exactly this, so what a
// click hits is what the user sees.

#include "SceneNodes.h"

#include <array>
#include <vector>

namespace scene {

// One triangle strip of a unit sphere; each vertex is also its own normal.
using Strip = std::vector<glm::vec3>;

// The strips of a sphere of radius 1 with the sphere's Slices, Stacks and
// angle limits: one strip per stack from Top down, Slices + 1 columns each,
// vertices alternating upper and lower latitude, counter-clockwise outside.
std::vector<Strip> UnitSphereStrips(const TSphere& sphere);

// Sample values of one grid axis: Min, Min + Step, ... up to Max, summed in
// single precision. A non-positive Step gives Min alone.
std::vector<float> GridSamples(const TXYZGridScale& scale);

// The grid's line strips in the plane z = 0: one parallel to X for each Y
// sample, then one parallel to Y for each X sample.
std::vector<Strip> GridStrips(const TXYZGrid& grid);

// One dashed axis segment drawn by ShowAxes.
struct AxisSegment {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec3 color; // R, G, B
};

// The six axis segments from the origin along -X, +X, -Y, +Y, -Z, +Z, each
// `length` long (the drawing camera's DepthOfView).
std::array<AxisSegment, 6> AxisSegments(float length);

} // namespace scene
