// The settings window on its own, without the main window it controls: what
// the user does in it leaves it as signals, and only that.

#include "Unit2.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

// Drives a real settings window with simulated keys and clicks and checks which signals come out,
// with what arguments. Every test gets a fresh window from init(), with one spy per watched
// signal, and cleanup() discards both. The tests compare emitted() with the exact list they
// expect, so a stray signal fails them just as a missing one does. A signal without a spy goes
// unnoticed, so a new one needs a spyOn() line in init().
class SettingsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm2> form;
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies; // by signal name

    // The name is only the map key; the test data must spell it the same way for a lookup to find
    // the spy.
    void spyOn(const char* name, auto signal) { spies[name] = std::make_unique<QSignalSpy>(form.get(), signal); }

    // The names of the signals emitted since the spies were set.
    QByteArrayList emitted() const
    {
        // The map is sorted by key, so the names come out alphabetically, not in order of
        // emission, and each at most once.
        QByteArrayList names;
        for (const auto& [name, spy] : spies)
            if (!spy->isEmpty())
                names << name;
        return names;
    }

    void show()
    {
        form->show();
        // A failed QVERIFY returns from show() alone; the calling test is marked as failed but
        // runs on.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

private slots:
    void init()
    {
        form = std::make_unique<TForm2>();
        // The spies attach after construction, so anything emitted by the constructor is not
        // recorded.
        spyOn("stepTextChanged", &TForm2::stepTextChanged);
        spyOn("planetSizeTextChanged", &TForm2::planetSizeTextChanged);
        spyOn("sunSizeTextChanged", &TForm2::sunSizeTextChanged);
        spyOn("orbitsToggled", &TForm2::orbitsToggled);
        spyOn("gridToggled", &TForm2::gridToggled);
        spyOn("axesToggled", &TForm2::axesToggled);
        spyOn("playToggled", &TForm2::playToggled);
    }
    void cleanup()
    {
        spies.clear();
        form.reset();
    }

    void showingTheWindowEmitsNothingAndOffersItsStartValues()
    {
        show();
        // Runs the event loop a little longer, so that a signal emitted late is caught too.
        QTest::qWait(50);
        QCOMPARE(emitted(), QByteArrayList{});
        QVERIFY(form->playing());
        QCOMPARE(form->planetSizeText(), QStringLiteral("1000"));
        QCOMPARE(form->sunSizeText(), QStringLiteral("10"));
    }

    // Each keystroke is reported with the field's whole text, by its own
    // signal and no other.
    void typingIntoAFieldEmitsItsTextOnEveryChange_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("step") << 0 << QByteArray("stepTextChanged");
        QTest::newRow("planet size") << 1 << QByteArray("planetSizeTextChanged");
        QTest::newRow("Sun size") << 2 << QByteArray("sunSizeTextChanged");
    }
    void typingIntoAFieldEmitsItsTextOnEveryChange()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, signal);
        show();
        // The rows carry an index instead of a pointer because Qt Test runs the _data function
        // before init(), when no form exists yet.
        QLineEdit* edit = QList<QLineEdit*>{form->Edit1, form->Edit2, form->Edit3}.at(index);
        edit->setFocus();
        // Select all and delete empties the field in one change, which gives the first expected
        // text, "".
        input::key(edit, Qt::Key_A, {}, Qt::ControlModifier);
        input::key(edit, Qt::Key_Delete);
        input::type(edit, QStringLiteral("2,5"));
        QCOMPARE(emitted(), QByteArrayList{signal});
        QStringList texts;
        for (const QList<QVariant>& args : *spies[signal])
            texts << args.at(0).toString();
        QCOMPARE(texts, (QStringList{"", "2", "2,", "2,5"}));
    }

    // A click on a switch reports its new state, by its own signal and no
    // other.
    void clickingASwitchEmitsItsNewState_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("orbits") << 0 << QByteArray("orbitsToggled");
        QTest::newRow("grid") << 1 << QByteArray("gridToggled");
        QTest::newRow("axes") << 2 << QByteArray("axesToggled");
        QTest::newRow("play") << 3 << QByteArray("playToggled");
    }
    void clickingASwitchEmitsItsNewState()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, signal);
        show();
        QCheckBox* box = QList<QCheckBox*>{form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CBPlay}.at(index);
        input::click(box, box->rect().center());
        // Play starts on, so its first click makes playing() false; for the other three boxes it
        // must stay true.
        QCOMPARE(form->playing(), box != form->CBPlay); // the play switch's state and no other's
        input::click(box, box->rect().center());
        QCOMPARE(emitted(), QByteArrayList{signal});
        const QSignalSpy& spy = *spies[signal];
        QCOMPARE(spy.size(), 2);
        // Off, then on again: this order requires each switch to start checked.
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(spy.at(1).at(0).toBool(), true);
    }

    void theTextsOfAFrameUpdateAreShownAsGiven()
    {
        QCOMPARE(form->StaticText1->text(), QStringLiteral("??? FPS"));
        QVERIFY(form->ModelDateText->text().isEmpty());
        form->setFrameRateText(QStringLiteral("59 FPS"));
        form->setModelDateText(QStringLiteral("2000-01-02 00:00"));
        QCOMPARE(form->StaticText1->text(), QStringLiteral("59 FPS"));
        QCOMPARE(form->ModelDateText->text(), QStringLiteral("2000-01-02 00:00"));
        QCOMPARE(emitted(), QByteArrayList{});
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
