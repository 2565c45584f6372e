#include "Cadencer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

const QEvent::Type kTickEvent = QEvent::Type(QEvent::registerEventType());

std::int64_t wholeMilliseconds(double seconds)
{
    return std::int64_t(std::floor(seconds * 1000.0));
}

void reportToUser(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromStdString(message));
}

} // namespace

double TGLCadencer::steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TGLCadencer::TGLCadencer(QObject* parent, Clock clock)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock(&TGLCadencer::steadySeconds)),
      m_report(&reportToUser)
{
    m_origin = m_clock();
    // Whatever makes a tick worth having again (the play switch, the window
    // coming back on screen) arrives as an event; the dispatcher reports
    // each turn of the loop, blocking (aboutToBlock) or not (awake).
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TGLCadencer::eventLoopTurned);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &TGLCadencer::eventLoopTurned);
    }
    queueNextTick();
}

void TGLCadencer::eventLoopTurned()
{
    if (!m_waiting || !m_ticking || (m_wanted && !m_wanted()))
        return;
    m_waiting = false;
    queueNextTick();
}

void TGLCadencer::queueNextTick()
{
    m_queuedMs = wholeMilliseconds(m_clock());
    QCoreApplication::postEvent(this, new QEvent(kTickEvent));
}

void TGLCadencer::customEvent(QEvent* event)
{
    if (event->type() != kTickEvent)
        return QObject::customEvent(event);
    // A tick reached from inside another tick's event processing does
    // nothing: the outer tick queues the next one when it is done.
    if (m_inTick || !m_ticking)
        return;
    tick();
    if (!m_ticking)
        return;
    if (m_wanted && !m_wanted()) {
        m_waiting = true;
        return;
    }
    if (m_guard.tickHandled(m_queuedMs, wholeMilliseconds(m_clock()))) {
        QTimer::singleShot(1, this, [this] { queueNextTick(); });
        return;
    }
    queueNextTick();
}

void TGLCadencer::tick()
{
    m_inTick = true;
    try {
        // Input and the repaint the previous tick asked for are handled
        // here, so that frame is drawn before the model moves again. A
        // nested processEvents does not hand out posted events under every
        // event dispatcher (GLib's does not), and the repaint request is one,
        // so posted events are sent explicitly.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        const double newTime = m_clock() - m_origin;
        const double deltaTime = newTime - m_lastTime;
        m_lastTime = newTime;
        emit progress(deltaTime, newTime);
    } catch (const std::exception& e) {
        m_ticking = false;
        m_report(e.what());
    } catch (...) {
        m_ticking = false;
        m_report("Unknown error in the frame clock.");
    }
    m_inTick = false;
}
