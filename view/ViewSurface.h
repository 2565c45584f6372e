#pragma once
// The window the 3D view is drawn in: a native window embedded in a widget
// (QWidget::createWindowContainer), whose frames go from OpenGL straight to
// the screen. A Qt OpenGL widget draws into a framebuffer object instead, and
// its window then composes that texture with the other widgets on every frame,
// which on a software rasteriser costs many times a frame of the scene.

#include <QWindow>

#include <functional>
#include <memory>

class QOpenGLContext;

class TViewSurface : public QWindow {
    Q_OBJECT

public:
    // What the surface's owner does with its context current: `initialize`
    // once the context is made, `paint` to draw a frame into the back buffer.
    struct Hooks {
        std::function<void()> initialize; // may be empty
        std::function<void()> paint;      // may be empty: the frame stays as it is
    };

    explicit TViewSurface(const QSurfaceFormat& format, Hooks hooks);
    ~TViewSurface() override;

    // Null until the first frame asked for it, and after creating it failed.
    QOpenGLContext* context() const { return m_context.get(); }

    // Asks for a frame. It is posted to this window's event queue, not left
    // to a timer, so a frame clock that sends posted events sees it drawn
    // before it moves on; requests made before it is drawn are one.
    void requestFrame();

    // Makes the context current on this window, creating it first if need
    // be; false when there is no window yet or OpenGL cannot draw here.
    bool makeCurrent();
    void doneCurrent();

    // Times the back buffer was made anew (a new size, a new context): the
    // frame it held is gone.
    unsigned buffersMadeAnew() const { return m_buffersMadeAnew; }

signals:
    // After each frame presented on the screen.
    void frameSwapped();
    // Once: no OpenGL context of the format could be made; nothing is drawn.
    void contextFailed();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void present();

    Hooks m_hooks;
    std::unique_ptr<QOpenGLContext> m_context;
    bool m_failed = false;          // creating the context failed
    bool m_framePosted = false;     // a frame request waits in the event queue
    unsigned m_buffersMadeAnew = 0; // see buffersMadeAnew()
};
