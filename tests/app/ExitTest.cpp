// The start-up as the program makes it: the main window gets the window icon
// (handed over late), closing it as the window manager does ends the run with
// status 0, and the windows are torn down on the way out without touching a
// half-destroyed viewer.

#include "AppIdentity.h"
#include "GLSceneViewer.h"
#include "Startup.h"
#include "Unit1.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void closingTheMainWindowEndsTheRunWithStatusZero()
    {
        bool closed = false;
        QList<QSize> iconSizes;
        QTimer::singleShot(0, this, [&closed, &iconSizes] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* form1 = qobject_cast<TForm1*>(top);
                if (!form1 || !QTest::qWaitForWindowExposed(form1))
                    continue;
                QTest::qWait(200); // some frames of the running model
                iconSizes = form1->windowIcon().availableSizes();
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                    form1->windowHandle());
                closed = true;
            }
        });
        QCOMPARE(RunViewer(ApplicationIcon), 0);
        QVERIFY(closed);
        QCOMPARE(iconSizes, ApplicationIcon().availableSizes());
    }
};

int main(int argc, char* argv[])
{
    InstallViewerSurfaceFormat();
    QApplication app(argc, argv);
    ExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExitTest.moc"
