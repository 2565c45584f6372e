// The main window's keys pressed while another window of the program is the
// active one, delivered as the window system delivers them; the text fields
// there keep what they type, and a window asked for comes to the front.

#include "Bodies.h"
#include "Startup.h"
#include "TestWindows.h"
#include "Unit1.h"
#include "Unit2.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <map>

class WindowKeysTest : public QObject {
    Q_OBJECT

    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    TModelState& state() { return w.Form1->State(); }

    // `window` opened as its own request opens it, and made the active one.
    void activate(QWidget& window)
    {
        if (&window == w.InfoForm.get())
            w.InfoForm->showInfo();
        else if (&window == w.EventsForm.get())
            w.EventsForm->showFrom(state().ModelTime());
        else if (&window == w.DateForm.get())
            w.DateForm->showDate(state().ModelTime());
        else
            form1().Action1Execute();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QWidget* windowNamed(const QString& name)
    {
        if (name == QLatin1String("info"))
            return w.InfoForm.get();
        if (name == QLatin1String("events"))
            return w.EventsForm.get();
        if (name == QLatin1String("date"))
            return w.DateForm.get();
        return w.Form2.get();
    }

private slots:
    void init()
    {
        QVERIFY(OpenTestWindows(w));
        QLocale::setDefault(QLocale::c());
    }
    void cleanup()
    {
        for (auto* dialog : form1().findChildren<QFileDialog*>())
            dialog->reject();
        CloseTestWindows(w);
    }

    // Each key pressed in the information or the events window, where the
    // focus is on the text or the list, does what it does on the main window.
    void mainWindowKeysActFromTheOtherWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        const struct {
            int key;
            Qt::KeyboardModifiers mods;
            const char* text;
            const char* what;
        } keys[] = {
            {Qt::Key_F1, {}, "", "help"},
            {Qt::Key_F2, {}, "", "info"},
            {Qt::Key_F3, {}, "", "events"},
            {Qt::Key_F4, {}, "", "labels"},
            {Qt::Key_F5, {}, "", "date"},
            {Qt::Key_F6, {}, "", "view"},
            {Qt::Key_F7, {}, "", "start view"},
            {Qt::Key_F8, {}, "", "accurate"},
            {Qt::Key_F9, {}, "", "moon"},
            {Qt::Key_F11, {}, "", "full screen"},
            {Qt::Key_F12, {}, "", "small bodies"},
            {Qt::Key_S, Qt::ControlModifier, "", "snapshot"},
            {Qt::Key_Space, {}, " ", "play"},
            {Qt::Key_J, {}, "j", "reverse"},
            {Qt::Key_K, {}, "k", "slower"},
            {Qt::Key_L, {}, "l", "faster"},
            {Qt::Key_Right, Qt::ControlModifier, "", "step forward"},
            {Qt::Key_Left, Qt::ControlModifier, "", "step back"},
            {Qt::Key_F4, Qt::ShiftModifier, "", "large labels"},
        };
        for (const char* window : {"info", "events"}) {
            for (const auto& k : keys)
                QTest::addRow("%s %s", window, k.what)
                    << QString::fromLatin1(window) << k.key << int(k.mods) << QString::fromLatin1(k.text)
                    << QString::fromLatin1(k.what);
        }
    }
    void mainWindowKeysActFromTheOtherWindows()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, text);
        QFETCH(QString, what);
        // A step, and a body looked at, that the keys visibly change.
        state().setTimeStep(4.0);
        state().SelectBody(EarthBody);
        QWidget& active = *windowNamed(window);
        activate(active);
        const glm::vec3 eye = state().Scene().GLCamera1->Position;
        const bool playing = state().Playing();
        const double t0 = state().ModelTime();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == &active);

        input::key(focus, key, text, Qt::KeyboardModifiers(mods));

        const std::map<QString, std::function<bool()>> done = {
            {"help", [&] { return w.HelpForm->isVisible(); }},
            {"info", [&] { return w.InfoForm->isVisible() && QApplication::activeWindow() == w.InfoForm.get(); }},
            {"events", [&] { return w.EventsForm->isVisible() && QApplication::activeWindow() == w.EventsForm.get(); }},
            {"labels", [&] { return form1().ActionLabels->isChecked(); }},
            {"date", [&] { return w.DateForm->isVisible(); }},
            {"view", [&] { return state().Scene().GLCamera1->Position != eye || state().Scene().dcSynSustem->Up != glm::vec3(0, 1, 0); }},
            {"start view", [&] { return state().SelectedBody() == -1; }},
            {"accurate", [&] { return state().CurrentTheory() == Theory::Accurate; }},
            {"moon", [&] { return state().MoonShown() && form1().ActionMoon->isChecked(); }},
            {"full screen", [&] { return form1().ActionFullScreen->isChecked(); }},
            {"small bodies", [&] { return state().SmallBodiesShown() && form1().ActionSmallBodies->isChecked(); }},
            {"snapshot", [&] { return form1().findChild<QFileDialog*>() != nullptr; }},
            {"play", [&] { return state().Playing() != playing && form2Shows(); }},
            {"reverse", [&] { return state().TimeStep() == -4.0 && w.Form2->Edit1->text() == QLatin1String("-4"); }},
            {"slower", [&] { return state().TimeStep() == 2.0 && w.Form2->Edit1->text() == QLatin1String("2"); }},
            {"faster", [&] { return state().TimeStep() == 8.0 && w.Form2->Edit1->text() == QLatin1String("8"); }},
            {"step forward", [&] { return state().ModelTime() == t0 + 4; }},
            {"step back", [&] { return state().ModelTime() == t0 - 4; }},
            {"large labels", [&] { return form1().ActionLargeLabels->isChecked(); }},
        };
        QTRY_VERIFY2(done.at(what)(), qPrintable(what));
        if (what == QLatin1String("full screen"))
            form1().ActionFullScreen->setChecked(false);
    }

    // A text field in another window types what it types: a space, a j and
    // Ctrl with an arrow stay its own and change nothing of the model. A
    // focused check box keeps its Space.
    void fieldsKeepTheirOwnKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("settings step field") << "settings";
        QTest::newRow("events span field") << "events";
        QTest::newRow("date field") << "date";
    }
    void fieldsKeepTheirOwnKeys()
    {
        QFETCH(QString, window);
        QWidget& active = *windowNamed(window);
        activate(active);
        QWidget* field = window == QLatin1String("settings") ? static_cast<QWidget*>(w.Form2->Edit1)
                         : window == QLatin1String("events") ? static_cast<QWidget*>(w.EventsForm->YearsField)
                                                             : static_cast<QWidget*>(w.DateForm->DateField);
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(field->hasFocus());
        const double t0 = state().ModelTime();
        const double step = state().TimeStep();
        const bool playing = state().Playing();
        QSignalSpy steps(&state(), &TModelState::timeStepChanged);
        QSignalSpy plays(&state(), &TModelState::playingChanged);

        input::key(field, Qt::Key_End);
        input::key(field, Qt::Key_Space, QStringLiteral(" "));
        input::key(field, Qt::Key_J, QStringLiteral("j"));
        input::key(field, Qt::Key_K, QStringLiteral("k"));
        // From the end back and forth again: a date field's last section
        // hands the focus on at a further move right.
        input::key(field, Qt::Key_Left, {}, Qt::ControlModifier);
        input::key(field, Qt::Key_Right, {}, Qt::ControlModifier);

        QCOMPARE(state().ModelTime(), t0);
        QCOMPARE(state().TimeStep(), step);
        QCOMPARE(state().Playing(), playing);
        QCOMPARE(steps.count(), 0);
        QCOMPARE(plays.count(), 0);
        // The settings field took the characters (and reads no number now);
        // the number fields refused them as they refuse any letter.
        if (window == QLatin1String("settings"))
            QCOMPARE(w.Form2->Edit1->text(), QStringLiteral("1 jk"));
        if (window == QLatin1String("events"))
            QCOMPARE(w.EventsForm->YearsField->value(), 5);

        // F5 is no key of a field: it acts from there too.
        input::key(field, Qt::Key_F5);
        QTRY_VERIFY(w.DateForm->isVisible());
    }

    void aFocusedCheckBoxKeepsItsSpace()
    {
        activate(*w.EventsForm);
        QCheckBox* box = w.EventsForm->MoonPhases;
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        const bool checked = box->isChecked();
        const bool playing = state().Playing();
        input::key(box, Qt::Key_Space, QStringLiteral(" "));
        QCOMPARE(box->isChecked(), !checked);
        QCOMPARE(state().Playing(), playing);
    }

    // Every window asked for comes back from minimised, the help window too.
    void aMinimisedWindowAskedForComesToTheFront_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("help, F1") << int(Qt::Key_F1);
        QTest::newRow("information, F2") << int(Qt::Key_F2);
        QTest::newRow("events, F3") << int(Qt::Key_F3);
        QTest::newRow("date, F5") << int(Qt::Key_F5);
    }
    void aMinimisedWindowAskedForComesToTheFront()
    {
        QFETCH(int, key);
        QWidget* window = key == Qt::Key_F1   ? static_cast<QWidget*>(w.HelpForm.get())
                          : key == Qt::Key_F2 ? static_cast<QWidget*>(w.InfoForm.get())
                          : key == Qt::Key_F3 ? static_cast<QWidget*>(w.EventsForm.get())
                                              : static_cast<QWidget*>(w.DateForm.get());
        QVERIFY(ActivateWindow(form1()));
        input::key(&form1(), key);
        QTRY_VERIFY(window->isVisible());
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        QVERIFY(ActivateWindow(form1()));
        input::key(&form1(), key);
        QTRY_VERIFY(window->isVisible() && !window->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

private:
    bool form2Shows() { return w.Form2->CBPlay->isChecked() == state().Playing(); }

};

QTEST_MAIN(WindowKeysTest)
#include "WindowKeysTest.moc"
