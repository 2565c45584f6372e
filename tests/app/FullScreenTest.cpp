// "Во весь экран" (F11, the menu, Escape) under a window manager, which
// alone makes a window full screen: run by with_window_manager.sh.

#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "Startup.h"
#include "TestWindows.h"
#include "UserInput.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

class FullScreenTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    QAction* action() { return form1().ActionFullScreen; }
    QRect normal; // where the window manager put the window

    void activate()
    {
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
    }

    void checkFullScreen()
    {
        QTRY_COMPARE(form1().geometry(), form1().screen()->geometry());
        QVERIFY(form1().isFullScreen());
        QVERIFY(action()->isChecked());
    }

    void checkNormal()
    {
        QTRY_COMPARE(form1().geometry(), normal);
        QVERIFY(!form1().isFullScreen());
        QVERIFY(!action()->isChecked());
    }

    QMenu* openMenu()
    {
        TGLSceneViewer* viewer = form1().GLSceneViewer1;
        input::press(viewer, QPointF(30, 30), Qt::RightButton);
        input::release(viewer, QPointF(30, 30), Qt::RightButton);
        QMenu* menu = form1().BcBarPopupMenu1;
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }) || !QTest::qWaitForWindowExposed(menu))
            return nullptr;
        return menu;
    }

    void clickInMenu()
    {
        QMenu* menu = openMenu();
        QVERIFY(menu);
        input::click(menu, menu->actionGeometry(action()).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    // Asks the window manager to take the window out of full screen, as a
    // pager or a key of its own does: the window learns of it afterwards.
    void windowManagerLeavesFullScreen()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY(x11);
        xcb_connection_t* c = x11->connection();
        const auto atom = [c](const char* name) {
            auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
            const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(reply);
            return a;
        };
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(form1().winId());
        event.type = atom("_NET_WM_STATE");
        event.data.data32[0] = 0; // _NET_WM_STATE_REMOVE
        event.data.data32[1] = atom("_NET_WM_STATE_FULLSCREEN");
        event.data.data32[3] = 1; // from an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }

private slots:
    void init()
    {
        QVERIFY(OpenTestWindows(w));
        activate();
        normal = form1().geometry();
        QVERIFY(normal != form1().screen()->geometry());
        QVERIFY(!action()->isChecked());
    }
    void cleanup()
    {
        CloseTestWindows(w);
    }

    void f11FillsTheScreenAndF11OrEscapeBringsTheWindowBack_data()
    {
        QTest::addColumn<int>("back");
        QTest::newRow("F11") << int(Qt::Key_F11);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void f11FillsTheScreenAndF11OrEscapeBringsTheWindowBack()
    {
        QFETCH(int, back);
        input::key(&form1(), Qt::Key_F11);
        checkFullScreen();
        activate();
        input::key(&form1(), back);
        checkNormal();
    }

    void theMenuItemTurnsItOnAndOff()
    {
        clickInMenu();
        checkFullScreen();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QVERIFY(menu->actionGeometry(action()).isValid());
        input::click(menu, menu->actionGeometry(action()).center());
        checkNormal();
    }

    // Escape closes an open menu and only that; without full screen it does
    // nothing to the window.
    void escapeLeavesFullScreenOnlyWhenNothingElseTakesIt()
    {
        input::key(&form1(), Qt::Key_Escape);
        QTest::qWait(200);
        QCOMPARE(form1().geometry(), normal);
        QVERIFY(!action()->isChecked());

        input::key(&form1(), Qt::Key_F11);
        checkFullScreen();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        input::key(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QTest::qWait(200);
        checkFullScreen();
    }

    void theCheckFollowsTheWindowManager()
    {
        input::key(&form1(), Qt::Key_F11);
        checkFullScreen();
        windowManagerLeavesFullScreen();
        QTRY_VERIFY(!action()->isChecked());
        QVERIFY(!form1().isFullScreen());
        // And the next F11 makes it full screen again, not a second "off".
        activate();
        input::key(&form1(), Qt::Key_F11);
        checkFullScreen();
    }
};

QTEST_MAIN(FullScreenTest)
#include "FullScreenTest.moc"
