// The program entry: the windows in their start-up order, then the event loop
// until the main window closes.

#include "AppIdentity.h"
#include "GLSceneViewer.h"
#include "Startup.h"
#include "Unit1.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    // The drawing surface's format must be known before any window exists.
    InstallViewerSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Solar System"));
    QGuiApplication::setDesktopFileName(ApplicationId());
    QApplication::setWindowIcon(ApplicationIcon());

    try {
        TApplicationWindows windows = CreateApplicationWindows();
        windows.Form1->show();
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
