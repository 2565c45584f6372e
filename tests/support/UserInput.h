#pragma once
// Input as the window system delivers it: each event enters Qt through
// QWindowSystemInterface at the window it lands on (the pointer's at the
// deepest native window under it, the keys' at the window with the keyboard
// focus), in native pixels, and Qt routes it from there. Propagation to parents, accept and ignore,
// focus, double clicks and the pixel-ratio mapping all run as they do for a
// person at the keyboard, which an event sent straight to a widget skips.

#include <QGuiApplication>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <private/qhighdpiscaling_p.h>

namespace input {

inline QWindow* windowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}

// The window a pointer at `inWindow` (logical pixels of `window`) lands on:
// the deepest visible child window there, as with X, and the point in it.
inline QWindow* windowAt(QWindow* window, QPointF& inWindow)
{
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWindow*>(child);
        if (w && w->isVisible() && w->geometry().contains(inWindow.toPoint())) {
            inWindow -= w->position();
            return windowAt(w, inWindow);
        }
    }
    return window;
}

// The window typed keys go to: the one of `widget`'s top-level window, or of
// a window embedded in it, that has the keyboard focus.
inline QWindow* keyWindowOf(QWidget* widget)
{
    QWindow* top = windowOf(widget);
    for (QWindow* w = QGuiApplication::focusWindow(); w; w = w->parent()) {
        if (w == top)
            return QGuiApplication::focusWindow();
    }
    return top;
}

// A mouse event at `pos`, in the widget's logical pixels; `buttons` is the
// state after the event.
inline void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
{
    QPointF inWindow = widget->mapTo(widget->window(), pos);
    QWindow* window = windowAt(windowOf(widget), inWindow);
    const QPointF global = widget->mapToGlobal(pos);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, QHighDpi::toNativeLocalPosition(inWindow, window), QHighDpi::toNativeGlobalPosition(global, window),
        buttons, button, type, mods);
}

inline void press(QWidget* widget, QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods = {},
                  Qt::MouseButtons alsoHeld = {})
{
    mouse(widget, QEvent::MouseButtonPress, pos, button, alsoHeld | button, mods);
}

inline void release(QWidget* widget, QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods = {},
                    Qt::MouseButtons stillHeld = {})
{
    mouse(widget, QEvent::MouseButtonRelease, pos, button, stillHeld, mods);
}

inline void click(QWidget* widget, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = {})
{
    press(widget, pos, button, mods);
    release(widget, pos, button, mods);
}

inline void move(QWidget* widget, QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
{
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, buttons, mods);
}

// One wheel turn of `angleDelta` (120 per notch, y away from the user).
inline void wheel(QWidget* widget, QPointF pos, QPoint angleDelta, Qt::KeyboardModifiers mods = {})
{
    QPointF inWindow = widget->mapTo(widget->window(), pos);
    QWindow* window = windowAt(windowOf(widget), inWindow);
    const QPointF global = widget->mapToGlobal(pos);
    QWindowSystemInterface::handleWheelEvent(window, QHighDpi::toNativeLocalPosition(inWindow, window),
                                             QHighDpi::toNativeGlobalPosition(global, window), QPoint(),
                                             angleDelta, mods);
    QWindowSystemInterface::flushWindowSystemEvents();
}

// A key pressed and released in the window that holds `widget` (or the
// window embedded in it that has the focus); Qt hands it to that window's
// focus widget.
inline void key(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers mods = {})
{
    QWindow* window = keyWindowOf(widget);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyPress,
                                                                                         key, mods, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, QEvent::KeyRelease, key, mods, text);
}

// Types printable text one character at a time.
inline void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const int k = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        key(widget, k, QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

} // namespace input

namespace input {

// The window manager gives the top-level window of `widget` a new size.
inline void resizeWindow(QWidget* widget, QSize size)
{
    QWindow* window = windowOf(widget);
    const QRect logical(window->geometry().topLeft(), size);
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window, QHighDpi::toNativePixels(logical, window));
}

} // namespace input
