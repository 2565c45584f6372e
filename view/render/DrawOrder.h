#pragma once
// The order in which the renderer visits the tree: which children are drawn,
// in which sequence, and which lights take which OpenGL slots. Pure; no GL.

#include "SceneNodes.h"

#include <glm/mat4x4.hpp>

#include <vector>

namespace render {

// The mode a node's children are drawn in: its own, else the nearest
// ancestor's that sets one, else the scene's, osRenderBlendedLast.
scene::TObjectsSorting ResolvedSorting(const scene::SceneNode& node);

// True for a drawable whose material blends (anything but bmOpaque).
bool IsBlended(const scene::SceneNode& node);

// The visible children of `parent` in drawing order for `mode` (already
// resolved, never osInherited). eyeFromParent takes the parent's frame into
// eye coordinates; a child's distance from the camera is the length of its
// origin there. Ties keep list order.
std::vector<const scene::SceneNode*> ChildDrawOrder(const scene::SceneNode& parent,
                                                    scene::TObjectsSorting mode,
                                                    const glm::mat4& eyeFromParent);

// The light sources under `root`, depth first in list order: slot i of the
// result is OpenGL light i. At most maxLights.
std::vector<const scene::TGLLightSource*> LightSlots(const scene::SceneNode& root, int maxLights);

} // namespace render
