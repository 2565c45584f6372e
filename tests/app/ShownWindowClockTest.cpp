// The running program's frame clock against what the user sees: the model
// moves only while the main window is on screen and the play switch is on,
// a paused or hidden program sleeps, and input still draws at once. The
// window system's reports reach Qt as they would from the X server.

#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "Startup.h"
#include "TestWindows.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

#include <sys/resource.h>

#include <functional>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

} // namespace

class ShownWindowClockTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    QWindow* window() { return w.Form1->windowHandle(); }

    // Maps or unmaps the window through the X server, as another client
    // (a window manager) would, and waits until Qt has heard of it.
    static void setMapped(TForm1& f, bool mapped)
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY(x11);
        const auto id = xcb_window_t(f.windowHandle()->winId());
        if (mapped)
            xcb_map_window(x11->connection(), id);
        else
            xcb_unmap_window(x11->connection(), id);
        xcb_flush(x11->connection());
        QTRY_COMPARE(f.windowHandle()->isExposed(), mapped);
    }

    // The model date after `ms` of the running clock, minus the date before.
    double daysIn(int ms)
    {
        const double before = form1().State().ModelTime();
        QTest::qWait(ms);
        return form1().State().ModelTime() - before;
    }

private slots:
    void init()
    {
        w = CreateApplicationWindows();
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        QTRY_VERIFY(form1().State().ModelTime() > 51544.0 + 3);
    }
    void cleanup()
    {
        CloseTestWindows(w);
    }

    void theModelStandsStillWhileTheWindowIsOffScreen_data()
    {
        QTest::addColumn<std::function<void(TForm1&)>>("away");
        QTest::addColumn<std::function<void(TForm1&)>>("back");
        using Change = std::function<void(TForm1&)>;
        // Minimised by the program: plain Xvfb has no window manager, so
        // only the window's state changes.
        QTest::newRow("minimised") << Change([](TForm1& f) { f.showMinimized(); })
                                   << Change([](TForm1& f) { f.showNormal(); });
        // What a window manager does to iconify a window: it unmaps it and
        // the window's state becomes minimised.
        QTest::newRow("iconified") << Change([](TForm1& f) {
            QWindowSystemInterface::handleWindowStateChanged(f.windowHandle(), Qt::WindowMinimized);
            setMapped(f, false);
        }) << Change([](TForm1& f) {
            setMapped(f, true);
            QWindowSystemInterface::handleWindowStateChanged(f.windowHandle(), Qt::WindowNoState);
        });
        // Unmapped by another client: visible and not minimised to Qt, but
        // nothing of it is on the screen.
        QTest::newRow("unmapped") << Change([](TForm1& f) { setMapped(f, false); })
                                  << Change([](TForm1& f) { setMapped(f, true); });
        QTest::newRow("hidden") << Change([](TForm1& f) { f.hide(); }) << Change([](TForm1& f) { f.show(); });
    }
    void theModelStandsStillWhileTheWindowIsOffScreen()
    {
        QFETCH(std::function<void(TForm1&)>, away);
        QFETCH(std::function<void(TForm1&)>, back);
        const double days = form1().State().ModelTime();
        away(form1());
        QWindowSystemInterface::flushWindowSystemEvents();
        QTest::qWait(20);
        QCOMPARE(daysIn(300), 0.0);
        QTRY_VERIFY(form1().GLCadencer1->isWaiting());

        back(form1());
        QWindowSystemInterface::flushWindowSystemEvents();
        QTRY_VERIFY_WITH_TIMEOUT(daysIn(50) > 0.0, 2000);
        QVERIFY(form1().State().ModelTime() > days);
    }

    void aPausedProgramSleepsAndStillDrawsInputAtOnce()
    {
        // The play switch is clicked in the settings window, as a user does.
        QCheckBox* play = w.Form2->CBPlay;
        w.Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.Form2.get()));
        const auto clickPlay = [&] {
            QTest::mouseClick(w.Form2->windowHandle(), Qt::LeftButton, {}, play->mapTo(w.Form2.get(), QPoint(8, 8)));
        };
        clickPlay();
        QVERIFY(!play->isChecked());
        QTRY_VERIFY(form1().GLCadencer1->isWaiting());
        // The settings window's first showing settles first.
        QTest::qWait(500);
        int ticks = 0;
        connect(form1().GLCadencer1, &TGLCadencer::progress, this, [&] { ++ticks; });
        const double before = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(1000);
        QCOMPARE(ticks, 0);
        const double share = (cpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
        // A clock that spins takes a whole core; a sleeping program next to
        // nothing (kept loose for slow, sanitized builds on a busy machine).
        QVERIFY2(share < 0.2, QByteArray::number(share));

        // A key that moves the camera is drawn at once, without the clock.
        QSignalSpy presented(form1().GLSceneViewer1, &TGLSceneViewer::frameSwapped);
        const glm::vec3 eye = form1().State().Scene().GLCamera1->Position;
        QWindowSystemInterface::handleKeyEvent(window(), QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier,
                                               QStringLiteral("+"));
        QWindowSystemInterface::handleKeyEvent(window(), QEvent::KeyRelease, Qt::Key_Plus, Qt::NoModifier,
                                               QStringLiteral("+"));
        QWindowSystemInterface::flushWindowSystemEvents();
        QVERIFY(form1().State().Scene().GLCamera1->Position != eye);
        QVERIFY(presented.wait(500));
        const double paused = form1().State().ModelTime();
        QTest::qWait(50);
        QCOMPARE(form1().State().ModelTime(), paused);

        // Play on: the model runs again at once.
        clickPlay();
        QVERIFY(play->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(form1().State().ModelTime() > paused + 3, 1000);
    }
};

QTEST_MAIN(ShownWindowClockTest)
#include "ShownWindowClockTest.moc"
