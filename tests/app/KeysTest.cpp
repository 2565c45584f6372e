// The main window's keys: the time keys, and the turning and zoom keys by
// their physical key under a Latin and a Russian keyboard layout. The first
// tests deliver keys through Qt's window-system interface; the layout tests
// press real keys on the X display through XTEST, by key code, after
// switching its keyboard map with setxkbmap.

#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "ModelDate.h"
#include "NumberParsing.h"
#include "SolarModel.h"
#include "Startup.h"
#include "TestWindows.h"
#include "UEphem.h"
#include "Unit1.h"
#include "Unit2.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTreeWidget>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's names for event types stand in the way of Qt's.
#undef KeyPress
#undef KeyRelease

namespace {

// What the turning and zoom keys change.
struct ViewState {
    glm::vec3 up, direction, eye;
    bool operator==(const ViewState&) const = default;
};

// The texts of the key events the application saw, in order.
class KeyTextRecorder : public QObject {
public:
    QStringList pressed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The shortcut check comes first for every key press, whether a
        // shortcut then takes it or not; Qt sends it to the focus object and
        // on to its parents, so only the first of each counts.
        if (event->type() == QEvent::ShortcutOverride && watched == QGuiApplication::focusObject())
            pressed.append(static_cast<QKeyEvent*>(event)->text());
        return false;
    }
};

} // namespace

class KeysTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    TForm2& form2() { return *w.Form2; }
    Display* x = nullptr;

    ViewState view()
    {
        const scene::SceneNode& system = *form1().State().Scene().dcSynSustem;
        return {system.Up, system.Direction, form1().State().Scene().GLCamera1->Position};
    }
    void setView(const ViewState& s)
    {
        scene::SceneNode& system = *form1().State().Scene().dcSynSustem;
        system.Up = s.up;
        system.Direction = s.direction;
        form1().State().Scene().GLCamera1->Position = s.eye;
    }

    // A key pressed and released on the main window, through Qt's
    // window-system interface; `repeats` more presses as a held key repeats.
    void key(int k, const QString& text = {}, Qt::KeyboardModifiers mods = {}, int repeats = 0)
    {
        QWindow* window = form1().windowHandle();
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyPress, k, mods, text);
        for (int i = 0; i < repeats; ++i)
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, QEvent::KeyPress, k, mods, text, true);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyRelease, k, mods, text);
    }

    void setStepField(const QString& text)
    {
        form2().Edit1->setText(text);
        QCOMPARE(form1().State().TimeStep(), model::LimitTimeStep(TryStrToFloat(text).value_or(form1().State().TimeStep())));
    }

    // Real key presses on the X server, by key code: what counts is the
    // physical key, whatever the layout makes of it. The codes are those of
    // the US layout's keys, looked up before any switch.
    void pressPhysical(const QList<KeySym>& held)
    {
        for (const KeySym s : held)
            XTestFakeKeyEvent(x, m_codes.value(s), True, CurrentTime);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            XTestFakeKeyEvent(x, m_codes.value(*it), False, CurrentTime);
        XSync(x, False);
    }

    // Waits until the recorder has seen `presses` key presses in all, and a
    // moment longer for anything a press might still do.
    bool waitForPresses(const KeyTextRecorder& recorder, qsizetype presses)
    {
        const bool seen = QTest::qWaitFor([&] { return recorder.pressed.size() >= presses; }, 5000);
        QTest::qWait(50);
        return seen;
    }

    void setLayout(const QString& layout)
    {
        if (layout == m_layout)
            return;
        m_layout = layout;
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layout}), 0);
        // Qt reads the new map when the server announces it.
        QTest::qWait(300);
    }

    QHash<KeySym, KeyCode> m_codes;
    QString m_layout = QStringLiteral("us");

    // The keys pressed in the main window, or in the events window, where
    // they act as in the main window.
    static void layoutsAndWindows()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("fromEvents");
        for (const char* layout : {"us", "ru", "ru,us"}) {
            QTest::addRow("%s", layout) << layout << false;
            QTest::addRow("%s, events window", layout) << layout << true;
        }
    }

    void activateEvents()
    {
        w.EventsForm->showFrom(form1().State().ModelTime());
        QVERIFY(QTest::qWaitForWindowActive(w.EventsForm.get()));
        QVERIFY(w.EventsForm->EventsList->hasFocus());
    }

    void activateForm1()
    {
        form1().show();
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
    }

    // The file dialog of `owner` (titled `title`, if given) open, then left
    // by Escape, which goes through Qt: on a display without a window manager
    // the X server's focus need not follow the dialog.
    void leaveFileDialogOf(QWidget& owner, const QString& title = {})
    {
        QPointer<QFileDialog> dialog;
        QTRY_VERIFY((dialog = owner.findChild<QFileDialog*>()) && dialog->isVisible());
        if (!title.isEmpty())
            QCOMPARE(dialog->windowTitle(), title);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                dialog->windowHandle(), type, Qt::Key_Escape, Qt::NoModifier);
        QTRY_VERIFY(!dialog);
    }

