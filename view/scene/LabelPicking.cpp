#include "LabelPicking.h"

namespace scene {

const SceneNode* LabelNodeAt(const std::vector<DrawnLabel>& labels, float x, float y)
{
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        const glm::vec2 lo = it->label.anchor;
        const glm::vec2 hi = lo + it->label.size;
        // The open square x - 1 < X < x + 1 meets the closed box.
        if (x - 1.0f < hi.x && lo.x < x + 1.0f && y - 1.0f < hi.y && lo.y < y + 1.0f)
            return it->sphere;
    }
    return nullptr;
}

const TSphere* LabelSphereAt(const std::vector<DrawnLabel>& labels, float x, float y)
{
    const SceneNode* node = LabelNodeAt(labels, x, y);
    return node && node->kind() == NodeKind::Sphere ? static_cast<const TSphere*>(node) : nullptr;
}

} // namespace scene
