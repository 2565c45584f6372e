#pragma once
// The program's windows as a window test opens and closes them.

#include "Cadencer.h"
#include "FindWindow.h"
#include "GLSceneViewer.h"
#include "Startup.h"
#include "Unit1.h"
#include "UserInput.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include <utility>

// Built as at start-up, with the frame clock stopped so that only the test
// moves the model, and the main window shown on screen. False if it never
// showed.
[[nodiscard]] inline bool OpenTestWindows(TApplicationWindows& w)
{
    w = CreateApplicationWindows();
    w.Form1->GLCadencer1->stop();
    w.Form1->show();
    return QTest::qWaitForWindowExposed(w.Form1.get());
}

// Closed as the program closes them, in the reverse order of their making:
// the windows that the main window is wired to go before it.
inline void CloseTestWindows(TApplicationWindows& w)
{
    const TApplicationWindows closing = std::move(w);
}

// `window` made the active one, as a click on it makes it. On a display
// without a window manager the X server may turn down the focus request (the
// test's input reaches Qt, not the server, so the server has seen no recent
// input of this program); the window system's activation is then delivered
// as the window system delivers it. False if it never became active.
[[nodiscard]] inline bool ActivateWindow(QWidget& window)
{
    window.activateWindow();
    if (QTest::qWaitForWindowActive(&window, 1000))
        return true;
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle(), Qt::ActiveWindowFocusReason);
    return QTest::qWaitForWindowActive(&window);
}

// Whatever the find window's field holds replaced by `text`, typed, then
// Enter.
inline void EnterInFindWindow(FindWindow& find, const QString& text)
{
    input::key(find.NameField, Qt::Key_A, {}, Qt::ControlModifier);
    input::key(find.NameField, Qt::Key_Delete);
    input::type(find.NameField, text);
    QCOMPARE(find.NameField->text(), text);
    input::key(find.NameField, Qt::Key_Return);
}

// A frame asked for and presented, so that what is on the screen (the names
// among it) is the scene as it is now.
inline void PresentFrame(TGLSceneViewer& viewer)
{
    QSignalSpy presented(&viewer, &TGLSceneViewer::frameSwapped);
    viewer.update();
    QTRY_VERIFY(presented.count() > 0);
}