private slots:
    void initTestCase()
    {
        x = XOpenDisplay(nullptr);
        QVERIFY(x);
        int event = 0, error = 0, major = 0, minor = 0;
        QVERIFY2(XTestQueryExtension(x, &event, &error, &major, &minor), "the X server has no XTEST");
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")}),
                 0);
        for (const KeySym s : {XK_q, XK_w, XK_a, XK_s, XK_z, XK_x, XK_equal, XK_minus, XK_KP_Add, XK_KP_Subtract,
                               XK_Shift_L, XK_Control_L, XK_Caps_Lock, XK_space, XK_j, XK_k, XK_l, XK_Right, XK_Left, XK_F9,
                               XK_e, XK_f, XK_d, XK_o, XK_0, XK_9, XK_KP_3, XK_Num_Lock}) {
            m_codes.insert(s, XKeysymToKeycode(x, s));
            QVERIFY(m_codes.value(s) != 0);
        }
    }
    void cleanupTestCase()
    {
        QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")});
        if (x)
            XCloseDisplay(x);
    }

    void init()
    {
        QLocale::setDefault(QLocale::c());
        w = CreateApplicationWindows();
        form1().GLCadencer1->stop(); // the model moves only by the keys below
        form2().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2()));
        activateForm1();
    }
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        CloseTestWindows(w);
    }

    void spacePlaysAndPausesAndTheBoxFollows()
    {
        QVERIFY(form2().CBPlay->isChecked());
        QVERIFY(form1().ModelRuns());
        key(Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(!form2().CBPlay->isChecked());
        QVERIFY(!form1().ModelRuns());
        key(Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(form2().CBPlay->isChecked());
        QVERIFY(form1().ModelRuns());
        // Held down, it turns over on every repeat.
        key(Qt::Key_Space, QStringLiteral(" "), {}, 2);
        QVERIFY(!form2().CBPlay->isChecked());
        // The box clicked turns the same switch the key turns.
        input::click(form2().CBPlay, form2().CBPlay->rect().center());
        QVERIFY(form1().ModelRuns());
        activateForm1();
        key(Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(!form1().ModelRuns());
        QVERIFY(!form2().CBPlay->isChecked());
    }

    void stepKeysRewriteTheStepField_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("step");
        QTest::newRow("J reverses") << "C" << "1" << "j" << "-1" << -1.0;
        QTest::newRow("J twice") << "C" << "2.5" << "jj" << "2.5" << 2.5;
        QTest::newRow("K halves") << "C" << "1" << "kkk" << "0.125" << 0.125;
        QTest::newRow("L doubles") << "C" << "-3" << "l" << "-6" << -6.0;
        QTest::newRow("K then L is exact") << "C" << "0.1" << "kkkkllll" << "0.1" << 0.1;
        QTest::newRow("L stops at 1000") << "C" << "600" << "l" << "1000" << 1000.0;
        QTest::newRow("L stops at -1000") << "C" << "-999" << "ll" << "-1000" << -1000.0;
        QTest::newRow("at the limit") << "C" << "1000" << "lk" << "500" << 500.0;
        // Written with the locale's separator and no digit grouping, so
        // that the field reads back what the key made.
        QTest::newRow("Russian comma") << "ru_RU" << "0,3" << "k" << "0,15" << 0.15;
        QTest::newRow("Russian, no grouping") << "ru_RU" << "600" << "lj" << "-1000" << -1000.0;
        QTest::newRow("German comma") << "de_DE" << "-1,5" << "j" << "1,5" << 1.5;
        // A field the model cannot read keeps the last step that it could.
        QTest::newRow("unreadable field") << "C" << "abc" << "j" << "-1" << -1.0;
        QTest::newRow("zero") << "C" << "0" << "lk" << "0" << 0.0;
    }
    void stepKeysRewriteTheStepField()
    {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(double, step);
        QLocale::setDefault(QLocale(locale));
        setStepField(field);
        for (const QChar c : keys)
            key(Qt::Key_A + (c.unicode() - 'a'), QString(c));
        QCOMPARE(form2().Edit1->text(), shown);
        QCOMPARE(form1().State().TimeStep(), step);
    }

    void heldStepKeyRepeats()
    {
        key(Qt::Key_L, QStringLiteral("l"), {}, 3);
        QCOMPARE(form2().Edit1->text(), QStringLiteral("16"));
        QCOMPARE(form1().State().TimeStep(), 16.0);
    }

    void ctrlArrowsMoveTheModelOneStep()
    {
        key(Qt::Key_Space, QStringLiteral(" ")); // paused
        QVERIFY(!form1().ModelRuns());
        const double t0 = form1().State().ModelTime();
        key(Qt::Key_Right, {}, Qt::ControlModifier);
        QCOMPARE(form1().State().ModelTime(), t0 + 1);
        QCOMPARE(form2().ModelDateText->text(), QStringLiteral("2000-01-02 00:00"));
        double x, y, z;
        QVERIFY(PlanetPosition(3, t0 + 1, x, y, z));
        QCOMPARE(form1().State().Scene().dc[3]->Position, glm::vec3(float(x), float(y), float(z)));
        key(Qt::Key_Left, {}, Qt::ControlModifier, 2);
        QCOMPARE(form1().State().ModelTime(), t0 - 2);
        QCOMPARE(form2().ModelDateText->text(), QStringLiteral("1999-12-30 00:00"));
        // One step of the step as it stands, with its sign.
        setStepField(QStringLiteral("-0.25"));
        key(Qt::Key_Right, {}, Qt::ControlModifier);
        QCOMPARE(form1().State().ModelTime(), t0 - 2.25);
        QCOMPARE(form2().ModelDateText->text(), QStringLiteral("1999-12-29 18:00"));
        // Arrows without Ctrl are not steps.
        key(Qt::Key_Right);
        QCOMPARE(form1().State().ModelTime(), t0 - 2.25);
        // Playing, a step is taken at once as well.
        key(Qt::Key_Space, QStringLiteral(" "));
        key(Qt::Key_Left, {}, Qt::ControlModifier);
        QCOMPARE(form1().State().ModelTime(), t0 - 2);
    }

    void physicalKeysUnderLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QList<KeySym>>("held");
        QTest::addColumn<QString>("typed"); // the text of the key press under that layout
        QTest::addColumn<QChar>("acts");    // as this described key; nothing for a null character
        struct Key {
            const char* name;
            QList<KeySym> held;
            QString us, ru;
            QChar acts;
        };
        const Key keys[] = {
            {"q", {XK_q}, "q", "й", 'q'},
            {"w", {XK_w}, "w", "ц", 'w'},
            {"a", {XK_a}, "a", "ф", 'a'},
            {"s", {XK_s}, "s", "ы", 's'},
            {"z", {XK_z}, "z", "я", 'z'},
            {"x", {XK_x}, "x", "ч", 'x'},
            {"-", {XK_minus}, "-", "-", '-'},
            {"Shift+=", {XK_Shift_L, XK_equal}, "+", "+", '+'},
            {"keypad +", {XK_KP_Add}, "+", "+", '+'},
            {"keypad -", {XK_KP_Subtract}, "-", "-", '-'},
            // A capital letter does nothing, as before.
            {"Shift+q", {XK_Shift_L, XK_q}, "Q", "Й", QChar()},
        };
        for (const char* layout : {"us", "ru", "ru,us", "us,ru"}) {
            for (const Key& k : keys) {
                // "us,ru" starts in its first group, US.
                const bool russian = QByteArray(layout).startsWith("ru");
                QTest::addRow("%s %s", layout, k.name) << layout << k.held << (russian ? k.ru : k.us) << k.acts;
            }
        }
    }
    void physicalKeysUnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(QList<KeySym>, held);
        QFETCH(QString, typed);
        QFETCH(QChar, acts);
        setLayout(layout);
        KeyTextRecorder recorder;
        qApp->installEventFilter(&recorder);

        const ViewState before = view();
        pressPhysical(held);
        QVERIFY(waitForPresses(recorder, held.size()));
        qApp->removeEventFilter(&recorder);
        QCOMPARE(recorder.pressed.last(), typed);
        const ViewState after = view();

        // The same change as the described key typed once, and only once.
        setView(before);
        if (!acts.isNull())
            form1().FormKeyPress(acts);
        QVERIFY(after == view());
        if (!acts.isNull())
            QVERIFY(after != before);
    }

    // Caps Lock is no modifier: with it on, q still turns the system once,
    // though the key types a capital.
    void capsLockKeepsTheTurningKeys()
    {
        setLayout(QStringLiteral("us"));
        KeyTextRecorder recorder;
        qApp->installEventFilter(&recorder);
        const ViewState before = view();
        pressPhysical({XK_Caps_Lock});
        pressPhysical({XK_q});
        pressPhysical({XK_Caps_Lock});
        QVERIFY(waitForPresses(recorder, 3));
        qApp->removeEventFilter(&recorder);
        QCOMPARE(recorder.pressed.at(1), QStringLiteral("Q"));
        const ViewState after = view();
        setView(before);
        form1().FormKeyPress(QLatin1Char('q'));
        QVERIFY(after == view());
    }

    // Ctrl+S opens the snapshot's file dialog under every layout, a Russian
    // map alone included, where the two keys give Ctrl+ы; Escape leaves it.
    // ... from the events window too, whose list has the focus.
    void ctrlSUnderLayouts_data() { layoutsAndWindows(); }
    void ctrlSUnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fromEvents);
        setLayout(layout);
        if (fromEvents)
            activateEvents();
        pressPhysical({XK_Control_L, XK_s});
        leaveFileDialogOf(form1());
    }

    // Ctrl+O opens the element files' dialog in the same way, where a
    // Russian map alone gives Ctrl+щ.
    void ctrlOUnderLayouts_data() { layoutsAndWindows(); }
    void ctrlOUnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fromEvents);
        setLayout(layout);
        if (fromEvents)
            activateEvents();
        pressPhysical({XK_Control_L, XK_o});
        leaveFileDialogOf(form1(), QStringLiteral("Загрузить элементы"));
    }

    // Ctrl+E in the events window opens its export dialog under every
    // layout, where a Russian map alone gives Ctrl+у; in the main window it
    // does nothing.
    void ctrlEUnderLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        for (const char* layout : {"us", "ru", "ru,us"})
            QTest::addRow("%s", layout) << layout;
    }
    void ctrlEUnderLayouts()
    {
        QFETCH(QString, layout);
        setLayout(layout);
        pressPhysical({XK_Control_L, XK_e});
        QTest::qWait(200);
        QVERIFY(!w.EventsForm->findChild<QFileDialog*>());
        activateEvents();
        pressPhysical({XK_Control_L, XK_e});
        leaveFileDialogOf(*w.EventsForm);
    }

    // Ctrl+F opens the find window under every layout, a Russian map alone
    // included, where the two keys give Ctrl+а; from the events window too.
    void ctrlFUnderLayouts_data() { layoutsAndWindows(); }
    void ctrlFUnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fromEvents);
        setLayout(layout);
        if (fromEvents)
            activateEvents();
        QVERIFY(!w.FindForm->isVisible());
        pressPhysical({XK_Control_L, XK_f});
        QTRY_VERIFY(w.FindForm->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w.FindForm.get()));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                w.FindForm->windowHandle(), type, Qt::Key_Escape, Qt::NoModifier);
        QTRY_VERIFY(!w.FindForm->isVisible());
    }

    // The digit row selects the Sun and the planets under every layout, and
    // so does the keypad with Num Lock on; in the main window only: the
    // events window's keys do not select.
    void digitsUnderLayouts_data() { layoutsAndWindows(); }
    void digitsUnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fromEvents);
        setLayout(layout);
        if (fromEvents)
            activateEvents();
        const QString title = form1().windowTitle();
        pressPhysical({XK_9});
        if (fromEvents) {
            QTest::qWait(200);
            QCOMPARE(form1().State().SelectedBody(), -1);
            QCOMPARE(form1().windowTitle(), title);
            return;
        }
        QTRY_COMPARE(form1().State().SelectedBody(), 9);
        QCOMPARE(form1().windowTitle(), TForm1::kCaption + QStringLiteral("Плутон"));
        pressPhysical({XK_0});
        QTRY_COMPARE(form1().State().SelectedBody(), 0);
        // Num Lock seen before the keypad key, as between a person's presses.
        KeyTextRecorder recorder;
        qApp->installEventFilter(&recorder);
        pressPhysical({XK_Num_Lock});
        QVERIFY(waitForPresses(recorder, 1));
        pressPhysical({XK_KP_3});
        QVERIFY(waitForPresses(recorder, 2));
        qApp->removeEventFilter(&recorder);
        QCOMPARE(recorder.pressed.last(), QStringLiteral("3"));
        pressPhysical({XK_Num_Lock});
        QTRY_COMPARE(form1().State().SelectedBody(), 3);
    }

    // F9 switches the Moon and the menu's check under every layout, from
    // the events window too.
    void f9UnderLayouts_data() { layoutsAndWindows(); }
    void f9UnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fromEvents);
        setLayout(layout);
        if (fromEvents)
            activateEvents();
        for (const bool shown : {true, false}) {
            pressPhysical({XK_F9});
            QTRY_COMPARE(form1().State().MoonShown(), shown);
            QCOMPARE(form1().ActionMoon->isChecked(), shown);
            QCOMPARE(form1().State().Scene().dc[MoonBody]->Visible, shown);
        }
    }

    // Ctrl+D switches the date on the view under every layout, a Russian
    // map alone included, where the two keys give Ctrl+в; from the events
    // window too.
    void ctrlDUnderLayouts_data() { layoutsAndWindows(); }
    void ctrlDUnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fromEvents);
        setLayout(layout);
        if (fromEvents)
            activateEvents();
        for (const bool shown : {true, false}) {
            pressPhysical({XK_Control_L, XK_d});
            QTRY_COMPARE(form1().ActionDateOnView->isChecked(), shown);
            QCOMPARE(form1().GLSceneViewer1->cornerText().isEmpty(), !shown);
        }
    }

    void timeKeysUnderLayouts_data() { layoutsAndWindows(); }
    void timeKeysUnderLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fromEvents);
        setLayout(layout);
        if (fromEvents)
            activateEvents();
        KeyTextRecorder recorder;
        qApp->installEventFilter(&recorder);
        const double t0 = form1().State().ModelTime();
        qsizetype presses = 0;
        const auto press = [&](const QList<KeySym>& held) {
            pressPhysical(held);
            presses += held.size();
            return waitForPresses(recorder, presses);
        };
        QVERIFY(press({XK_space}));
        QVERIFY(!form2().CBPlay->isChecked());
        QVERIFY(press({XK_j}));
        QCOMPARE(form2().Edit1->text(), QStringLiteral("-1"));
        QVERIFY(press({XK_l}));
        QVERIFY(press({XK_l}));
        QVERIFY(press({XK_k}));
        QCOMPARE(form2().Edit1->text(), QStringLiteral("-2"));
        QVERIFY(press({XK_Control_L, XK_Right}));
        QVERIFY(press({XK_Control_L, XK_Right}));
        QVERIFY(press({XK_Control_L, XK_Left}));
        QCOMPARE(form1().State().ModelTime(), t0 - 2);
        QVERIFY(press({XK_space}));
        QVERIFY(form2().CBPlay->isChecked());
        qApp->removeEventFilter(&recorder);
        QCOMPARE(form1().State().TimeStep(), -2.0);
    }
};

QTEST_MAIN(KeysTest)
#include "KeysTest.moc"
