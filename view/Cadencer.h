#pragma once
// The frame clock: a tick queued on the GUI thread's own event queue that
// first lets pending input and the last requested repaint through, then
// raises progress, then queues the next tick at once. No timer paces it, so
// the model advances as fast as frames can be drawn. While a tick would
// change nothing (see setTickWanted) the clock queues no tick and waits for
// the event loop's next event instead, so an idle program sleeps.

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

// Keeps an idle clock from spinning: after more than kLimit ticks in a row
// that were each handled within the millisecond they were queued in, the next
// tick waits for a 1 ms timer.
class TIdleGuard {
public:
    static constexpr int kLimit = 5000;

    // Records one handled tick; returns true when the next tick should wait.
    bool tickHandled(std::int64_t queuedMs, std::int64_t handledMs)
    {
        m_quickTicks = queuedMs == handledMs ? m_quickTicks + 1 : 0;
        if (m_quickTicks > kLimit) {
            m_quickTicks = 0;
            return true;
        }
        return false;
    }

private:
    int m_quickTicks = 0; // consecutive ticks handled in their queuing millisecond
};

class TGLCadencer : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<double()>; // monotonic seconds
    using ErrorReport = std::function<void(const std::string&)>;

    // Starts ticking with the first turn of the event loop. `clock` defaults
    // to the system's steady high-resolution clock.
    explicit TGLCadencer(QObject* parent = nullptr, Clock clock = {});

    bool isTicking() const { return m_ticking; }
    void stop() { m_ticking = false; }

    // Asked after every tick, and each time the event loop has handled what
    // it had while the clock waits: false lets the clock wait for the next
    // event instead of ticking. Defaults to always true.
    void setTickWanted(std::function<bool()> wanted) { m_wanted = std::move(wanted); }
    // True while the clock waits for an event before its next tick.
    bool isWaiting() const { return m_waiting; }

    // How an error escaping a tick is reported; the clock stops after it.
    // Defaults to standard error and a message box.
    void setErrorReport(ErrorReport report) { m_report = std::move(report); }

    static double steadySeconds();

signals:
    // Raised once per tick, even when deltaTime is 0. Seconds.
    void progress(double deltaTime, double newTime);

protected:
    void customEvent(QEvent* event) override;

private:
    void tick();
    void queueNextTick();
    void eventLoopTurned();

    Clock m_clock;
    ErrorReport m_report;
    std::function<bool()> m_wanted;
    TIdleGuard m_guard;
    double m_origin = 0.0;       // clock reading at creation, seconds
    double m_lastTime = 0.0;     // newTime of the last tick, seconds
    std::int64_t m_queuedMs = 0; // millisecond the pending tick was queued in
    bool m_ticking = true;
    bool m_inTick = false;
    bool m_waiting = false; // no tick is queued until a tick is wanted again
};
