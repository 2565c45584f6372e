// A long, seeded stretch of everything a person can do to the program's
// windows, delivered as the window system delivers it, with the frame clock
// running: presses of every button with held keys, drags, long wheel runs, the
// zoom, turning, time and view keys, the labels' F4 and Shift+F4, the context menu, hostile
// text in the three fields, the switches, closing and reopening the settings,
// resizing and minimising, and the date window opened by F5 or the menu with
// keys, pastes and clicks in it, the snapshot's file dialog (Ctrl+S or the
// menu, left by Escape), the help window (F1 or the menu), and the events
// window opened by F3 or the menu, its span changed, its lists of bodies and
// of the span's start chosen from, its export dialog opened by its button or
// Ctrl+E and left by Escape, and a random row activated, the accurate positions switched by F8 or the menu, the
// Moon switched by F9 and clicked like any body, the date on the view
// switched by Ctrl+D, the default small bodies switched by F12, and
// the information window opened by F2 or the menu, now and then with a small body selected, copied from, minimised and
// closed while the model plays and bodies are clicked, the find window
// opened by Ctrl+F or the menu with names good and bad typed, pasted, chosen
// from its list and entered, and the digit keys, and element files loaded by
// Ctrl+O or the menu, good and broken ones, or the dialog left by Escape.
// Nothing may crash, the
// model and camera must stay finite throughout, and a fixed recovery sequence
// must give back the start-up picture.

#include "Bodies.h"
#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "Navigation.h"
#include "SmallBodyData.h"
#include "SmallBodyPick.h"
#include "Startup.h"
#include "TestWindows.h"
#include "UserInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>
#include <QAbstractItemView>

#include <glm/common.hpp>

#include <cmath>
#include <random>

namespace {

constexpr int kEvents = 20000;
// The seed CI runs with; SOLAR_RANDOM_SEED=<number> runs another stretch.
constexpr std::uint32_t kSeed = 20261215;

std::uint32_t seed()
{
    if (!qEnvironmentVariableIsSet("SOLAR_RANDOM_SEED"))
        return kSeed;
    bool ok = false;
    const uint value = qEnvironmentVariable("SOLAR_RANDOM_SEED").toUInt(&ok);
    if (!ok)
        qFatal("SOLAR_RANDOM_SEED must be a whole number from 0 to 4294967295, not '%s'",
               qPrintable(qEnvironmentVariable("SOLAR_RANDOM_SEED")));
    return value;
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Texts a person might type or paste into a number field, good and bad.
const QStringList& hostileTexts()
{
    static const QStringList texts = {
        "", "0", "-0", "1", "2.5", "2,5", "-1000", "1000.0001", "-5000", "1e6", "1e38", "1e41", "1e44",
        "-1e44", "1e308", "1e400", "-1e400", "1e-320", "4.9e-324", "nan", "NaN", "inf", "-inf", "infinity",
        "abc", "1,000", "1 000", "0x10", "--1", "+-1", "1e", "e1", ".", ",", "-", "+", "   ", "\t7",
        QString::fromUtf8("١٢٣"), QString::fromUtf8("½"), QString::fromUtf8("∞"), QString(300, '9'),
        QString(5000, '0') + ".5", "1" + QString(400, '0'),
    };
    return texts;
}

} // namespace

class RandomUseTest : public QObject {
    Q_OBJECT

private:
    const std::uint32_t usedSeed = seed();
    std::mt19937 rng{usedSeed};
    TApplicationWindows w;
    int events = 0;
    QTemporaryDir elementFolder;
    std::size_t defaultBodies = 0; // the default set's bodies, loaded before the random use

    TForm1& form1() { return *w.Form1; }
    TForm2& form2() { return *w.Form2; }
    TGLSceneViewer* viewer() { return form1().GLSceneViewer1; }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    template <class T>
    const T& pick(std::initializer_list<T> items)
    {
        return *(items.begin() + uniform(0, int(items.size()) - 1));
    }

    Qt::KeyboardModifiers mods()
    {
        return pick<Qt::KeyboardModifiers>({Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                            Qt::ControlModifier, Qt::AltModifier,
                                            Qt::ShiftModifier | Qt::ControlModifier,
                                            Qt::ControlModifier | Qt::AltModifier});
    }

    // A point over the main window: mostly the view, sometimes its margin.
    QPointF anywhereOnForm1()
    {
        if (chance(0.1))
            return QPointF(uniform(0, form1().width() - 1), uniform(0, 6)) + QPointF(0.5, 0.5);
        const qreal ratio = viewer()->devicePixelRatioF();
        return viewer()->mapTo(&form1(), QPointF(uniform(0, int(viewer()->width() * ratio) - 1) / ratio,
                                                 uniform(0, int(viewer()->height() * ratio) - 1) / ratio));
    }

