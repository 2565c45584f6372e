// Start-up without a usable OpenGL: the main window refuses to be made, with
// the message the user is shown, instead of crashing later.

#include "Startup.h"

#include <QApplication>
#include <QtTest>

#include <stdexcept>

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void noContextIsReportedWhileTheMainWindowIsMade()
    {
        QString message;
        try {
            TApplicationWindows w = CreateApplicationWindows();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, QStringLiteral("Failed to create RenderingContext."));
    }
};

int main(int argc, char* argv[])
{
    // An X connection without any OpenGL integration: no context can be made.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
