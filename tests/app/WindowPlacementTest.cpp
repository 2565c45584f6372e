// Where the windows open: the main window at its start-up size where the
// screen has room for it, otherwise fitted into the screen's free area, and
// centred there; the settings window whole on the screen. Runs at scale
// factors 1 and 2 (see CMakeLists.txt); at 2 the test screen of 1280 x 1024
// pixels is 640 x 512 logical ones, too small for the main window.

#include "GLSceneViewer.h"
#include "Startup.h"
#include "TestWindows.h"

#include <QScreen>
#include <QtTest>

class WindowPlacementTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;

    // Both rectangles in logical pixels; their centres at most a pixel apart.
    static bool centredIn(const QRect& inner, const QRect& outer)
    {
        const QPointF d = QRectF(inner).center() - QRectF(outer).center();
        return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
    }

private slots:
    void init() { w = CreateApplicationWindows(); }
    void cleanup()
    {
        CloseTestWindows(w);
    }

    void theMainWindowOpensWholeOnTheScreen()
    {
        TForm1& form1 = *w.Form1;
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        const QRect free = form1.screen()->availableGeometry();
        const QSize startup(637 + 14, 583 + 14);
        const QRect frame = form1.frameGeometry();
        QVERIFY2(free.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(free.width())
                                                      .arg(free.height())));
        QVERIFY(centredIn(frame, free));
        // As large as the screen allows, up to the start-up size.
        QCOMPARE(form1.size(), startup.boundedTo(free.size()));
        // Each run knows which case its screen gives, so that neither goes
        // untested unnoticed.
        const bool fitted = startup.width() > free.width() || startup.height() > free.height();
        QCOMPARE(fitted, qEnvironmentVariableIsSet("WINDOW_FITTED_EXPECTED"));
        if (!fitted)
            QCOMPARE(form1.GLSceneViewer1->size(), QSize(637, 583));
        QCOMPARE(form1.GLSceneViewer1->geometry(), form1.rect().adjusted(7, 7, -7, -7));
    }

    void theSettingsWindowOpensWholeOnTheScreen()
    {
        TForm2& form2 = *w.Form2;
        w.Form1->Action1Execute();
        QVERIFY(QTest::qWaitForWindowExposed(&form2));
        const QRect free = form2.screen()->availableGeometry();
        QVERIFY(free.contains(form2.frameGeometry()));
        QVERIFY(centredIn(form2.frameGeometry(), free));
        QCOMPARE(form2.size(), QSize(495, 134));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
