#include "Projection.h"

#include "Transform.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>

namespace scene {

Frustum PerspectiveFrustum(float focalLength, float depthOfView, float sceneScale, int width, int height)
{
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    const float m = float(std::max(w, h));
    Frustum f;
    f.zNear = 2.0f * focalLength * kRenderDpi / (25.4f * m);
    f.zFar = f.zNear + depthOfView;
    const float halfW = float(w) / (2.0f * m * sceneScale);
    const float halfH = float(h) / (2.0f * m * sceneScale);
    f.left = -halfW;
    f.right = halfW;
    f.bottom = -halfH;
    f.top = halfH;
    return f;
}

Frustum PerspectiveFrustum(const TGLCamera& camera, int width, int height)
{
    return PerspectiveFrustum(camera.FocalLength, camera.DepthOfView, camera.SceneScale, width, height);
}

glm::mat4 FrustumMatrix(const Frustum& f)
{
    return glm::frustum(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar);
}

glm::vec3 CameraTargetPosition(const TGLCamera& camera)
{
    if (camera.TargetObject)
        return ScenePosition(*camera.TargetObject);
    const glm::mat4 parent = camera.parent() ? SceneMatrix(*camera.parent()) : glm::mat4(1.0f);
    return ScenePosition(camera) + glm::vec3(parent * glm::vec4(camera.Direction, 0.0f));
}

glm::mat4 ViewMatrix(const TGLCamera& camera)
{
    return glm::lookAt(ScenePosition(camera), CameraTargetPosition(camera), camera.Up);
}

} // namespace scene
