// Where the windows open: the main window at its start-up size where the
// screen has room for it, otherwise fitted into the screen's free area with
// its frame, and centred there; the settings window centred on the screen
// and every other window beside the main one, whole on the screen, and where
// the user moved it once they did. Runs at scale factors 1
// and 2, with and without a window manager (see CMakeLists.txt); at 2 the
// test screen of 1280 x 1024 pixels is 640 x 512 logical ones, too small for
// the main window.

#include "WindowPlacement.h"
#include "Bodies.h"
#include "GLSceneViewer.h"
#include "SmallBodyData.h"
#include "Startup.h"
#include "TestWindows.h"

#include <QAction>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <algorithm>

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

    static QString text(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    static QMargins frameOf(const QWidget& window)
    {
        const QRect f = window.frameGeometry();
        const QRect g = window.geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }

    // The main window shown and framed, as the program shows it at start.
    bool showMainWindow()
    {
        w.Form1->show();
        if (!QTest::qWaitForWindowExposed(w.Form1.get()))
            return false;
        // A window manager frames the window after it is mapped.
        QTest::qWait(200);
        return true;
    }

    // Opens each window beside the main one as its command does, in turn.
    void openEveryWindow()
    {
        TForm1& form1 = *w.Form1;
        form1.Action1Execute();
        form1.dateAction()->trigger();
        form1.ActionInfo->trigger();
        form1.ActionEvents->trigger();
        form1.ActionHelp->trigger();
        form1.ActionFind->trigger();
    }

    // XTEST input in the X server's own pixels, as a user's pointer makes it.
    static void xdotool(const QStringList& args) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0); }

