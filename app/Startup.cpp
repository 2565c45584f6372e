#include "Startup.h"

#include "AppIdentity.h"
#include "Cadencer.h"
#include "ElementsDialog.h"
#include "FieldNotes.h"
#include "GLSceneViewer.h"
#include "ModelDate.h"
#include "ModelState.h"
#include "NumberParsing.h"
#include "SmallBodyPoints.h"
#include "SmallBodyLoadReport.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

void ConnectWindows(TForm1& form1, TForm2& form2)
{
    TModelState& state = form1.State();
    form1.setSettingsForm(&form2);
    state.setPlaying(form2.playing());
    form1.setSizeTexts(form2.planetSizeText(), form2.sunSizeText());
    QObject::connect(&form2, &TForm2::playToggled, &state, &TModelState::setPlaying);
    QObject::connect(&form2, &TForm2::stepTextChanged, &form1, &TForm1::Edit1Change);
    QObject::connect(&form2, &TForm2::planetSizeTextChanged, &form1, &TForm1::Edit2Change);
    QObject::connect(&form2, &TForm2::sunSizeTextChanged, &form1, &TForm1::Edit3Change);
    // The display operations flip their scene state; the switch's new state
    // is not passed on.
    QObject::connect(&form2, &TForm2::orbitsToggled, &form1, &TForm1::CheckBox1Click);
    QObject::connect(&form2, &TForm2::gridToggled, &form1, &TForm1::CheckBox2Click);
    QObject::connect(&form2, &TForm2::axesToggled, &form1, &TForm1::CheckBox3Click);
    QObject::connect(&form1, &TForm1::frameRateTextChanged, &form2, &TForm2::setFrameRateText);
    QObject::connect(&state, &TModelState::modelTimeChanged, &form2, [&form2](double mjd) {
        form2.setModelDateText(QString::fromStdString(FormatModelDate(mjd)));
    });
    // A change made elsewhere (the time keys, an event shown) is shown in
    // the settings window at once. The step field is left alone while what
    // it holds already reads as the step, which is so whenever the change
    // came from typing there: typed text is never corrected.
    QObject::connect(&state, &TModelState::playingChanged, &form2, &TForm2::setPlaying);
    QObject::connect(&state, &TModelState::timeStepChanged, &form2, [&form2](double step) {
        const auto shown = TryStrToFloat(form2.Edit1->text());
        if (!shown || model::LimitTimeStep(*shown) != step)
            form2.setStepText(FloatToStr(step));
    });
    // A field whose text is not the value in use is marked, its tooltip
    // giving that value; each note is made after the main window has taken
    // the change (connected after its handlers above).
    const auto noteStep = [&form2, &state] {
        form2.setFieldNote(form2.Edit1, StepNote(form2.Edit1->text(), state.TimeStep()));
    };
    QObject::connect(&form2, &TForm2::stepTextChanged, &form2, noteStep);
    QObject::connect(&state, &TModelState::timeStepChanged, &form2, noteStep);
    auto sizes = std::make_shared<std::pair<double, double>>(); // the planets' and the Sun's factors in use
    const auto noteSizes = [&form2, sizes] {
        form2.setFieldNote(form2.Edit2, PlanetSizeNote(form2.Edit2->text(), sizes->first));
        form2.setFieldNote(form2.Edit3, SunSizeNote(form2.Edit3->text(), sizes->second));
    };
    QObject::connect(&form1, &TForm1::sizeFactorsApplied, &form2, [sizes, noteSizes](double planets, double sun) {
        *sizes = {planets, sun};
        noteSizes();
    });
    QObject::connect(&form2, &TForm2::planetSizeTextChanged, &form2, noteSizes);
    QObject::connect(&form2, &TForm2::sunSizeTextChanged, &form2, noteSizes);
}

void ConnectDateWindow(TForm1& form1, DateWindow& dateWindow)
{
    QObject::connect(&form1, &TForm1::dateWindowRequested, &dateWindow, &DateWindow::showDate);
    QObject::connect(&dateWindow, &DateWindow::dateChosen, &form1.State(), &TModelState::setModelTime);
}

