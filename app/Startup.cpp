#include "Startup.h"

#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QMessageBox>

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
    return w;
}

int RunViewer()
{
    try {
        TApplicationWindows windows = CreateApplicationWindows();
        windows.Form1->show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