    void count(int n = 1)
    {
        events += n;
        checkState();
        if (events % 40 < n)
            QCoreApplication::processEvents(); // frames are drawn and the clock ticks
    }

    void checkState()
    {
        const scene::TSolarScene& s = form1().State().Scene();
        QVERIFY2(finite(s.GLCamera1->Position), "camera position");
        QVERIFY2(finite(s.dcSynSustem->Up) && finite(s.dcSynSustem->Direction), "system frame");
        for (int k = 0; k <= 9; ++k) {
            QVERIFY2(std::isfinite(s.glo[k]->Radius), "radius");
            QVERIFY2(finite(s.dc[k]->Position), "planet position");
        }
        QVERIFY2(std::isfinite(form1().State().ModelTime()), "model date");
        QVERIFY2(std::isfinite(form1().State().TimeStep()) && std::fabs(form1().State().TimeStep()) <= 1000, "step");
    }

    // A click of a drag may land on "Сохранить снимок…" in a menu left
    // open; its file dialog then holds the main window until it is left, as
    // a user would leave it, by Escape.
    // The events window's export dialog is left the same way.
    void leaveStrayFileDialog(QWidget* over = nullptr)
    {
        QPointer<QFileDialog> dialog = (over ? over : &form1())->findChild<QFileDialog*>();
        if (!dialog)
            return;
        QTRY_VERIFY(dialog->isVisible());
        input::key(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog);
        count();
    }

    void closeMenu()
    {
        if (form1().BcBarPopupMenu1->isVisible())
            input::key(form1().BcBarPopupMenu1, Qt::Key_Escape);
        QTRY_VERIFY(!form1().BcBarPopupMenu1->isVisible());
    }

    // An item of the view's context menu, opened by a right click on the
    // view and chosen with the mouse.
    void chooseFromMenu(QAction* item)
    {
        const QPointF at = viewer()->rect().center();
        input::press(viewer(), at, Qt::RightButton);
        input::release(viewer(), at, Qt::RightButton);
        QMenu* menu = form1().BcBarPopupMenu1;
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        input::click(menu, menu->actionGeometry(item).center());
    }

    // "Настройка" chosen from the view's context menu.
    void openSettings()
    {
        closeMenu();
        chooseFromMenu(form1().Action1);
        QTRY_VERIFY(form2().isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&form2()));
        count(3);
    }

    void drag()
    {
        const auto button = pick<Qt::MouseButton>({Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton});
        const auto held = mods();
        QPointF at = anywhereOnForm1();
        input::press(&form1(), at, button, held);
        count();
        for (int i = uniform(0, 12); i > 0; --i) {
            at += QPointF(uniform(-60, 60), uniform(-60, 60));
            input::move(&form1(), at, button, held);
            count();
        }
        input::release(&form1(), at, button, held);
        count();
        if (form1().BcBarPopupMenu1->isVisible() && chance(0.5))
            closeMenu();
    }

    void wheelRun()
    {
        const int notches = uniform(1, 200);
        const int sign = chance(0.5) ? 1 : -1;
        const int delta = pick({120, 120, 40, 15});
        const auto held = mods();
        const QPointF at = anywhereOnForm1();
        for (int i = 0; i < notches; ++i) {
            const QPoint angle = held & Qt::AltModifier ? QPoint(sign * delta, 0) : QPoint(0, sign * delta);
            input::wheel(&form1(), at, angle, held);
            count();
        }
    }

    // A key of the main window, pressed on it once it is made active. A
    // window shown just before may still take the focus the X server hands
    // it late (a bare display has no window manager to settle it); the key
    // then belongs to that window and the main window's shortcut may not
    // act: false says so, and the caller looks for what the key does
    // before going on.
    bool keyOnMain(int key, Qt::KeyboardModifiers mods = {})
    {
        [this] { QVERIFY(ActivateWindow(form1())); }();
        const QWidget* active = QApplication::activeWindow();
        input::key(&form1(), key, {}, mods);
        return active == &form1();
    }

    // Whether `window` is on screen, not minimised, within a fifth of a second.
    static bool shownSoon(const QWidget& window)
    {
        QTest::qWait(200);
        return window.isVisible() && !window.isMinimized();
    }

