#include "Navigation.h"

#include "Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace scene {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// How close OrbitCamera lets the line of sight come to the camera's Up, in
// radians: at the pole the look-at would have no sideways direction.
constexpr float kPoleMargin = 0.025f;

float radians(float degrees) { return degrees * kPi / 180.0f; }

bool isFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// v turned by angle (radians) about the unit axis, right-hand rule (Rodrigues).
glm::vec3 rotateAbout(const glm::vec3& v, const glm::vec3& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + glm::cross(axis, v) * s + axis * (glm::dot(axis, v) * (1.0f - c));
}

// Stores p as the camera's position unless it would leave the camera unable to
// aim: a non-finite coordinate, or a distance to the target that computes as 0
// or as infinite (see the header for how zooming gets there).
void moveCamera(TGLCamera& camera, const glm::vec3& p)
{
    if (!isFinite(p))
        return;
    if (camera.TargetObject) {
        const float dist = glm::length(p - ScenePosition(*camera.TargetObject));
        if (!(dist > 0.0f) || !std::isfinite(dist))
            return;
    }
    camera.Position = p;
}

} // namespace

void OrbitCamera(TGLCamera& camera, float pitch, float turn)
{
    if (!camera.TargetObject)
        return;
    const glm::vec3 u = camera.Up / glm::length(camera.Up);
    const glm::vec3 c = camera.Position;
    const glm::vec3 d = c - ScenePosition(*camera.TargetObject);
    const float dist = glm::length(d);
    // Standing on the target (or beyond the range of the distance) there is no
    // direction to swing about; dividing would poison the position with NaN.
    if (!(dist > 0.0f) || !std::isfinite(dist))
        return;
    const glm::vec3 n = d / dist;

    // The axis of the pitch; along Up itself any horizontal axis serves.
    glm::vec3 r = glm::cross(u, n);
    const float rLength = glm::length(r);
    r = rLength < 0.001f ? glm::vec3(1.0f, 0.0f, 0.0f) : r / rLength;

    // Rounding can carry the cosine of two unit vectors a hair past 1.
    const float phi = std::acos(std::clamp(glm::dot(u, n), -1.0f, 1.0f));
    const float tilted = std::clamp(phi + radians(pitch), kPoleMargin, kPi - kPoleMargin);

    glm::vec3 v = rotateAbout(u, r, tilted); // swings Up toward n; pitch 0 gives n
    v = rotateAbout(v, u, radians(turn));
    moveCamera(camera, c + (dist * v - d));
}

glm::vec3 PanVectorFromScreenDelta(const TGLCamera& camera, int deltaX, int deltaY, float ratio)
{
    const glm::vec3 v =
        camera.TargetObject ? ScenePosition(*camera.TargetObject) - camera.Position : camera.Direction;
    const float horizontal = std::sqrt(v.x * v.x + v.y * v.y);
    const float k = horizontal > 1e-10f ? ratio / horizontal : ratio;
    const float a = float(deltaX) * k;
    const float b = float(deltaY) * k;
    return {v.y * a + v.x * b, v.y * b - v.x * a, 0.0f};
}

void LookDownOnPlane(TGLCamera& camera, const SceneNode& plane)
{
    const glm::mat4 frame = SceneMatrix(plane);
    const glm::vec3 north = glm::normalize(glm::vec3(frame[2]));
    // Thousands of small turns leave the plane's axes a hair off a right
    // angle; the camera's Up must be exactly across the line of sight.
    const glm::vec3 y(frame[1]);
    const glm::vec3 up = glm::normalize(y - glm::dot(y, north) * north);
    if (!isFinite(north) || !isFinite(up))
        return;
    if (camera.TargetObject) {
        const glm::vec3 target = ScenePosition(*camera.TargetObject);
        const glm::vec3 p = target + CameraTargetDistance(camera) * north;
        const float dist = glm::length(p - target);
        if (!isFinite(p) || !(dist > 0.0f) || !std::isfinite(dist))
            return;
        camera.Position = p;
    }
    camera.Direction = -north;
    camera.Up = up;
}

float CameraTargetDistance(const TGLCamera& camera)
{
    if (!camera.TargetObject)
        return 1.0f;
    return glm::length(camera.Position - ScenePosition(*camera.TargetObject));
}

void ScaleCameraDistance(TGLCamera& camera, float factor)
{
    if (!camera.TargetObject)
        return;
    const glm::vec3 c = camera.Position;
    moveCamera(camera, c + (c - ScenePosition(*camera.TargetObject)) * (factor - 1.0f));
}

void PanCamera(TGLCamera& camera, const glm::vec3& v)
{
    moveCamera(camera, camera.Position + v);
}

float PanRatio(const TGLCamera& camera)
{
    return 0.12f * CameraTargetDistance(camera) / camera.FocalLength;
}

void RotateNodeAboutSceneAxes(SceneNode& node, float rx, float ry, float rz)
{
    const float angles[3] = {rx, ry, rz};
    const glm::vec3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        if (angles[i] == 0.0f)
            continue;
        const float angle = radians(angles[i]);
        node.Up = rotateAbout(node.Up, axes[i], angle);
        node.Direction = rotateAbout(node.Direction, axes[i], angle);
    }
    // Thousands of small turns would otherwise let the frame drift off unit length.
    node.Up = node.Up / glm::length(node.Up);
    node.Direction = node.Direction / glm::length(node.Direction);
}

int RoundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5)
        return int(below);
    if (fraction > 0.5)
        return int(below) + 1;
    return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

int DragStep(int last, int current)
{
    return RoundHalfEven((double(last) - double(current)) / 2.0);
}

float WheelZoomFactor(int wheelDelta)
{
    return std::pow(1.1f, float(wheelDelta) / 120.0f);
}

float ZoomInKeyFactor()
{
    return std::pow(0.9f, 1.0f / 7.0f);
}

float ZoomOutKeyFactor()
{
    return std::pow(1.1f, 1.0f / 7.0f);
}

} // namespace scene
