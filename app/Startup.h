#pragma once
// The start-up sequence, shared by the program and its window tests.

#include "DateWindow.h"
#include "HelpWindow.h"
#include "EventsWindow.h"
#include "FindWindow.h"
#include "InfoWindow.h"
#include "SmallBodyLoader.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowKeys.h"
#include "WindowPlacer.h"

#include <QIcon>

#include <functional>
#include <memory>
#include <string>

// The windows, in the order they are made.
struct TApplicationWindows {
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<DateWindow> DateForm;     // "Дата модели", made hidden after the other two
    std::unique_ptr<InfoWindow> InfoForm;     // "Сведения", made hidden after the date window
    std::unique_ptr<HelpWindow> HelpForm;     // "Справка", made hidden after the information window
    std::unique_ptr<EventsWindow> EventsForm; // "События", made hidden after the help window
    std::unique_ptr<FindWindow> FindForm;     // "Найти тело", made hidden after the events window
    std::unique_ptr<TWindowKeys> Keys;        // the main window's keys in the others
    std::unique_ptr<TWindowPlacer> Placer;    // every window beside the main one opens beside it
    std::unique_ptr<TSmallBodyLoader> Loader; // element files into the main window's state; gone first

    // Every window beside the main one, in the order they are made. Each
    // closes by hiding, takes the main window's keys and is hidden with it,
    // and opens beside the main window, the settings window in the middle
    // of the screen (Placer).
    QList<QWidget*> SecondaryWindows() const
    {
        return {Form2.get(), DateForm.get(), InfoForm.get(), HelpForm.get(), EventsForm.get(), FindForm.get()};
    }
};

// Wires the settings window to the main window: the main window takes the
// settings' play switch and size fields as they stand, then every change the
// user makes there, and sends back the texts of each frame update. Applies
// nothing itself.
void ConnectWindows(TForm1& form1, TForm2& form2);

// Wires the date window to the main window: the main window's request opens
// it on the model date, and the date chosen there becomes the model date.
void ConnectDateWindow(TForm1& form1, DateWindow& dateWindow);

// Wires the information window to the main window: the main window's
// request opens it, and it follows the main window's selection, model date
// and choice of positions, starting from those it has now.
void ConnectInfoWindow(TForm1& form1, InfoWindow& infoWindow);

// Gives the help window the main window's actions to list, and opens it on
// the main window's request.
void ConnectHelpWindow(TForm1& form1, HelpWindow& helpWindow);

// Wires the events window to the main window: the main window's request
// opens it on the model date, it follows the selected body and the switch of
// accurate positions, and an event chosen there moves the model to it,
// paused, looking at its planet.
void ConnectEventsWindow(TForm1& form1, EventsWindow& eventsWindow);

// Wires the find window to the main window: the main window's request opens
// it, and the body found there is looked at as a click on it would be, the
// hidden Moon switched on for it.
void ConnectFindWindow(TForm1& form1, FindWindow& findWindow);

// Wires the loading of a user's element file: the file chosen from the main
// window is read after whatever is being loaded, and a window-modal message
// over the main window says what it gave (SmallBodyLoadMessage).
void ConnectSmallBodyLoader(TForm1& form1, TSmallBodyLoader& loader);

// Loads the default set of small bodies (DefaultSmallBodyFiles). A file of
// it that is missing or unreadable is one line on standard error and the
// viewer goes on without it: small bodies are off at start-up, and nothing
// else needs them.
void LoadDefaultSmallBodies(TSmallBodyLoader& loader);

// Creates the main window (its FormCreate traces the orbits), then the hidden
// settings, date, information, help, events and find windows, connects them, then applies the body
// sizes from the settings' fields.
// Throws EOpenGLError, once both windows stand, when OpenGL cannot draw the
// viewer: the main window finds that out while they are built.
TApplicationWindows CreateApplicationWindows();

// How a failure is reported to the user.
using TErrorReport = std::function<void(const std::string& message)>;

// The program after the QApplication: creates the windows, shows the main
// window and runs the event loop until it closes; returns the exit status.
// OpenGL failures are reported through `report` and give status 1, whether
// they are found while the windows are made (no context) or when the view
// gets its context (too old, no framebuffer objects); the windows are then
// hidden and the event loop ends. The default set of small bodies is read
// meanwhile (LoadDefaultSmallBodies) and added once the first frame is on
// screen, or a second after the main window is shown. What `windowIcon` makes, when given,
// becomes the application's window icon once the first frame is on screen
// (or a second after the main window is shown, if no frame comes), and
// before a failure is reported.
// What `setUp`, when given, does to the windows once they are made and
// before the main window is shown: the command line's options.
using TIconSource = std::function<QIcon()>;
using TWindowsSetUp = std::function<void(TApplicationWindows&)>;
int RunApplication(const TErrorReport& report, const TIconSource& windowIcon = {}, const TWindowsSetUp& setUp = {});

// RunApplication with the application's standard error report: standard
// error and a message box.
int RunViewer(const TIconSource& windowIcon = {}, const TWindowsSetUp& setUp = {});
