// The program entry: the windows in their start-up order, then the event loop
// until the main window closes.

#include "GLSceneViewer.h"
#include "Startup.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>

namespace {

// The application's standard error report: standard error and a message box.
void ReportError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(message.c_str()));
}

} // namespace

int main(int argc, char* argv[])
{
    // The drawing surface's format must be known before any window exists.
    InstallViewerSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Solar System"));

    return RunApplication(&ReportError);
}