    void keys()
    {
        // The main window's keys act while it is the active window, as after
        // a click on it.
        if (QApplication::activeWindow() != &form1()) {
            QVERIFY(ActivateWindow(form1()));
        }
        // The zoom and turning keys, the time keys (Space, J, K, L) and
        // others that do nothing.
        static const QString typed = QStringLiteral("+-qwaszx+-QWz1 ?jklJ0123456789");
        for (int i = uniform(1, 30); i > 0; --i) {
            if (chance(0.15)) {
                // One step of the model either way, sometimes held down.
                const int key = pick({Qt::Key_Right, Qt::Key_Left});
                for (int n = uniform(0, 3); n >= 0; --n)
                    input::key(&form1(), key, {}, Qt::ControlModifier);
            } else if (chance(0.05)) {
                input::key(&form1(), Qt::Key_F4); // the bodies' names on or off
            } else if (chance(0.03)) {
                input::key(&form1(), Qt::Key_F4, {}, Qt::ShiftModifier); // the names large or as they start
            } else if (chance(0.04)) {
                input::key(&form1(), Qt::Key_F9); // the Moon on or off
            } else if (chance(0.04)) {
                input::key(&form1(), Qt::Key_D, {}, Qt::ControlModifier); // the date on the view on or off
            } else if (chance(0.04)) {
                input::key(&form1(), Qt::Key_F12); // the small bodies on or off
            } else if (chance(0.08)) {
                // The view from above, the start-up view, Escape, and full
                // screen on and at once off again by F11 or Escape: the test's
                // display has no window manager to carry the request out, so
                // only the way in and out is there to drive.
                const int key = pick({Qt::Key_F6, Qt::Key_F7, Qt::Key_F11, Qt::Key_Escape});
                input::key(&form1(), key);
                if (key == Qt::Key_F11)
                    input::key(&form1(), pick({Qt::Key_F11, Qt::Key_Escape}));
                QVERIFY(!form1().ActionFullScreen->isChecked());
            } else {
                const QChar c = typed.at(uniform(0, int(typed.size()) - 1));
                input::type(&form1(), QString(c));
            }
            count();
        }
    }

    void text()
    {
        if (!form2().isVisible())
            openSettings();
        QLineEdit* edit = pick<QLineEdit*>({form2().Edit1, form2().Edit2, form2().Edit3});
        edit->setFocus();
        const QString t = hostileTexts().at(uniform(0, int(hostileTexts().size()) - 1));
        input::key(edit, Qt::Key_A, {}, Qt::ControlModifier);
        if (chance(0.5) || t.size() > 40) {
            QGuiApplication::clipboard()->setText(t);
            input::key(edit, Qt::Key_V, {}, Qt::ControlModifier);
            count(2);
        } else {
            input::key(edit, Qt::Key_Delete);
            input::type(edit, t);
            count(2 + int(t.size()));
        }
    }