void ConnectHelpWindow(TForm1& form1, HelpWindow& helpWindow)
{
    helpWindow.setActions(form1.actions());
    QList<std::pair<QColor, QString>> legend;
    for (const model::SmallBodyLook& look : model::SmallBodyLooks)
        legend.append({QColor(look.rgb[0], look.rgb[1], look.rgb[2]),
                       QString::fromUtf8(look.legend.data(), qsizetype(look.legend.size()))});
    helpWindow.setSmallBodyLegend(legend);
    QObject::connect(&form1, &TForm1::helpRequested, &helpWindow, &HelpWindow::showHelp);
}

void ConnectEventsWindow(TForm1& form1, EventsWindow& eventsWindow)
{
    const TModelState& state = form1.State();
    eventsWindow.setBody(state.SelectedBody());
    eventsWindow.setTheory(state.CurrentTheory());
    QObject::connect(&form1, &TForm1::eventsWindowRequested, &eventsWindow, &EventsWindow::showFrom);
    QObject::connect(&state, &TModelState::selectedBodyChanged, &eventsWindow, &EventsWindow::setBody);
    QObject::connect(&state, &TModelState::theoryChanged, &eventsWindow, &EventsWindow::setTheory);
    QObject::connect(&eventsWindow, &EventsWindow::eventChosen, &form1.State(), &TModelState::GoToEvent);
    // Ctrl+E is the window's own key: from any other window it does nothing.
    eventsWindow.addAction(form1.ActionExportEvents);
    QObject::connect(&form1, &TForm1::eventsExportRequested, &eventsWindow, [&eventsWindow] {
        if (eventsWindow.isActiveWindow())
            eventsWindow.exportRows();
    });
}

void ConnectInfoWindow(TForm1& form1, InfoWindow& infoWindow)
{
    const TModelState& state = form1.State();
    infoWindow.setBody(state.SelectedBody());
    infoWindow.setModelTime(state.ModelTime());
    infoWindow.setTheory(state.CurrentTheory());
    QObject::connect(&form1, &TForm1::infoWindowRequested, &infoWindow, &InfoWindow::showInfo);
    QObject::connect(&state, &TModelState::selectedBodyChanged, &infoWindow, &InfoWindow::setBody);
    QObject::connect(&state, &TModelState::modelTimeChanged, &infoWindow, &InfoWindow::setModelTime);
    QObject::connect(&state, &TModelState::theoryChanged, &infoWindow, &InfoWindow::setTheory);
    infoWindow.setSmallBodySource([&state] {
        InfoWindow::ShownSmallBody shown;
        if (state.SelectedSmallBody() >= 0) {
            shown.elements = &state.SmallBodies().Elements(std::size_t(state.SelectedSmallBody()));
            shown.place = state.SelectedSmallBodyPlace();
        }
        return shown;
    });
    QObject::connect(&state, &TModelState::selectedSmallBodyChanged, &infoWindow, &InfoWindow::smallBodyChanged);
    QObject::connect(&state, &TModelState::smallBodiesChanged, &infoWindow, &InfoWindow::smallBodyChanged);
}

void ConnectFindWindow(TForm1& form1, FindWindow& findWindow)
{
    QObject::connect(&form1, &TForm1::findWindowRequested, &findWindow, &FindWindow::showFind);
    QObject::connect(&findWindow, &FindWindow::bodyChosen, &form1.State(), &TModelState::SelectNamedBody);
    findWindow.setSmallBodies(&form1.State().SmallBodies());
    QObject::connect(&findWindow, &FindWindow::smallBodyChosen, &form1.State(), &TModelState::SelectNamedSmallBody);
}

void ConnectSmallBodyLoader(TForm1& form1, TSmallBodyLoader& loader)
{
    QObject::connect(&form1, &TForm1::elementsFileChosen, &loader, [&form1, &loader](const QString& path) {
        // MPCORB.DAT takes a second or two: the pointer says that something
        // is under way while the view goes on.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        loader.load({QFile::encodeName(path).toStdString()}, [&form1](const TSmallBodyLoader::Outcome& outcome) {
            QGuiApplication::restoreOverrideCursor();
            const bool everyRecordRead = outcome.problems.empty() && outcome.added.unusable == 0
                && outcome.added.added + outcome.added.replaced > 0;
            ShowElementsLoadMessage(&form1,
                                    QString::fromStdString(SmallBodyLoadMessage(outcome.added, outcome.problems)),
                                    !everyRecordRead);
        });
    });
}

