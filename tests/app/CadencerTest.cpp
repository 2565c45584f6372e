// The frame clock with an injected clock: tick order, times, the idle guard,
// waiting while no tick is wanted, and what an error does.

#include "Cadencer.h"

#include <QtTest>

#include <sys/resource.h>

#include <stdexcept>

namespace {

// Records the events it receives, standing in for input and repaints.
class Recorder : public QObject {
public:
    explicit Recorder(QStringList& log) : m_log(log) {}

protected:
    void customEvent(QEvent*) override { m_log << QStringLiteral("input"); }

private:
    QStringList& m_log;
};

} // namespace

class CadencerTest : public QObject {
    Q_OBJECT

private slots:
    void eachTickHandlesPendingEventsThenRaisesProgress()
    {
        double now = 100.0;
        QStringList log;
        QList<QPair<double, double>> times;
        TGLCadencer clock(nullptr, [&] { return now; });
        Recorder input(log);
        QObject::connect(&clock, &TGLCadencer::progress, [&](double delta, double newTime) {
            log << QStringLiteral("progress");
            times << qMakePair(delta, newTime);
            now += 0.25;
            if (times.size() == 2)
                QCoreApplication::postEvent(&input, new QEvent(QEvent::User));
        });
        // Queued after the first tick, handled inside it, before its progress.
        QCoreApplication::postEvent(&input, new QEvent(QEvent::User));
        QTRY_VERIFY(times.size() >= 4);
        clock.stop();

        QCOMPARE(log.mid(0, 5), (QStringList{"input", "progress", "progress", "input", "progress"}));
        // The first delta equals the first time, which may be 0, and is still raised.
        QCOMPARE(times[0], qMakePair(0.0, 0.0));
        QCOMPARE(times[1], qMakePair(0.25, 0.25));
        QCOMPARE(times[2], qMakePair(0.25, 0.5));
    }

    void anErrorInATickIsReportedAndStopsTheClock()
    {
        QStringList reports;
        int ticks = 0;
        TGLCadencer clock;
        clock.setErrorReport([&](const std::string& message) { reports << QString::fromStdString(message); });
        QObject::connect(&clock, &TGLCadencer::progress, [&] {
            if (++ticks == 3)
                throw std::runtime_error("frame update failed");
        });
        QTRY_COMPARE(reports.size(), 1);
        QCOMPARE(reports.first(), QStringLiteral("frame update failed"));
        QVERIFY(!clock.isTicking());
        QTest::qWait(50);
        QCOMPARE(ticks, 3);
    }

    void idleGuardWaitsAfterMoreThan5000QuickTicks()
    {
        TIdleGuard guard;
        for (int i = 0; i < 5000; ++i)
            QVERIFY(!guard.tickHandled(7, 7));
        QVERIFY(guard.tickHandled(7, 7)); // the 5001st in a row
        QVERIFY(!guard.tickHandled(8, 8)); // and the count starts again

        for (int i = 0; i < 4000; ++i)
            guard.tickHandled(9, 9);
        QVERIFY(!guard.tickHandled(9, 10)); // a tick that took a millisecond breaks the run
        for (int i = 0; i < 5000; ++i)
            QVERIFY(!guard.tickHandled(11, 11));
    }

    void aClockNobodyNeedsWaitsForAnEventAndThenTicksAtOnce()
    {
        bool wanted = false;
        int ticks = 0;
        TGLCadencer clock(nullptr, [] { return 5.0; });
        clock.setTickWanted([&] { return wanted; });
        QObject::connect(&clock, &TGLCadencer::progress, [&] { ++ticks; });
        QTRY_VERIFY(clock.isWaiting());
        QCOMPARE(ticks, 1); // the first tick finds nothing to do

        // Waiting costs nothing: no ticks, next to no processor time.
        const auto cpuSeconds = [] {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
        };
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(500);
        QCOMPARE(ticks, 1);
        QVERIFY(cpuSeconds() - before < 0.2 * double(wall.elapsed()) / 1000.0); // spinning takes a whole core

        // The event that makes a tick worth having starts the clock again
        // in the same turn of the event loop, and it keeps ticking.
        QTimer::singleShot(0, [&] { wanted = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ticks > 100, 1000);
        QVERIFY(!clock.isWaiting());
        wanted = false;
        QTRY_VERIFY(clock.isWaiting());
        const int stopped = ticks;
        QTest::qWait(50);
        QCOMPARE(ticks, stopped);
    }

    void anIdleClockStillTicksThroughItsTimer()
    {
        // With a clock that never advances every tick is quick, so the guard
        // kicks in again and again; the clock must keep ticking regardless.
        int ticks = 0;
        TGLCadencer clock(nullptr, [] { return 5.0; });
        QObject::connect(&clock, &TGLCadencer::progress, [&] { ++ticks; });
        QTRY_VERIFY_WITH_TIMEOUT(ticks > 3 * TIdleGuard::kLimit, 10000);
    }
};

QTEST_GUILESS_MAIN(CadencerTest)
#include "CadencerTest.moc"
