#pragma once
// Camera navigation and turning the solar system: pure math on scene nodes.
//
// Units: angles in degrees, distances in scene units (1 unit = 1 AU), pointer
// movements in the viewer's pixels (X to the right, Y downward). Arithmetic is
// single precision, as the stored coordinates are.
//
// The camera hangs directly under the camera root, so its Position is in scene
// coordinates; it aims at the scene position of its TargetObject.
//
// Why every camera move is checked before it is stored: single precision puts
// a floor and a ceiling on zooming that exact arithmetic does not have. Each
// "+" press or wheel notch toward the user shrinks the camera's offset from
// its target by a fixed factor, and after a few thousand of them the offset is
// so small that its squared length underflows: the distance to the target
// computes as exactly 0, the same as a camera standing on its target. From
// there, OrbitCamera divides by that zero distance and the look-at has no line
// of sight; the position turns into NaN and the view is lost for the rest of
// the run. Zooming out without end overflows the same way, first the squared
// distance and then the coordinates themselves, to infinity. So a move
// (ScaleCameraDistance, OrbitCamera, PanCamera) whose result has a non-finite
// coordinate, or whose distance to the target would compute as 0 or as
// infinite, is dropped and the camera stays where it was: zooming simply stops
// at the floor and at the ceiling, and every other operation keeps working.

#include "SceneNodes.h"

#include <glm/vec3.hpp>

namespace scene {

// Swings the camera around its target at constant distance: pitch widens the
// angle between the camera's Up and the target-to-camera direction (stopping
// 0.025 rad short of either pole), then turn carries the camera
// counter-clockwise about the axis through the target parallel to Up, seen
// from the tip of Up. Degrees. Without a target, or standing on it, nothing
// happens.
void OrbitCamera(TGLCamera& camera, float pitch, float turn);

// The displacement, parallel to the scene's XY plane (z = 0), for a pointer
// movement of deltaX, deltaY pixels: ratio * (deltaX * r + deltaY * f), where f
// is the horizontal unit direction from the camera toward its target (its
// Direction without a target) and r is f turned by -90 degrees about scene Z.
// With the line of sight along Z there is no horizontal direction and the
// result is 0.
glm::vec3 PanVectorFromScreenDelta(const TGLCamera& camera, int deltaX, int deltaY, float ratio);

// Puts the camera above the north side of plane's XY plane (the side its
// local +Z points to), on the normal through the target's scene position at
// the camera's present distance from it, looking straight down at the
// target. Up becomes plane's local Y made exactly perpendicular to the line
// of sight, so the picture shows plane's X to the right and its Y upward
// however plane is turned, and a following drag swings the camera about that
// Y, a right angle away from OrbitCamera's poles. Without a target the
// camera stays where it is and turns to look along plane's -Z. A position
// that the distance would make non-finite leaves the camera as it was.
void LookDownOnPlane(TGLCamera& camera, const SceneNode& plane);

// Distance from the camera to its target's scene position; 1 without a target.
float CameraTargetDistance(const TGLCamera& camera);

// Moves the camera along the line to its target so that the distance is
// multiplied by factor. Without a target nothing happens.
void ScaleCameraDistance(TGLCamera& camera, float factor);

// Adds v (scene units) to the camera's Position, as a right drag does.
void PanCamera(TGLCamera& camera, const glm::vec3& v);

// The pan ratio of a right drag: scene units per pixel of pointer movement,
// 0.12 * CameraTargetDistance / FocalLength.
float PanRatio(const TGLCamera& camera);

// Turns the node about the X, Y and Z axes of its parent's frame through the
// parent's origin, rx first, then ry, then rz (degrees, right-hand rule); a
// zero angle is skipped. Up and Direction are renormalised afterwards; the
// position does not change. The program turns only dcSynSustem, a child of the
// object root, so these are the scene's own fixed axes: successive calls turn
// about the same axes whatever orientation the node already has.
void RotateNodeAboutSceneAxes(SceneNode& node, float rx, float ry, float rz);

// Rounds to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -1.5 -> -2).
int RoundHalfEven(double value);

// The step of a mouse move along one axis: (last - current) / 2 rounded half
// to even, so one-pixel moves give 0 and a 180-pixel move gives 90.
int DragStep(int last, int current);

// The zoom factor of a wheel turn: 1.1^(wheelDelta / 120); one notch away from
// the user (+120) backs the camera away by 1.1.
float WheelZoomFactor(int wheelDelta);

// The zoom factors of the "+" and "-" keys: 0.9^(1/7) ~ 0.9850612 (closer)
// and 1.1^(1/7) ~ 1.0137088 (farther), so seven presses scale by 0.9 or 1.1.
float ZoomInKeyFactor();
float ZoomOutKeyFactor();

} // namespace scene