void LoadDefaultSmallBodies(TSmallBodyLoader& loader)
{
    loader.load(DefaultSmallBodyFiles(), [](const TSmallBodyLoader::Outcome& outcome) {
        // The records the installed set is known to lack (a body without a
        // mean anomaly) are no news at every start; a file that is not
        // there, or not read to its end, is.
        for (const SmallBodyFileProblem& problem : outcome.problems) {
            if (problem.line == 0 || problem.fault == SmallBodyFault::BadJson
                || problem.fault == SmallBodyFault::UnknownFormat || problem.fault == SmallBodyFault::ReadFailed)
                std::fprintf(stderr, "solar-system: %s; the small bodies of that file are left out\n",
                             SmallBodyProblemTextEnglish(problem).c_str());
        }
    });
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
    w.HelpForm->setSmallBodyFolder(QString::fromStdString(DefaultSmallBodyDir()));
    ConnectHelpWindow(*w.Form1, *w.HelpForm);
    w.EventsForm = std::make_unique<EventsWindow>();
    ConnectEventsWindow(*w.Form1, *w.EventsForm);
    w.FindForm = std::make_unique<FindWindow>();
    ConnectFindWindow(*w.Form1, *w.FindForm);
    // Closing any window but the main one only hides it; the main window
    // alone ends the program.
    for (QWidget* window : w.SecondaryWindows())
        window->setAttribute(Qt::WA_QuitOnClose, false);
    // The main window's commands act from every window; the turning keys
    // stay the view's.
    LatinKeyActions latin = w.Form1->latinKeyActions();
    latin.turns.clear();
    w.Keys = std::make_unique<TWindowKeys>(w.SecondaryWindows(), w.Form1->WindowActions(), latin);
    // The settings window keeps its place in the middle of the screen.
    w.Placer = std::make_unique<TWindowPlacer>(*w.Form1, w.SecondaryWindows(), QList<QWidget*> {w.Form2.get()});
    w.Loader = std::make_unique<TSmallBodyLoader>(w.Form1->State());
    ConnectSmallBodyLoader(*w.Form1, *w.Loader);
    w.Form1->Edit2Change(w.Form2->planetSizeText());
    w.Form1->WaitForOpenGLCheck();
    return w;
}

int RunApplication(const TErrorReport& report, const TIconSource& windowIcon, const TWindowsSetUp& setUp)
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
        // Read while the first frame is made, added after it: the
        // catalogue's orbits are a few milliseconds of the GUI thread.
        TSmallBodyLoader* loader = windows.Loader.get();
        loader->setHeld(true);
        LoadDefaultSmallBodies(*loader);
        const auto addSmallBodies = [loader] { loader->setHeld(false); };
        QObject::connect(form1->GLSceneViewer1, &TGLSceneViewer::openGLFailed, form1, [&](const QString& message) {
            form1->GLCadencer1->stop();
            for (QWidget* window : windows.SecondaryWindows())
                window->hide();
            form1->hide();
            status = 1;
            giveIcon();
            report(message.toStdString());
            QCoreApplication::exit(1);
        });
        if (setUp)
            setUp(windows);
        form1->show();
        QObject::connect(form1->GLSceneViewer1, &TGLSceneViewer::frameSwapped, form1, giveIcon,
                         Qt::SingleShotConnection);
        QObject::connect(form1->GLSceneViewer1, &TGLSceneViewer::frameSwapped, loader, addSmallBodies,
                         Qt::SingleShotConnection);
        // A window that starts minimised presents no frame.
        QTimer::singleShot(std::chrono::seconds(1), form1, giveIcon);
        QTimer::singleShot(std::chrono::seconds(1), loader, addSmallBodies);
        const int loop = QApplication::exec();
        return status != 0 ? status : loop;
    } catch (const std::exception& e) {
        giveIcon();
        report(e.what());
        return 1;
    }
}

int RunViewer(const TIconSource& windowIcon, const TWindowsSetUp& setUp)
{
    return RunApplication(
        [](const std::string& message) {
            std::fprintf(stderr, "%s\n", message.c_str());
            QMessageBox::critical(nullptr, QApplication::applicationName(),
                                  QString::fromLocal8Bit(message.c_str()));
        },
        windowIcon, setUp);
}
