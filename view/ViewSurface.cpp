#include "ViewSurface.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QOpenGLContext>

namespace {

const QEvent::Type kFrameEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

TViewSurface::TViewSurface(const QSurfaceFormat& format, Hooks hooks) : m_hooks(std::move(hooks))
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(format);
}

TViewSurface::~TViewSurface() = default;

void TViewSurface::requestFrame()
{
    if (m_framePosted)
        return;
    m_framePosted = true;
    QCoreApplication::postEvent(this, new QEvent(kFrameEvent));
}

bool TViewSurface::makeCurrent()
{
    if (m_failed || !handle())
        return false;
    if (!m_context) {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(requestedFormat());
        if (!context->create()) {
            m_failed = true;
            emit contextFailed();
            return false;
        }
        m_context = std::move(context);
        ++m_buffersMadeAnew;
        if (!m_context->makeCurrent(this))
            return false;
        if (m_hooks.initialize)
            m_hooks.initialize();
        return true;
    }
    return m_context->makeCurrent(this);
}

void TViewSurface::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}

bool TViewSurface::event(QEvent* event)
{
    if (event->type() == kFrameEvent) {
        m_framePosted = false;
        if (isExposed())
            present();
        return true;
    }
    return QWindow::event(event);
}

void TViewSurface::exposeEvent(QExposeEvent*)
{
    // The window system shows or uncovers the window: it needs a frame now,
    // not after whatever else is queued.
    if (isExposed())
        present();
}

void TViewSurface::resizeEvent(QResizeEvent*)
{
    ++m_buffersMadeAnew;
}

void TViewSurface::present()
{
    if (!makeCurrent())
        return;
    if (m_hooks.paint)
        m_hooks.paint();
    m_context->swapBuffers(this);
    emit frameSwapped();
}
