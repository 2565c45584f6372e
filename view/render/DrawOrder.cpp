#include "DrawOrder.h"

#include "Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace render {

using scene::NodeKind;
using scene::SceneNode;
using scene::TObjectsSorting;

TObjectsSorting ResolvedSorting(const SceneNode& node)
{
    for (const SceneNode* n = &node; n; n = n->parent()) {
        if (n->ObjectsSorting != TObjectsSorting::osInherited)
            return n->ObjectsSorting;
    }
    return TObjectsSorting::osRenderBlendedLast;
}

bool IsBlended(const SceneNode& node)
{
    switch (node.kind()) {
    case NodeKind::Sphere:
    case NodeKind::Lines:
    case NodeKind::XYZGrid:
        return static_cast<const scene::TGLSceneObject&>(node).Material.BlendingMode !=
               scene::TBlendingMode::bmOpaque;
    default:
        return false; // holders, lights and cameras draw no surface of their own
    }
}

namespace {

struct Ranked {
    const SceneNode* node;
    float distance; // from the eye, scene units
};

// Stable, so children at equal distance keep their list order.
void farthestFirst(std::vector<Ranked>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Ranked& a, const Ranked& b) { return a.distance > b.distance; });
}

} // namespace

std::vector<const SceneNode*> ChildDrawOrder(const SceneNode& parent, TObjectsSorting mode,
                                             const glm::mat4& eyeFromParent)
{
    auto distance = [&](const SceneNode& child) {
        return glm::length(glm::vec3(eyeFromParent * glm::vec4(child.Position, 1.0f)));
    };

    std::vector<const SceneNode*> order;
    std::vector<Ranked> ranked;
    for (const auto& child : parent.children()) {
        if (!child->Visible)
            continue;
        const bool holdBack = mode == TObjectsSorting::osRenderFarthestFirst ||
                              (mode == TObjectsSorting::osRenderBlendedLast && IsBlended(*child));
        if (holdBack)
            ranked.push_back({child.get(), distance(*child)});
        else
            order.push_back(child.get());
    }
    farthestFirst(ranked);
    for (const Ranked& r : ranked)
        order.push_back(r.node);
    return order;
}

std::vector<const scene::TGLLightSource*> LightSlots(const SceneNode& root, int maxLights)
{
    std::vector<const scene::TGLLightSource*> lights;
    auto visit = [&](auto&& self, const SceneNode& node) -> void {
        if (int(lights.size()) >= maxLights)
            return;
        if (node.kind() == NodeKind::LightSource)
            lights.push_back(static_cast<const scene::TGLLightSource*>(&node));
        for (const auto& child : node.children())
            self(self, *child);
    };
    visit(visit, root);
    return lights;
}

} // namespace render
