#include "WindowPlacer.h"

#include "WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
        frame.bottom() - inside.bottom()};
}

QRect freeArea(const QWidget& window)
{
    const QScreen* screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

TWindowPlacer::TWindowPlacer(QWidget& mainWindow, const QList<QWidget*>& windows, const QList<QWidget*>& centred,
                             QObject* parent)
    : QObject(parent)
    , m_main(mainWindow)
{
    for (QWidget* window : windows)
        m_windows.append(window);
    for (QWidget* window : centred)
        m_tracks[window].centred = true;
    // The main window's start-up place is centred on the screen; until its
    // frame is known it is the inside that stands there.
    // The main window has fitted itself into the screen as if it had no
    // frame; only a frame that comes makes it fit again, so that a size it
    // was given on purpose stands where no window manager frames it.
    Track& main = m_tracks[&m_main];
    main.client = m_main.geometry().topLeft();
    main.margins = QMargins();
    main.placed = true;
    for (QWidget* window : windows + QList<QWidget*> {&m_main}) {
        window->installEventFilter(this);
        // What is known of a destroyed window must not pass to a new one
        // made at the same address.
        connect(window, &QObject::destroyed, this, [this, window] {
            m_tracks.remove(window);
            m_native.removeIf([window](const auto& entry) { return entry.value() == window; });
        });
    }
}

bool TWindowPlacer::movedByUser(const QWidget& window) const
{
    const auto t = m_tracks.constFind(&window);
    return t != m_tracks.cend() && t->movedByUser;
}

QRect TWindowPlacer::frameOf(const QWidget& window) const
{
    // Until the window manager has framed a window, Qt knows no frame around
    // it; where the program put it, its frame is the one it was placed with.
    const auto t = m_tracks.constFind(&window);
    if (t != m_tracks.cend() && t->placed && !t->movedByUser && &window != &m_main)
        return t->frame;
    return window.frameGeometry();
}

void TWindowPlacer::watchNativeWindow(QWidget& window)
{
    // The first exposure follows the framing; the widget itself hears of it
    // only when the frame moved its inside.
    if (QWindow* native = window.windowHandle(); native && !m_native.contains(native)) {
        m_native.insert(native, &window);
        native->installEventFilter(this);
        connect(native, &QObject::destroyed, this, [this, native] { m_native.remove(native); });
    }
}

bool TWindowPlacer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A window restored from the task bar shows itself again where it was
    // (a spontaneous show); only the program's own showing places it.
    const bool shown = type == QEvent::Show && !event->spontaneous();
    if (!shown && type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)
        return false;
    QWidget* window = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    if (!window && watched->isWindowType())
        window = m_native.value(static_cast<QWindow*>(watched));
    if (!window)
        return false;

    if (shown) {
        // Sent before the window is mapped: placed now, it appears in place.
        watchNativeWindow(*window);
        if (window != &m_main) {
            Track& t = m_tracks[window];
            if (!t.movedByUser) {
                // Windows opened after this one are placed beside it, not it
                // beside them, when its frame comes.
                t.openAtShow.clear();
                for (const QWidget* other : std::as_const(m_windows))
                    if (other && other != window && other->isVisible())
                        t.openAtShow.append(frameOf(*other));
                place(*window, t.margins.value_or(frameMargins(m_main)));
            }
        }
    } else if (window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()) {
        // Before it is on the screen a window has no frame yet, whatever a
        // window manager will give it.
        frameChanged(*window);
    }
    return false;
}

void TWindowPlacer::place(QWidget& window, const QMargins& frame)
{
    Track& t = m_tracks[&window];
    const QRect free = freeArea(m_main);
    QRect at;
    if (t.centred) {
        at = QRect(QPoint(), window.size().grownBy(frame));
        at.moveCenter(free.center());
        at = FitInto(at, free);
    } else {
        at = PlaceBeside(m_main.frameGeometry(), window.size().grownBy(frame), free, t.openAtShow);
    }
    // The inside is placed, not the frame: the window manager then frames
    // it where it stands, so that a guess of the frame that proves wrong
    // moves it by no more than the difference.
    const QRect inside = at.marginsRemoved(frame);
    t.client = inside.topLeft();
    t.frame = at;
    t.placed = true;
    t.movedByUser = false;
    if (window.geometry() != inside)
        window.setGeometry(inside);
}

void TWindowPlacer::frameChanged(QWidget& window)
{
    Track& t = m_tracks[&window];
    const QMargins margins = frameMargins(window);
    if (t.margins != margins) {
        t.margins = margins;
        if (&window == &m_main) {
            // Full screen and maximised, the window manager decides.
            if (window.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
                return;
            const QRect free = freeArea(window);
            QRect frame = window.frameGeometry();
            if (!t.movedByUser)
                frame.moveCenter(free.center());
            const QRect fitted = FitInto(frame, free);
            if (fitted != window.frameGeometry())
                window.setGeometry(fitted.marginsRemoved(margins));
            t.client = window.geometry().topLeft();
        } else if (!t.movedByUser) {
            place(window, margins);
        }
        return;
    }
    if (t.placed && window.geometry().topLeft() != t.client)
        t.movedByUser = true;
    // A window whose contents made it larger (the information window says
    // more of an asteroid than of a planet) may reach off the screen where
    // it was put: it is placed again for its new size, unless the user has
    // moved it.
    if (&window != &m_main && t.placed && !t.movedByUser && !t.centred
        && window.size() != t.frame.marginsRemoved(margins).size())
        place(window, margins);
}