    // The date window opened by F5 on the main window or by its menu item.
    void openDateWindow()
    {
        closeMenu();
        DateWindow& window = *w.DateForm;
        if (chance(0.5)) {
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                form1().windowHandle(), Qt::WindowNoState);
            if (!keyOnMain(Qt::Key_F5) && !shownSoon(window))
                return count();
        } else {
            chooseFromMenu(form1().dateAction());
        }
        QTRY_VERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        count(3);
    }

    // Keys, pastes and clicks in the date window, then OK, Enter, Cancel,
    // Escape or the window's close button, or nothing.
    void dateWindowUse()
    {
        DateWindow& window = *w.DateForm;
        if (!window.isVisible())
            openDateWindow();
        static const QString typed = QStringLiteral("0123456789-: T");
        static const int keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                   Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_Tab, Qt::Key_PageUp};
        static const QStringList pasted = {"2030-01-01", "2030-01-01T12:30:00", "1582-10-10", "1500-02-29 00:00:00",
                                           "0099-01-01", "9999-12-31", "-0044-03-15", "2000-01-01 24:00:00",
                                           "2000-13-01", "12", "abc", ""};
        QDateTimeEdit* field = window.DateField;
        for (int i = uniform(1, 25); i > 0 && window.isVisible(); --i) {
            const int what = uniform(0, 9);
            if (what < 5) {
                input::type(field, QString(typed.at(uniform(0, int(typed.size()) - 1))));
            } else if (what < 7) {
                input::key(field, keys[uniform(0, int(std::size(keys)) - 1)], {}, chance(0.2) ? Qt::ShiftModifier : Qt::NoModifier);
            } else if (what < 8) {
                QGuiApplication::clipboard()->setText(pasted.at(uniform(0, int(pasted.size()) - 1)));
                input::key(field, Qt::Key_V, {}, Qt::ControlModifier);
            } else {
                input::click(window.NowButton, window.NowButton->rect().center());
            }
            count();
        }
        if (!window.isVisible())
            return;
        switch (uniform(0, 5)) {
        case 0: input::key(field, Qt::Key_Return); break;
        case 1: {
            QPushButton* ok = window.Buttons->button(QDialogButtonBox::Ok);
            input::click(ok, ok->rect().center());
            break;
        }
        case 2: input::key(field, Qt::Key_Escape); break;
        case 3: {
            QPushButton* cancel = window.Buttons->button(QDialogButtonBox::Cancel);
            input::click(cancel, cancel->rect().center());
            break;
        }
        case 4:
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
            break;
        default: break; // left open
        }
        count();
    }

    // Ctrl+S or its menu item, and the file dialog left by Escape; or F1 or
    // its menu item, and the help window closed or left open.
    void snapshotOrHelp()
    {
        closeMenu();
        const bool snapshot = chance(0.5);
        if (chance(0.5)) {
            chooseFromMenu(snapshot ? form1().ActionSnapshot : form1().ActionHelp);
        } else {
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                form1().windowHandle(), Qt::WindowNoState);
            const bool taken = snapshot ? keyOnMain(Qt::Key_S, Qt::ControlModifier) : keyOnMain(Qt::Key_F1);
            QTest::qWait(taken ? 0 : 200);
            if (!taken && !(snapshot ? form1().findChild<QFileDialog*>() != nullptr : w.HelpForm->isVisible()))
                return count();
        }
        count(3);
        if (snapshot) {
            QPointer<QFileDialog> dialog;
            QTRY_VERIFY((dialog = form1().findChild<QFileDialog*>()) && dialog->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            input::key(dialog, Qt::Key_Escape);
            QTRY_VERIFY(!dialog);
        } else {
            HelpWindow& help = *w.HelpForm;
            QTRY_VERIFY(help.isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(&help));
            if (chance(0.3))
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                    help.windowHandle());
        }
        count();
    }

    // Ctrl+O or its menu item, then the file dialog left by Escape or
    // answered with an element file, good or of no orbits, and the message
    // that follows closed by Enter.
    void loadElements()
    {
        closeMenu();
        if (chance(0.5)) {
            chooseFromMenu(form1().ActionLoadElements);
        } else if (!keyOnMain(Qt::Key_O, Qt::ControlModifier)) {
            QTest::qWait(200);
            if (!form1().findChild<QFileDialog*>())
                return count();
        }
        count(3);
        QPointer<QFileDialog> dialog;
        QTRY_VERIFY((dialog = form1().findChild<QFileDialog*>()) && dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        if (chance(0.3)) {
            input::key(dialog, Qt::Key_Escape);
            QTRY_VERIFY(!dialog);
            return count();
        }
        const char* name = pick<const char*>({"NEA.txt", "notes.txt"});
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QTRY_VERIFY(edit->hasFocus());
        input::key(edit, Qt::Key_A, {}, Qt::ControlModifier);
        input::type(edit, elementFolder.filePath(QString::fromLatin1(name)));
        for (int i = 0; i < 2 && dialog && dialog->isVisible(); ++i)
            input::key(edit, Qt::Key_Return);
        QTRY_VERIFY(!dialog);
        QPointer<QMessageBox> box;
        QTRY_VERIFY((box = form1().findChild<QMessageBox*>()) && box->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(box));
        input::key(box, Qt::Key_Return);
        QTRY_VERIFY(!box);
        QVERIFY2(form1().State().SmallBodies().Size() <= defaultBodies + 1, "a file loaded again replaces its body");
        count();
    }

    // A key of the main window pressed in another window, where it acts as
    // on the main window: a window asked for, a switch, a view, a snapshot's
    // dialog, full screen on and off again, or a time key.
    void sharedKeyIn(QWidget* widget)
    {
        static const struct {
            int key;
            Qt::KeyboardModifiers mods;
            const char* text;
        } keys[] = {
            {Qt::Key_F1, {}, ""},   {Qt::Key_F2, {}, ""},   {Qt::Key_F3, {}, ""},
            {Qt::Key_F4, {}, ""},   {Qt::Key_F5, {}, ""},   {Qt::Key_F6, {}, ""},
            {Qt::Key_F7, {}, ""},   {Qt::Key_F8, {}, ""},   {Qt::Key_F11, {}, ""},
            {Qt::Key_Space, {}, " "}, {Qt::Key_J, {}, "j"}, {Qt::Key_K, {}, "k"},
            {Qt::Key_L, {}, "l"},   {Qt::Key_Right, Qt::ControlModifier, ""},
            {Qt::Key_Left, Qt::ControlModifier, ""}, {Qt::Key_S, Qt::ControlModifier, ""},
            {Qt::Key_F, Qt::ControlModifier, ""},
            {Qt::Key_F4, Qt::ShiftModifier, ""},
            {Qt::Key_D, Qt::ControlModifier, ""},
            {Qt::Key_F12, {}, ""},
            {Qt::Key_O, Qt::ControlModifier, ""},
        };
        const auto& k = keys[uniform(0, int(std::size(keys)) - 1)];
        input::key(widget, k.key, QString::fromLatin1(k.text), k.mods);
        // A snapshot's dialog is left at once: a second one opened over it
        // from the same window would hold the first.
        if (k.key == Qt::Key_S || k.key == Qt::Key_O)
            leaveStrayFileDialog();
        if (k.key == Qt::Key_F11 && form1().ActionFullScreen->isChecked()) {
            input::key(widget, Qt::Key_F11);
            if (form1().ActionFullScreen->isChecked())
                keyOnMain(Qt::Key_Escape);
            QVERIFY(!form1().ActionFullScreen->isChecked());
        }
        count();
    }

    // The information window opened by F2 or its menu item, its text
    // selected and copied, then minimised, closed or left open.
    void infoWindowUse()
    {
        closeMenu();
        InfoWindow& window = *w.InfoForm;
        // Now and then a small body becomes the selection, as a click on its
        // point would make it.
        const SmallBodyCatalog& smallBodies = form1().State().SmallBodies();
        if (!smallBodies.Empty() && chance(0.3))
            form1().State().SelectSmallBody(uniform(0, int(smallBodies.Size()) - 1));
        if (chance(0.5)) {
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                form1().windowHandle(), Qt::WindowNoState);
            if (!keyOnMain(Qt::Key_F2) && !shownSoon(window))
                return count();
        } else {
            chooseFromMenu(form1().ActionInfo);
        }
        QTRY_VERIFY(window.isVisible() && !window.isMinimized());
        count(3);
        if (chance(0.5)) {
            input::key(window.Text, Qt::Key_A, {}, Qt::ControlModifier);
            input::key(window.Text, Qt::Key_C, {}, Qt::ControlModifier);
            count(2);
        }
        if (chance(0.3)) {
            sharedKeyIn(window.Text);
            if (!window.isVisible() || QApplication::activeWindow() != &window)
                return;
        }
        // It describes the selected body, the Earth when none is; the date
        // of a playing model may be a tenth of a second behind.
        const int body = form1().State().SelectedBody();
        const int smallBody = form1().State().SelectedSmallBody();
        QCOMPARE(window.Text->text().section(QLatin1Char('\n'), 0, 0),
                 smallBody >= 0
                     ? QString::fromStdString(SmallBodyLabel(smallBodies.Elements(std::size_t(smallBody))))
                     : InfoWindow::infoText(body, form1().State().ModelTime(), window.theory()).section(QLatin1Char('\n'), 0, 0));
        switch (uniform(0, 2)) {
        case 0:
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
            QVERIFY(!window.isVisible());
            break;
        case 1:
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                window.windowHandle(), Qt::WindowMinimized);
            break;
        default: break; // left open, following what happens next
        }
        count();
    }

    // "Точные положения": F8 on the main window or its menu item.
    void accurateSwitch()
    {
        closeMenu();
        const bool was = form1().ActionAccurate->isChecked();
        if (chance(0.5)) {
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                form1().windowHandle(), Qt::WindowNoState);
            if (keyOnMain(Qt::Key_F8))
                QTRY_COMPARE(form1().ActionAccurate->isChecked(), !was);
            else
                QTest::qWait(200);
        } else {
            chooseFromMenu(form1().ActionAccurate);
            QTRY_COMPARE(form1().ActionAccurate->isChecked(), !was);
        }
        count(2);
    }

    void switches()
    {
        if (chance(0.2)) {
            accurateSwitch();
            return;
        }
        if (!form2().isVisible())
            openSettings();
        QCheckBox* box = pick<QCheckBox*>({form2().CBPlay, form2().CheckBox1, form2().CheckBox2, form2().CheckBox3});
        input::click(box, box->rect().center());
        count(2);
    }

    void windows()
    {
        switch (uniform(0, 3)) {
        case 0:
            if (form2().isVisible()) {
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                    form2().windowHandle());
                QVERIFY(!form2().isVisible());
                count();
            } else {
                openSettings();
            }
            break;
        case 1:
        case 2:
            closeMenu();
            input::resizeWindow(&form1(), QSize(uniform(320, 1300), uniform(200, 1000)));
            count();
            break;
        default:
            closeMenu();
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                form1().windowHandle(), Qt::WindowMinimized);
            count();
            QCoreApplication::processEvents();
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                form1().windowHandle(), Qt::WindowNoState);
            count();
            break;
        }
    }

    // The events window opened by F3 on the main window or by its menu item.
    void openEventsWindow()
    {
        closeMenu();
        EventsWindow& window = *w.EventsForm;
        if (chance(0.5)) {
            QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                form1().windowHandle(), Qt::WindowNoState);
            if (!keyOnMain(Qt::Key_F3) && !shownSoon(window))
                return count();
        } else {
            chooseFromMenu(form1().ActionEvents);
        }
        QTRY_VERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        count(3);
    }

    // An item of a list, opened by a click, chosen by a click, or the list
    // left by Escape. A menu left open would take the first click for its
    // own closing.
    void chooseItem(QComboBox* box)
    {
        closeMenu();
        input::click(box, box->rect().center());
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        if (chance(0.2)) {
            input::key(view, Qt::Key_Escape);
        } else {
            const QModelIndex index = view->model()->index(uniform(0, box->count() - 1), 0);
            view->scrollTo(index);
            input::click(view->viewport(), view->visualRect(index).center());
        }
        QTRY_VERIFY(!view->isVisible());
    }

    // The span typed or stepped, a body or the span's start chosen, a random row double
    // clicked or entered, keys in the list, then the window closed or left
    // open. A search may still be running as the next action comes.
    void eventsWindowUse()
    {
        EventsWindow& window = *w.EventsForm;
        if (!window.isVisible())
            openEventsWindow();
        for (int i = uniform(1, 8); i > 0 && window.isVisible(); --i) {
            switch (uniform(0, 7)) {
            case 0: {
                QSpinBox* years = window.YearsField;
                years->setFocus();
                input::key(years, Qt::Key_A, {}, Qt::ControlModifier);
                // Short spans: a long one is searched as long as the test
                // runs, over and over, under the sanitizers too.
                input::type(years, QString::number(pick({0, 1, 2, 5, 10, 101})));
                break;
            }
            case 1:
                window.YearsField->setFocus();
                input::key(window.YearsField, pick({Qt::Key_Up, Qt::Key_Down}));
                break;
            case 2: chooseItem(pick<QComboBox*>({window.BodyChoice, window.StartChoice})); break;
            case 3:
                // "Экспорт…" or Ctrl+E, and its file dialog left by Escape.
                if (chance(0.5)) {
                    input::click(window.ExportButton, window.ExportButton->rect().center());
                } else {
                    window.EventsList->setFocus();
                    input::key(window.EventsList, Qt::Key_E, {}, Qt::ControlModifier);
                }
                leaveStrayFileDialog(&window);
                break;
            case 4: {
                QTRY_VERIFY(!window.searching());
                QTreeWidget* list = window.EventsList;
                if (list->topLevelItemCount() == 0)
                    break;
                QTreeWidgetItem* row = list->topLevelItem(uniform(0, list->topLevelItemCount() - 1));
                list->scrollToItem(row);
                const QPointF at = list->visualItemRect(row).center();
                input::click(list->viewport(), at);
                if (chance(0.5))
                    input::click(list->viewport(), at);
                else
                    input::key(list, Qt::Key_Return);
                break;
            }
            case 5:
                window.EventsList->setFocus();
                input::key(window.EventsList,
                           pick({Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Return}));
                break;
            case 6:
                if (QApplication::activeWindow() == &window)
                    sharedKeyIn(pick<QWidget*>({window.EventsList, window.YearsField}));
                break;
            default:
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                    window.windowHandle());
                break;
            }
            count();
        }
    }

    // "Найти…" by Ctrl+F on the main window or its menu item; a name good or
    // bad typed or pasted over the last, sometimes one chosen from the names
    // offered; then Enter, "Найти", Escape, "Закрыть", the window's close
    // button, a key of the main window, or nothing. A name that means one
    // body selects it and closes the window; any other leaves both as they
    // were.
    void findWindowUse()
    {
        closeMenu();
        FindWindow& window = *w.FindForm;
        if (!window.isVisible()) {
            if (chance(0.5)) {
                QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
                    form1().windowHandle(), Qt::WindowNoState);
                if (!keyOnMain(Qt::Key_F, Qt::ControlModifier) && !shownSoon(window))
                    return count();
            } else {
                chooseFromMenu(form1().ActionFind);
            }
            QTRY_VERIFY(window.isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            count(3);
        }
        static const QStringList names = {"плутон", "Pluto", "плу", "ПЛУТОН", "луна", "Moon", "м", "S", "з",
                                          " нептун ", "  ", "", "xyz", "Церера", "9", "ü", QString(300, 'a'),
                                          "Ceres", "433", "1P", "Halley", "веста", "1927 LA"};
        QLineEdit* field = window.NameField;
        const QString name = names.at(uniform(0, int(names.size()) - 1));
        input::key(field, Qt::Key_A, {}, Qt::ControlModifier);
        if (chance(0.3)) {
            QGuiApplication::clipboard()->setText(name);
            input::key(field, Qt::Key_V, {}, Qt::ControlModifier);
            count(2);
        } else {
            input::key(field, Qt::Key_Delete);
            input::type(field, name);
            count(2 + int(name.size()));
        }
        if (chance(0.3)) {
            input::key(field, Qt::Key_Down); // the first name offered, if any
            count();
        }
        const int before = form1().State().SelectedBody();
        const int smallBefore = form1().State().SelectedSmallBody();
        const int meant = BodyByName(field->text().toStdString());
        // A small body where no body of the table is meant.
        const auto small = form1().State().SmallBodies().Find(field->text().trimmed().toStdString(), 1);
        const int smallMeant = meant < 0 && small.matchCount == 1 ? int(small.matches.front()) : -1;
        switch (uniform(0, 6)) {
        case 0:
        case 1:
            input::key(field, Qt::Key_Return);
            if (smallMeant >= 0) {
                QCOMPARE(form1().State().SelectedSmallBody(), smallMeant);
                QCOMPARE(form1().State().SelectedBody(), -1);
                QVERIFY(form1().State().SmallBodiesShown());
                QCOMPARE(form1().State().Scene().GLCamera1->TargetObject, form1().State().Scene().dcSmallBody);
                QVERIFY(!window.isVisible());
                break;
            }
            QCOMPARE(form1().State().SelectedBody(), meant >= 0 ? meant : before);
            QCOMPARE(form1().State().SelectedSmallBody(), meant >= 0 ? -1 : smallBefore);
            QCOMPARE(window.isVisible(), meant < 0);
            break;
        case 2: {
            QPushButton* find = window.Buttons->button(QDialogButtonBox::Ok);
            input::click(find, find->rect().center());
            break;
        }
        case 3: input::key(field, Qt::Key_Escape); break;
        case 4: {
            QPushButton* close = window.Buttons->button(QDialogButtonBox::Close);
            input::click(close, close->rect().center());
            break;
        }
        case 5:
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
            break;
        default:
            if (QApplication::activeWindow() == &window)
                sharedKeyIn(field);
            break;
        }
        // The names offered are a popup, which would take the next click
        // elsewhere for its own closing.
        if (QWidget* offered = field->completer()->popup(); offered->isVisible())
            input::key(offered, Qt::Key_Escape);
        QTRY_VERIFY(!field->completer()->popup()->isVisible());
        count();
    }

    // Settings back to their defaults through the settings window, the model
    // stopped at its first frame, the camera and the system back where they
    // start, the window at its start-up size.
    void recover()
    {
        closeMenu();
        if (w.DateForm->isVisible())
            input::key(w.DateForm->DateField, Qt::Key_Escape);
        QVERIFY(!w.DateForm->isVisible());
        QTRY_VERIFY(!w.EventsForm->searching());
        if (w.EventsForm->isVisible())
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                w.EventsForm->windowHandle());
        QVERIFY(!w.EventsForm->isVisible());
        QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
            form1().windowHandle(), Qt::WindowNoState);
        input::resizeWindow(&form1(), QSize(637 + 14, 583 + 14));
        if (!form2().isVisible())
            openSettings();
        const struct {
            QLineEdit* edit;
            const char* text;
        } fields[] = {{form2().Edit1, "1"}, {form2().Edit3, "10"}, {form2().Edit2, "1000"}};
        for (const auto& f : fields) {
            f.edit->setFocus();
            input::key(f.edit, Qt::Key_A, {}, Qt::ControlModifier);
            input::key(f.edit, Qt::Key_Delete);
            input::type(f.edit, QString::fromLatin1(f.text));
            QCOMPARE(f.edit->text(), QString::fromLatin1(f.text));
        }
        for (QCheckBox* box : {form2().CheckBox1, form2().CheckBox2, form2().CheckBox3}) {
            if (!box->isChecked())
                input::click(box, box->rect().center());
            QVERIFY(box->isChecked());
        }
        if (form2().CBPlay->isChecked())
            input::click(form2().CBPlay, form2().CBPlay->rect().center());
        QVERIFY(!form2().CBPlay->isChecked());
        for (int tries = 0; tries < 5 && form1().ActionLabels->isChecked(); ++tries)
            keyOnMain(Qt::Key_F4);
        QVERIFY(!form1().ActionLabels->isChecked());
        for (int tries = 0; tries < 5 && form1().ActionLargeLabels->isChecked(); ++tries)
            keyOnMain(Qt::Key_F4, Qt::ShiftModifier);
        QVERIFY(!form1().ActionLargeLabels->isChecked());
        for (int tries = 0; tries < 5 && form1().ActionAccurate->isChecked(); ++tries)
            accurateSwitch();
        QVERIFY(!form1().ActionAccurate->isChecked());
        for (int tries = 0; tries < 5 && form1().ActionMoon->isChecked(); ++tries)
            keyOnMain(Qt::Key_F9);
        QVERIFY(!form1().ActionMoon->isChecked());
        QVERIFY(!form1().State().MoonShown());
        for (int tries = 0; tries < 5 && form1().ActionDateOnView->isChecked(); ++tries)
            keyOnMain(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!form1().ActionDateOnView->isChecked());
        for (int tries = 0; tries < 5 && form1().ActionSmallBodies->isChecked(); ++tries)
            keyOnMain(Qt::Key_F12);
        QVERIFY(!form1().ActionSmallBodies->isChecked());
        QVERIFY(!form1().State().SmallBodiesShown());

        scene::TSolarScene& s = form1().State().Scene();
        // The points off and no small body looked at, as at start-up.
        form1().State().setSmallBodiesShown(false);
        form1().State().setTarget(s.dcSynSustem);
        s.GLCamera1->Position = {11, 11, 11};
        s.GLCamera1->Up = {0, 1, 0};
        s.GLCamera1->Direction = {0, 0, 1};
        s.GLCamera1->TargetObject = s.dcSynSustem;
        s.dcSynSustem->Up = {0, 1, 0};
        s.dcSynSustem->Direction = {0, 0, 1};
        form1().State().setModelTime(51545.0);
        form1().ShowSystem();
    }

    static QImage picture(TGLSceneViewer* v)
    {
        v->update();
        return v->grabFramebuffer();
    }

