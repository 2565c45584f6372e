#include "ViewerInput.h"

#include "GLSceneViewer.h"
#include "ShiftState.h"
#include "Unit1.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <QWindow>

TViewerInput::TViewerInput(TForm1& form) : QObject(&form), m_form(form) {}

bool TViewerInput::eventFilter(QObject* watched, QEvent* event)
{
    TGLSceneViewer* viewer = m_form.GLSceneViewer1;
    if (watched != viewer->surface())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The view's window has the pointer between logical pixels on a
        // screen whose pixel ratio is not 1, so picking looks at the very
        // device pixel under it.
        auto* e = static_cast<QMouseEvent*>(event);
        const QPointF p = e->position();
        m_form.GLSceneViewer1MouseDown(e->button(), ShiftStateOf(e->modifiers(), e->buttons()), float(p.x()),
                                       float(p.y()));
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        m_form.GLSceneViewer1MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        // The menu opens on the right button's release, after a pan as well
        // as after a plain click.
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton && QRect(QPoint(), viewer->surface()->size()).contains(e->position().toPoint()))
            m_form.BcBarPopupMenu1->popup(e->globalPosition().toPoint());
        return false;
    }
    case QEvent::Wheel:
        // The window takes the wheel wherever the pointer is over it.
        m_form.wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::KeyPress:
        // Key preview: the window sees typed characters before the viewer,
        // which has no use for them.
        m_form.keyTyped(static_cast<QKeyEvent*>(event));
        return true;
    default:
        return false;
    }
}
