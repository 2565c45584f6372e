// Camera navigation and picking on the main window: what a typed key, a
// drag, the wheel and a click do to the camera and the system's turn.

#include "Bodies.h"
#include "LabelPicking.h"
#include "Navigation.h"
#include "Picking.h"
#include "PointPicking.h"
#include "Transform.h"
#include "Unit1.h"

#include "GLSceneViewer.h"

namespace {

// The factors of one "+" or "-": seven presses scale the distance by 0.9 or 1.1.
const float kKeyZoomIn = scene::ZoomInKeyFactor();
const float kKeyZoomOut = scene::ZoomOutKeyFactor();

} // namespace

void TForm1::FormKeyPress(QChar Key)
{
    scene::TGLCamera& camera = *GLScene1.GLCamera1;
    scene::SceneNode& system = *GLScene1.dcSynSustem;
    switch (Key.unicode()) {
    case '+': scene::ScaleCameraDistance(camera, kKeyZoomIn); break;
    case '-': scene::ScaleCameraDistance(camera, kKeyZoomOut); break;
    case 'q': scene::RotateNodeAboutSceneAxes(system, -0.1f, 0, 0); break;
    case 'w': scene::RotateNodeAboutSceneAxes(system, 0.1f, 0, 0); break;
    case 'a': scene::RotateNodeAboutSceneAxes(system, 0, -0.1f, 0); break;
    case 's': scene::RotateNodeAboutSceneAxes(system, 0, 0.1f, 0); break;
    case 'z': scene::RotateNodeAboutSceneAxes(system, 0, 0, -0.1f); break;
    case 'x': scene::RotateNodeAboutSceneAxes(system, 0, 0, 0.1f); break;
    default: return;
    }
    sceneChanged();
}

void TForm1::FormMouseWheel(int WheelDelta)
{
    scene::ScaleCameraDistance(*GLScene1.GLCamera1, scene::WheelZoomFactor(WheelDelta));
    sceneChanged();
}

void TForm1::GLSceneViewer1MouseMove(TShiftState Shift, int X, int Y)
{
    const int dx = scene::DragStep(LastMouseX, X);
    const int dy = scene::DragStep(LastMouseY, Y);
    LastMouseX = X;
    LastMouseY = Y;
    scene::TGLCamera& camera = *GLScene1.GLCamera1;
    if (Shift & ssLeft) {
        if (Shift & ssShift)
            return;
        scene::OrbitCamera(camera, float(dy), float(dx));
    } else if (Shift == ssRight) {
        scene::PanCamera(camera, scene::PanVectorFromScreenDelta(camera, dx, -dy, scene::PanRatio(camera)));
    } else {
        return;
    }
    sceneChanged();
}

void TForm1::GLSceneViewer1MouseDown(Qt::MouseButton /*Button*/, TShiftState /*Shift*/, float X, float Y)
{
    // Drags count whole pixels; the pick below takes the exact position.
    LastMouseX = qRound(X);
    LastMouseY = qRound(Y);
    if (const int small = PickSmallBodyAt(X, Y); small >= 0) {
        m_state->SelectSmallBody(small);
        return;
    }
    if (scene::SceneNode* picked = PickObjectAt(X, Y))
        selectTarget(picked);
}

int TForm1::PickSmallBodyAt(float X, float Y) const
{
    // Names lie over everything, a planet's included.
    if (const scene::SceneNode* named = scene::LabelNodeAt(GLSceneViewer1->drawnLabels(), X, Y)) {
        if (named == GLScene1.dcSmallBody)
            return m_state->SelectedSmallBody();
        for (std::size_t k = 0; k < m_namedSmallBodies.size(); ++k) {
            if (named == GLScene1.dcSmallBodyLabel[k])
                return m_namedSmallBodies[k];
        }
        return -1;
    }
    if (!m_state->SmallBodiesShown())
        return -1;
    const int w = GLSceneViewer1->width();
    const int h = GLSceneViewer1->height();
    const scene::TGLCamera& camera = *GLScene1.GLCamera1;
    const scene::PointPick pick = scene::PickPointAt(m_state->SmallBodyPositions(),
                                                     scene::SceneMatrix(*GLScene1.dcSynSustem), camera, w, h, X, Y);
    if (pick.index < 0)
        return -1;
    const auto hits = scene::PickHitsAt(*GLScene1.ObjectRoot, camera, w, h, X, Y);
    return scene::PointWinsOver(hits, pick.depth) ? pick.index : -1;
}

scene::SceneNode* TForm1::PickObjectAt(float X, float Y) const
{
    // A name is drawn over the scene as part of its body, so a name under the
    // pointer is nearer than anything else there: its body is what is hit.
    if (const scene::TSphere* named = scene::LabelSphereAt(GLSceneViewer1->drawnLabels(), X, Y)) {
        const int body = BodyOfTag(named->Tag);
        if (IsBody(body))
            return GLScene1.glo[std::size_t(body)];
    }
    return scene::PickObjectAt(*GLScene1.ObjectRoot, *GLScene1.GLCamera1, GLSceneViewer1->width(),
                               GLSceneViewer1->height(), X, Y);
}

void TForm1::TopView()
{
    scene::LookDownOnPlane(*GLScene1.GLCamera1, *GLScene1.dcSynSustem);
    sceneChanged();
}
