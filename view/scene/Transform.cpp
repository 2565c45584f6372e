#include "Transform.h"

#include <glm/geometric.hpp>

namespace scene {

glm::mat4 LocalMatrix(const SceneNode& node)
{
    const glm::vec3 x = glm::cross(node.Up, node.Direction);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x * node.Scale.x, 0.0f);
    m[1] = glm::vec4(node.Up * node.Scale.y, 0.0f);
    m[2] = glm::vec4(node.Direction * node.Scale.z, 0.0f);
    m[3] = glm::vec4(node.Position, 1.0f);
    return m;
}

glm::mat4 SceneMatrix(const SceneNode& node)
{
    // Roots sit at the scene's origin with the identity frame.
    if (!node.parent())
        return glm::mat4(1.0f);
    return SceneMatrix(*node.parent()) * LocalMatrix(node);
}

glm::vec3 ScenePosition(const SceneNode& node)
{
    return glm::vec3(SceneMatrix(node)[3]);
}

} // namespace scene
