#pragma once
// Node frames and scene positions, in single precision.

#include "SceneNodes.h"

#include <glm/mat4x4.hpp>

namespace scene {

// The node's local transform into its parent's frame: columns are
// X * Scale.x, Up * Scale.y, Direction * Scale.z and Position, X = Up x Direction.
glm::mat4 LocalMatrix(const SceneNode& node);

// The transform from the node's frame into scene coordinates (roots are identity).
glm::mat4 SceneMatrix(const SceneNode& node);

// The origin of the node's frame in scene coordinates.
glm::vec3 ScenePosition(const SceneNode& node);

} // namespace scene