private slots:
    void cleanup()
    {
        if (QTest::currentTestFailed())
            qWarning("the random use was seeded with %u; SOLAR_RANDOM_SEED=%u repeats it", usedSeed, usedSeed);
    }

    void aLongRandomUseBreaksNothing()
    {
        // One asteroid, and a file of no orbits.
        QVERIFY(elementFolder.isValid());
        for (const auto& [name, text] : {std::pair{"NEA.txt", "00001    3.4   0.15 K205V 162.68631   73.73161   "
                                                              "80.28698   10.58862  0.0775571  0.21406009   "
                                                              "2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v "
                                                              "30h Williams   0000      (1) Ceres\n"},
                                         std::pair{"notes.txt", "Ceres is big.\n"}}) {
            QFile file(elementFolder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        // The start-up picture: a fresh pair of windows after its first frame.
        QImage startup;
        {
            TApplicationWindows fresh = CreateApplicationWindows();
            fresh.Form1->GLCadencer1->stop();
            fresh.Form1->show();
            QVERIFY(QTest::qWaitForWindowExposed(fresh.Form1.get()));
            fresh.Form1->GLCadencer1Progress(0, 0);
            startup = picture(fresh.Form1->GLSceneViewer1);
        }

        w = CreateApplicationWindows();
        // The default small bodies, so that F12 has thousands of points to show.
        form1().State().AddSmallBodies(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
        QVERIFY(form1().State().SmallBodies().Size() > 10000);
        defaultBodies = form1().State().SmallBodies().Size();
        int datesChosen = 0;
        int eventsChosen = 0;
        connect(w.DateForm.get(), &DateWindow::dateChosen, this, [&datesChosen] { ++datesChosen; });
        connect(w.EventsForm.get(), &EventsWindow::eventChosen, this, [&eventsChosen] { ++eventsChosen; });
        int bodiesFound = 0;
        connect(w.FindForm.get(), &FindWindow::bodyChosen, this, [&bodiesFound] { ++bodiesFound; });
        int filesLoaded = 0;
        connect(w.Loader.get(), &TSmallBodyLoader::loaded, this, [&filesLoaded] { ++filesLoaded; });
        int smallBodiesSelected = 0;
        connect(&form1().State(), &TModelState::selectedSmallBodyChanged, this,
                [&smallBodiesSelected](int index) { smallBodiesSelected += index >= 0 ? 1 : 0; });
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        QElapsedTimer clock;
        clock.start();
        while (events < kEvents) {
            const int what = uniform(0, 124);
            if (what < 35)
                drag();
            else if (what < 43)
                wheelRun();
            else if (what < 63)
                keys();
            else if (what < 78)
                text();
            else if (what < 90)
                switches();
            else if (what < 100)
                windows();
            else if (what < 105)
                dateWindowUse();
            else if (what < 108)
                snapshotOrHelp();
            else if (what < 113)
                infoWindowUse();
            else if (what < 118)
                findWindowUse();
            else if (what < 123)
                eventsWindowUse();
            else
                loadElements();
            leaveStrayFileDialog();
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d events in %lld ms, %d dates chosen in the date window, %d events in the events window, %d bodies "
              "found by name, %d element files loaded, %d small bodies selected", events, clock.elapsed(), datesChosen,
              eventsChosen, bodiesFound, filesLoaded, smallBodiesSelected);

        recover();
        const QImage after = picture(viewer());
        QCOMPARE(after.size(), startup.size());
        int differing = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const QRgb a = after.pixel(x, y), b = startup.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                    std::abs(qBlue(a) - qBlue(b)) > 1)
                    ++differing;
            }
        }
        QCOMPARE(differing, 0);
        CloseTestWindows(w);
    }
};

QTEST_MAIN(RandomUseTest)
#include "RandomUseTest.moc"
