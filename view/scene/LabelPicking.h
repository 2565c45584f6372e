#pragma once
// A click on a body's name: the name is drawn as part of its body, over the
// scene, so a name under the pointer is what lies nearest there. Logical
// pixels from the view's top-left corner, y downward, as the names are
// placed (Labels.h).

#include "Labels.h"
#include "SceneNodes.h"

#include <glm/vec2.hpp>

#include <vector>

namespace scene {

// A name as a frame drew it, and the body it names.
struct DrawnLabel {
    const SceneNode* sphere = nullptr; // the named body's sphere, or a small body's holder; not owned
    BodyLabel label;                 // where its box was, logical pixels
};

// The sphere whose name lies under the pointer at (x, y), or nullptr: the
// name whose box meets the 2 x 2 pixel square around the pointer, the square
// a click picks the scene in (Picking.h). Of names that overlap there, the
// one drawn last, which lies on top. `labels` in the order they were drawn.
const SceneNode* LabelNodeAt(const std::vector<DrawnLabel>& labels, float x, float y);
// The same, where the name on top is a sphere's; nullptr otherwise.
const TSphere* LabelSphereAt(const std::vector<DrawnLabel>& labels, float x, float y);

} // namespace scene
