#pragma once
// The camera's perspective projection and look-at view, as pure functions.
//
// width and height are the viewer's size in logical pixels (each at least 1);
// the projection depends on them only through their ratios to the larger of
// the two, so the same scene appears at the same scale on screens of any
// pixel density.

#include "SceneNodes.h"

#include <glm/mat4x4.hpp>

namespace scene {

constexpr float kRenderDpi = 96.0f; // the viewer's fixed render resolution, dots per inch

// The six values handed to an OpenGL frustum, in eye units.
struct Frustum {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float zNear = 0.0f; // 2 * focalLength * kRenderDpi / (25.4 * max(width, height)), single precision
    float zFar = 0.0f;  // zNear + DepthOfView
};

// The perspective frustum of a camera with focalLength (mm), depthOfView
// (scene units) and sceneScale for a viewer of width x height.
Frustum PerspectiveFrustum(float focalLength, float depthOfView, float sceneScale, int width, int height);
Frustum PerspectiveFrustum(const TGLCamera& camera, int width, int height);

// The OpenGL frustum matrix (as glFrustum builds it).
glm::mat4 FrustumMatrix(const Frustum& f);

// The look-at view of the camera: eye at its scene position, centre at its
// target's scene position, its Up as the hint. Without a target the camera
// looks along its Direction.
glm::mat4 ViewMatrix(const TGLCamera& camera);

// The scene position the camera aims at this frame.
glm::vec3 CameraTargetPosition(const TGLCamera& camera);

} // namespace scene
