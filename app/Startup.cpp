#include "Startup.h"

#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <exception>

TApplicationWindows CreateApplicationWindows()
{
    TApplicationWindows w;
    w.Form1 = std::make_unique<TForm1>();
    w.Form2 = std::make_unique<TForm2>(w.Form1.get());
    w.Form1->setSettingsForm(w.Form2.get());
    // Closing the settings window only hides it; the main window alone ends
    // the program.
    w.Form2->setAttribute(Qt::WA_QuitOnClose, false);
    w.Form1->Edit2Change();
    w.Form1->WaitForOpenGLCheck();
    return w;
}

int RunApplication(const TErrorReport& report, const TIconSource& windowIcon)
{
    // Decoding the icon's six sizes and handing them to the window system
    // as a window is made would hold the first frame back by some 15 ms;
    // the user sees no icon before the window anyway.
    bool iconGiven = false;
    const auto giveIcon = [&iconGiven, windowIcon] {
        if (windowIcon && !iconGiven)
            QApplication::setWindowIcon(windowIcon());
        iconGiven = true;
    };
    try {
        TApplicationWindows windows = CreateApplicationWindows();
        int status = 0;
        TForm1* form1 = windows.Form1.get();
        QObject::connect(form1->GLSceneViewer1, &TGLSceneViewer::openGLFailed, form1, [&](const QString& message) {
            form1->GLCadencer1->stop();
            windows.Form2->hide();
            form1->hide();
            status = 1;
            giveIcon();
            report(message.toStdString());
            QCoreApplication::exit(1);
        });
        form1->show();
        QObject::connect(form1->GLSceneViewer1, &QOpenGLWidget::frameSwapped, form1, giveIcon,
                         Qt::SingleShotConnection);
        // A window that starts minimised presents no frame.
        QTimer::singleShot(std::chrono::seconds(1), form1, giveIcon);
        const int loop = QApplication::exec();
        return status != 0 ? status : loop;
    } catch (const std::exception& e) {
        giveIcon();
        report(e.what());
        return 1;
    }
}

int RunViewer(const TIconSource& windowIcon)
{
    return RunApplication(
        [](const std::string& message) {
            std::fprintf(stderr, "%s\n", message.c_str());
            QMessageBox::critical(nullptr, QApplication::applicationName(),
                                  QString::fromLocal8Bit(message.c_str()));
        },
        windowIcon);
}
