// The program without a usable OpenGL: it tells the user why, with the
// messages they are shown, and ends with status 1 instead of crashing or
// showing a black window. Which OpenGL is missing is fixed when the process
// starts, so each case runs in a process of its own (see CMakeLists.txt).

#include "AppIdentity.h"
#include "GLSceneViewer.h"
#include "Startup.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void anOpenGLFailureIsReportedAndEndsTheProgram()
    {
        const QString expected = QString::fromLocal8Bit(qgetenv("STARTUP_EXPECTED"));
        QStringList reports;
        bool windowShownAtReport = false;
        bool iconAtReport = false; // the message box shows the application's icon
        // A failure that is never reported must not hang the test.
        QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
        const int status = RunApplication([&](const std::string& message) {
            reports << QString::fromStdString(message);
            for (const QWidget* w : QApplication::topLevelWidgets())
                windowShownAtReport = windowShownAtReport || w->isVisible();
            iconAtReport = !QApplication::windowIcon().isNull();
        }, ApplicationIcon);
        QCOMPARE(reports, QStringList{expected});
        QCOMPARE(status, 1);
        QVERIFY(!windowShownAtReport);
        QVERIFY(iconAtReport);
    }
};

int main(int argc, char* argv[])
{
    if (qgetenv("STARTUP_EXPECTED").isEmpty()) {
        // An X connection without any OpenGL integration: no context at all.
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        qputenv("STARTUP_EXPECTED", kNoContextMessage);
    }
    InstallViewerSurfaceFormat();
    QApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