private slots:
    void init() { w = CreateApplicationWindows(); }
    void cleanup()
    {
        CloseTestWindows(w);
    }

    void theMainWindowOpensWholeOnTheScreen()
    {
        TForm1& form1 = *w.Form1;
        QVERIFY(showMainWindow());
        const QRect free = form1.screen()->availableGeometry();
        const QSize startup(637 + 14, 583 + 14);
        QTRY_VERIFY(free.contains(form1.frameGeometry()));
        const QRect frame = form1.frameGeometry();
        QVERIFY2(free.contains(frame),
            qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(free.width())
                           .arg(free.height())));
        QVERIFY(centredIn(frame, free));
        // As large as the screen allows with the frame, up to the start-up size.
        QCOMPARE(form1.size(), startup.boundedTo(free.size().shrunkBy(frameOf(form1))));
        // Each run knows which case its screen gives, so that neither goes
        // untested unnoticed.
        const QSize room = free.size().shrunkBy(frameOf(form1));
        const bool fitted = startup.width() > room.width() || startup.height() > room.height();
        QCOMPARE(fitted, qEnvironmentVariableIsSet("WINDOW_FITTED_EXPECTED"));
        if (!fitted)
            QCOMPARE(form1.GLSceneViewer1->size(), QSize(637, 583));
        QCOMPARE(form1.GLSceneViewer1->geometry(), form1.rect().adjusted(7, 7, -7, -7));
    }

    void theSettingsWindowOpensWholeOnTheScreen()
    {
        TForm2& form2 = *w.Form2;
        QVERIFY(showMainWindow());
        w.Form1->Action1Execute();
        QVERIFY(QTest::qWaitForWindowExposed(&form2));
        const QRect free = form2.screen()->availableGeometry();
        QTRY_VERIFY(free.contains(form2.frameGeometry()));
        QTRY_VERIFY(centredIn(form2.frameGeometry(), free));
        QCOMPARE(form2.size(), QSize(495, 134));
    }

    void everyWindowOpensBesideTheMainWindowWholeOnTheScreen()
    {
        QVERIFY(showMainWindow());
        openEveryWindow();
        const QRect free = w.Form1->screen()->availableGeometry();
        const QRect main = w.Form1->frameGeometry();
        QList<QRect> open;
        for (QWidget* window : w.SecondaryWindows()) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QTRY_VERIFY2(free.contains(window->frameGeometry()),
                qPrintable(window->windowTitle() + QLatin1Char(' ') + text(window->frameGeometry())));
            if (window == w.Form2.get()) {
                // The settings window's place is the middle of the screen.
                QTRY_VERIFY(centredIn(window->frameGeometry(), free));
                open.append(window->frameGeometry());
                continue;
            }
            // Clear of the main window where the screen has room, and of the
            // windows opened before where it has room for that too.
            const QRect clear = PlaceBeside(main, window->frameGeometry().size(), free, open);
            const bool roomBesideMain = !clear.intersects(main);
            const bool roomBesideOpen =
                std::none_of(open.begin(), open.end(), [&](const QRect& o) { return clear.intersects(o); });
            const auto placed = [&] {
                const QRect frame = window->frameGeometry();
                const bool overOpen =
                    std::any_of(open.begin(), open.end(), [&](const QRect& o) { return frame.intersects(o); });
                return !(roomBesideMain && frame.intersects(main)) && !(roomBesideOpen && overOpen);
            };
            // On a busy machine the window manager may show the last windows
            // before their placement has reached them: wait for it, as for
            // the frame to come on the screen above.
            QTRY_VERIFY2(placed(), qPrintable(window->windowTitle() + QLatin1Char(' ') + text(window->frameGeometry())));
            open.append(window->frameGeometry());
        }
    }

    // The information window grows when it describes an asteroid, whose
    // figures take more lines than a planet's: it is placed again, whole.
    void aWindowThatGrowsIsPlacedAgainWholeOnTheScreen()
    {
        QVERIFY(showMainWindow());
        openEveryWindow();
        InfoWindow& info = *w.InfoForm;
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        const QSize before = info.size();
        TModelState& state = w.Form1->State();
        state.AddSmallBodies(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
        state.SelectSmallBody(0);
        QTRY_VERIFY(info.height() > before.height());
        const QRect free = info.screen()->availableGeometry();
        QTRY_VERIFY2(free.contains(info.frameGeometry()), qPrintable(text(info.frameGeometry())));
    }

    // Opened for the first time on an asteroid: the text comes after the
    // window is shown, and the window grows under the window manager's frame.
    void aWindowFirstShownOnAnAsteroidIsWholeOnTheScreen()
    {
        QVERIFY(showMainWindow());
        TModelState& state = w.Form1->State();
        state.AddSmallBodies(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
        state.SelectSmallBody(0);
        w.Form1->ActionInfo->trigger();
        InfoWindow& info = *w.InfoForm;
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        QTest::qWait(200);
        const QRect free = info.screen()->availableGeometry();
        QTRY_VERIFY2(free.contains(info.frameGeometry()), qPrintable(text(info.frameGeometry())));
    }

    void aWindowMovedByTheUserComesBackWhereTheyLeftIt()
    {
        if (!qEnvironmentVariableIsSet("WITH_WINDOW_MANAGER"))
            QSKIP("moving a window by its title needs a window manager");
        TForm1& form1 = *w.Form1;
        QVERIFY(showMainWindow());
        InfoWindow& info = *w.InfoForm;
        DateWindow& date = *w.DateForm;
        form1.ActionInfo->trigger();
        form1.dateAction()->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        QVERIFY(QTest::qWaitForWindowExposed(&date));
        QTest::qWait(200);

        // The date window dragged by its title bar, 40 logical pixels each way
        // towards the screen's middle, where there is room.
        const qreal ratio = date.devicePixelRatioF();
        const QRect before = date.frameGeometry();
        const QPoint grab(before.center().x(), before.top() + frameOf(date).top() / 2);
        const QPoint middle = form1.screen()->availableGeometry().center();
        const QPoint step(grab.x() < middle.x() ? 40 : -40, grab.y() < middle.y() ? 40 : -40);
        const auto native = [ratio](QPoint p) {
            return QStringList {QString::number(qRound(p.x() * ratio)), QString::number(qRound(p.y() * ratio))};
        };
        xdotool(QStringList {QStringLiteral("mousemove")} + native(grab));
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int i = 1; i <= 4; ++i) {
            xdotool(QStringList {QStringLiteral("mousemove")} + native(grab + step * i / 4));
            QTest::qWait(30);
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        const QRect moved = before.translated(step);
        QTRY_COMPARE(text(date.frameGeometry()), text(moved));

        // Both closed, the main window moved elsewhere, both opened again:
        // the moved one where the user left it, the other beside the main
        // window where it stands now.
        date.close();
        info.close();
        const QRect free = form1.screen()->availableGeometry();
        form1.move(free.topLeft());
        QTRY_COMPARE(form1.frameGeometry().topLeft(), free.topLeft());
        form1.dateAction()->trigger();
        form1.ActionInfo->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        QVERIFY(QTest::qWaitForWindowExposed(&date));
        QTest::qWait(200);
        QTRY_COMPARE(text(date.frameGeometry()), text(moved));
        QTRY_COMPARE(text(info.frameGeometry()),
            text(PlaceBeside(form1.frameGeometry(), info.frameGeometry().size(), free, {date.frameGeometry()})));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
