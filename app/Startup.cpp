#include "Startup.h"

#include "AppIdentity.h"
#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <exception>

void ConnectWindows(TForm1& form1, TForm2& form2)
{
    form1.setSettingsForm(&form2);
    form1.setPlay(form2.playing());
    form1.setSizeTexts(form2.planetSizeText(), form2.sunSizeText());
    QObject::connect(&form2, &TForm2::playToggled, &form1, &TForm1::setPlay);
    QObject::connect(&form2, &TForm2::stepTextChanged, &form1, &TForm1::Edit1Change);
    QObject::connect(&form2, &TForm2::planetSizeTextChanged, &form1, &TForm1::Edit2Change);
    QObject::connect(&form2, &TForm2::sunSizeTextChanged, &form1, &TForm1::Edit3Change);
    // The display operations flip their scene state; the switch's new state
    // is not passed on.
    QObject::connect(&form2, &TForm2::orbitsToggled, &form1, &TForm1::CheckBox1Click);
    QObject::connect(&form2, &TForm2::gridToggled, &form1, &TForm1::CheckBox2Click);
    QObject::connect(&form2, &TForm2::axesToggled, &form1, &TForm1::CheckBox3Click);
    QObject::connect(&form1, &TForm1::frameRateTextChanged, &form2, &TForm2::setFrameRateText);
    QObject::connect(&form1, &TForm1::modelDateTextChanged, &form2, &TForm2::setModelDateText);
    // The main window's time keys show their changes in the settings window,
    // whose change signals then come back as above.
    QObject::connect(&form1, &TForm1::playSwitched, &form2, &TForm2::setPlaying);
    QObject::connect(&form1, &TForm1::stepTextTyped, &form2, &TForm2::setStepText);
}

void ConnectDateWindow(TForm1& form1, DateWindow& dateWindow)
{
    QObject::connect(&form1, &TForm1::dateWindowRequested, &dateWindow, &DateWindow::showDate);
    QObject::connect(&dateWindow, &DateWindow::dateChosen, &form1, &TForm1::setModelTime);
}

void ConnectHelpWindow(TForm1& form1, HelpWindow& helpWindow)
{
    helpWindow.setActions(form1.actions());
    QObject::connect(&form1, &TForm1::helpRequested, &helpWindow, &HelpWindow::showHelp);
}

void ConnectEventsWindow(TForm1& form1, EventsWindow& eventsWindow)
{
    eventsWindow.setBody(form1.SelectedBody());
    eventsWindow.setTheory(form1.CurrentTheory());
    QObject::connect(&form1, &TForm1::eventsWindowRequested, &eventsWindow, &EventsWindow::showFrom);
    QObject::connect(&form1, &TForm1::selectedBodyChanged, &eventsWindow, &EventsWindow::setBody);
    QObject::connect(&form1, &TForm1::theoryChanged, &eventsWindow, &EventsWindow::setTheory);
    QObject::connect(&eventsWindow, &EventsWindow::eventChosen, &form1, &TForm1::GoToEvent);
}

void ConnectInfoWindow(TForm1& form1, InfoWindow& infoWindow)
{
    infoWindow.setBody(form1.SelectedBody());
    infoWindow.setModelTime(form1.ModelTime);
    infoWindow.setTheory(form1.CurrentTheory());
    QObject::connect(&form1, &TForm1::infoWindowRequested, &infoWindow, &InfoWindow::showInfo);
    QObject::connect(&form1, &TForm1::selectedBodyChanged, &infoWindow, &InfoWindow::setBody);
    QObject::connect(&form1, &TForm1::modelTimeChanged, &infoWindow, &InfoWindow::setModelTime);
    QObject::connect(&form1, &TForm1::theoryChanged, &infoWindow, &InfoWindow::setTheory);
}

TApplicationWindows CreateApplicationWindows()
{
    TApplicationWindows w;
    w.Form1 = std::make_unique<TForm1>();
    w.Form2 = std::make_unique<TForm2>();
    ConnectWindows(*w.Form1, *w.Form2);
    w.DateForm = std::make_unique<DateWindow>();
    ConnectDateWindow(*w.Form1, *w.DateForm);
    w.InfoForm = std::make_unique<InfoWindow>();
    ConnectInfoWindow(*w.Form1, *w.InfoForm);
    w.HelpForm = std::make_unique<HelpWindow>();
    w.HelpForm->setAccuracyReportPath(AccuracyReportPath());
    ConnectHelpWindow(*w.Form1, *w.HelpForm);
    w.EventsForm = std::make_unique<EventsWindow>();
    ConnectEventsWindow(*w.Form1, *w.EventsForm);
    // Closing any window but the main one only hides it; the main window
    // alone ends the program.
    w.Form2->setAttribute(Qt::WA_QuitOnClose, false);
    w.DateForm->setAttribute(Qt::WA_QuitOnClose, false);
    w.InfoForm->setAttribute(Qt::WA_QuitOnClose, false);
    w.HelpForm->setAttribute(Qt::WA_QuitOnClose, false);
    w.EventsForm->setAttribute(Qt::WA_QuitOnClose, false);
    w.Form1->Edit2Change(w.Form2->planetSizeText());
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
            windows.DateForm->hide();
            windows.HelpForm->hide();
            windows.EventsForm->hide();
            windows.InfoForm->hide();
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
