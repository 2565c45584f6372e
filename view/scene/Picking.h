#pragma once
// Selecting the object drawn under the pointer, on the CPU, without OpenGL.
//
// The pick volume is the part of the camera's view volume (the drawn frame's
// FrustumMatrix(PerspectiveFrustum(camera, width, height)) and
// ViewMatrix(camera), near and far planes included) that projects into the
// 2 x 2 pixel square around the pointer: GLU's pick matrix applied to the
// projection, the square first cut to the viewer, outside which nothing is
// drawn. Every visible node whose drawn geometry (Geometry.h: the same facets,
// segments and axes the renderer draws) passes through that volume is a hit,
// whether or not something nearer hides it; line width and stipple play no
// part.
//
// Sizes and the pointer are in the viewer's logical pixels, the units the
// projection is built from, so a pick means the same on screens of any pixel
// density.

#include "SceneNodes.h"

#include <vector>

namespace scene {

// One object under the pointer.
struct PickHit {
    SceneNode* node = nullptr; // the drawable node; for axes, the node that shows them
    float depth = 0.0f;        // scene units ahead of the camera, along its line of sight, of the
                               // node's nearest part inside the pick volume
};

// Every object of the tree under objectRoot (the root itself excluded) that
// the pick volume meets, nearest first. width x height is the viewer's logical
// size (each raised to at least 1, as for PerspectiveFrustum); x, y is the
// pointer in the viewer's pixels, y downward from the top edge. A node whose
// Visible is off is skipped with its whole subtree. Spheres, polylines of two
// nodes or more, the grid and the axes of a node whose ShowAxes is on can be
// hit; holders, lights and cameras draw nothing and never are. The axes are
// as long as the camera's DepthOfView, as when the frame is drawn.
std::vector<PickHit> PickHitsAt(const SceneNode& objectRoot, const TGLCamera& camera, int width, int height,
                                float x, float y);

// The nearest object under the pointer (the first of PickHitsAt), or nullptr
// when there is none. Of two at exactly the same depth either may be returned.
SceneNode* PickObjectAt(const SceneNode& objectRoot, const TGLCamera& camera, int width, int height, float x,
                        float y);

} // namespace scene
