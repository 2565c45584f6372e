#pragma once
// Picking a point of a cloud drawn one pixel each, as the small bodies are:
// the point drawn nearest the pointer within a few pixels, on the CPU. Sizes
// and the pointer in the viewer's logical pixels, y downward from the top
// edge, as for PickHitsAt (Picking.h).

#include "Picking.h"
#include "SceneNodes.h"

#include <glm/mat4x4.hpp>

#include <vector>

namespace scene {

// How far from the pointer a point still counts as clicked, logical pixels.
inline constexpr float kPointPickRadius = 4.0f;

// The point a click picks.
struct PointPick {
    int index = -1;      // the point's number in the cloud (xyz / 3), or -1 for none
    float depth = 0.0f;  // scene units ahead of the camera along its line of sight, as PickHit's depth
    float offset = 0.0f; // logical pixels between the pointer and the point on the view
};

// Of the points xyz (three floats a point, in the frame toScene takes to
// scene coordinates) that the camera draws (in front of it, within its depth
// and inside the view of width x height), the one nearest on the view to the
// pointer (x, y), within `radius`. Points within a pixel of the nearest
// count as one place: the nearest in depth of them, which is drawn on top,
// is picked.
PointPick PickPointAt(const std::vector<float>& xyz, const glm::mat4& toScene, const TGLCamera& camera, int width,
                      int height, float x, float y, float radius = kPointPickRadius);

// Whether a point picked at `depth` is what a click means rather than the
// scene's objects under the pointer (`hits`, PickHitsAt): a sphere in front
// of the point hides it and wins; lines, the grid and axes, which run
// everywhere, never stand in a point's way.
bool PointWinsOver(const std::vector<PickHit>& hits, float depth);

// The first `count` points of `order` (indices into xyz) that the camera
// draws inside the view, as PickPointAt has them, in that order: with an
// order by brightness, the brightest in view.
std::vector<int> FirstPointsInView(const std::vector<float>& xyz, const std::vector<int>& order,
                                   const glm::mat4& toScene, const TGLCamera& camera, int width, int height,
                                   std::size_t count);

} // namespace scene
