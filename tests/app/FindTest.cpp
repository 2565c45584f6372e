// Finding a body: "Найти…" (Ctrl+F) and its window, the digit keys, and a
// click on a body's name, as the window system delivers them.

#include "Bodies.h"
#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "Navigation.h"
#include "Picking.h"
#include "Startup.h"
#include "TestWindows.h"
#include "UserInput.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

namespace {

QString caption(int body)
{
    const std::string_view name = BodyName(body);
    return TForm1::kCaption + QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace

class FindTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    FindWindow& find() { return *w.FindForm; }
    TGLSceneViewer* viewer() { return form1().GLSceneViewer1; }
    scene::TSolarScene& scene() { return form1().State().Scene(); }

    void activateForm1() { QVERIFY(ActivateWindow(form1())); }

    // Ctrl+F on the active main window, or "Найти…" from the view's menu.
    void openFind(bool byMenu)
    {
        if (byMenu) {
            input::click(viewer(), QPointF(40, 40), Qt::RightButton);
            QMenu* menu = form1().BcBarPopupMenu1;
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            input::click(menu, menu->actionGeometry(form1().ActionFind).center());
            QTRY_VERIFY(!menu->isVisible());
        } else {
            activateForm1();
            input::key(&form1(), Qt::Key_F, {}, Qt::ControlModifier);
        }
        QTRY_VERIFY(find().isVisible());
        // It asks to be the active window; a bare X server may turn that down.
        QVERIFY(ActivateWindow(find()));
        QVERIFY(find().NameField->hasFocus());
    }

    void enter(const QString& text) { EnterInFindWindow(find(), text); }
    void presentFrame() { PresentFrame(*viewer()); }

private slots:
    void init()
    {
        QVERIFY(OpenTestWindows(w));
        w.InfoForm->showInfo();
        QVERIFY(QTest::qWaitForWindowExposed(w.InfoForm.get()));
    }
    void cleanup() { CloseTestWindows(w); }

    void aNameTypedAndEnteredSelectsItsBodyAsAClickDoes_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("body");
        QTest::newRow("Ctrl+F, плутон") << false << "плутон" << 9;
        QTest::newRow("menu, плу") << true << "плу" << 9;
        QTest::newRow("Ctrl+F, Pluto") << false << "Pluto" << 9;
        QTest::newRow("Ctrl+F, НЕПТ") << false << "НЕПТ" << 8;
        QTest::newRow("Ctrl+F, sun") << false << "sun" << 0;
    }
    void aNameTypedAndEnteredSelectsItsBodyAsAClickDoes()
    {
        QFETCH(bool, byMenu);
        QFETCH(QString, typed);
        QFETCH(int, body);
        form1().State().setPlaying(true);
        const double date = form1().State().ModelTime();
        openFind(byMenu);
        QCOMPARE(find().windowTitle(), QStringLiteral("Найти тело"));
        enter(typed);
        QCOMPARE(form1().windowTitle(), caption(body));
        QCOMPARE(scene().GLCamera1->TargetObject, scene().glo[std::size_t(body)]);
        QCOMPARE(form1().State().SelectedBody(), body);
        // The information window follows; the model goes on as it was.
        QVERIFY2(w.InfoForm->Text->text().startsWith(InfoWindow::infoText(body, date, Theory::Model).section('\n', 0, 0)),
                 qPrintable(w.InfoForm->Text->text()));
        QVERIFY(form1().State().Playing());
        QCOMPARE(form1().State().ModelTime(), date);
        // Its work done, the window closes.
        QVERIFY(!find().isVisible());
    }

    void aSharedBeginningOrAnUnknownNameIsAnsweredAndSelectsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("м") << "м" << "«м» — начало названий: Меркурий или Марс. Допишите название.";
        QTest::newRow("S") << "S" << "«S» — начало названий: Солнце или Сатурн. Допишите название.";
        QTest::newRow("Церера") << "Церера"
                                << "Тела «Церера» нет. Есть: Солнце, Меркурий, Венера, Земля, Марс, Юпитер, "
                                   "Сатурн, Уран, Нептун, Плутон, Луна (и их английские названия).";
        QTest::newRow("empty") << "" << "Введите название тела, например «Плутон», «Pluto» или «плу».";
    }
    void aSharedBeginningOrAnUnknownNameIsAnsweredAndSelectsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        openFind(false);
        enter(typed);
        QVERIFY(find().isVisible());
        QVERIFY(find().Message->isVisible());
        QCOMPARE(find().Message->text(), answer);
        QCOMPARE(form1().State().SelectedBody(), -1);
        QCOMPARE(form1().windowTitle(), TForm1::kCaption);
        QVERIFY(!form1().State().MoonShown());
        // Typing on clears the answer; the name finished finds.
        input::type(find().NameField, QStringLiteral("x"));
        QVERIFY(!find().Message->isVisible());
        enter(QStringLiteral("марс"));
        QCOMPARE(form1().State().SelectedBody(), 4);
        QVERIFY(!find().isVisible());
    }

    // A click cannot reach the Moon while it is off; a name can.
    void theMoonNamedWhileOffIsSwitchedOnAndSelected()
    {
        QVERIFY(!form1().ActionMoon->isChecked());
        openFind(false);
        enter(QStringLiteral("луна"));
        QVERIFY(form1().State().MoonShown());
        QVERIFY(form1().ActionMoon->isChecked());
        QCOMPARE(form1().State().SelectedBody(), MoonBody);
        QCOMPARE(form1().windowTitle(), caption(MoonBody));
    }

    void escapeOrCloseLeavesTheSelectionAsItWas()
    {
        openFind(false);
        input::type(find().NameField, QStringLiteral("плутон"));
        input::key(find().NameField, Qt::Key_Escape); // the names offered go first
        if (find().isVisible())
            input::key(find().NameField, Qt::Key_Escape);
        QVERIFY(!find().isVisible());
        QCOMPARE(form1().State().SelectedBody(), -1);

        // Opened again, it holds the last name selected, to be typed over.
        openFind(false);
        QCOMPARE(find().NameField->selectedText(), QStringLiteral("плутон"));
        QPushButton* close = find().Buttons->button(QDialogButtonBox::Close);
        input::click(close, close->rect().center());
        QVERIFY(!find().isVisible());
        QCOMPARE(form1().State().SelectedBody(), -1);
    }

    // Ctrl+F from another window, as the F keys act there.
    void ctrlFActsFromTheOtherWindows()
    {
        QVERIFY(QTest::qWaitForWindowActive(w.InfoForm.get()));
        input::key(w.InfoForm.get(), Qt::Key_F, {}, Qt::ControlModifier);
        QTRY_VERIFY(find().isVisible());
    }

    void theDigitsSelectTheSunAndThePlanetsInTheMainWindowOnly_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("body");
        QTest::newRow("9") << int(Qt::Key_9) << false << 9;
        QTest::newRow("0") << int(Qt::Key_0) << false << 0;
        QTest::newRow("3") << int(Qt::Key_3) << false << 3;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << true << 5;
    }
    void theDigitsSelectTheSunAndThePlanetsInTheMainWindowOnly()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, body);
        activateForm1();
        input::key(&form1(), key, QString(QChar('0' + key - Qt::Key_0)), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(form1().State().SelectedBody(), body);
        QCOMPARE(form1().windowTitle(), caption(body));
        QCOMPARE(scene().GLCamera1->TargetObject, scene().glo[std::size_t(body)]);

        // In the find window's field a digit is typed, and selects nothing.
        form1().StartView();
        openFind(false);
        input::key(find().NameField, key, QString(QChar('0' + key - Qt::Key_0)));
        QCOMPARE(find().NameField->text(), QString(QChar('0' + key - Qt::Key_0)));
        QCOMPARE(form1().State().SelectedBody(), -1);
    }

    void theDigitsComeFromTheTableOfBodies()
    {
        QList<int> numbers;
        for (const QAction* a : std::as_const(form1().BodyKeyActions)) {
            const int body = a->shortcut()[0].key() - Qt::Key_0;
            numbers.append(body);
            QCOMPARE(a->text(), QStringLiteral("Выбор тела: ") + caption(body).mid(TForm1::kCaption.size()));
            QVERIFY(!form1().WindowActions().contains(a));
        }
        QCOMPARE(numbers, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})); // the Moon, 10, has none
        // "Найти…" comes last in the menu, "Настройка" still first.
        const QList<QAction*> menu = form1().BcBarPopupMenu1->actions();
        QCOMPARE(menu.first(), form1().Action1);
        QVERIFY(menu.contains(form1().ActionFind));
        QCOMPARE(form1().ActionFind->text(), QStringLiteral("Найти…"));
    }

    // The whole system from above: Neptune's or Pluto's name clicked, away
    // from its disc, selects that body; with the names off the same click
    // picks what lies under it in the scene.
    void aClickOnABodysNameSelectsItsBody_data()
    {
        QTest::addColumn<int>("body");
        QTest::newRow("Нептун") << 8;
        QTest::newRow("Плутон") << 9;
    }
    void aClickOnABodysNameSelectsItsBody()
    {
        QFETCH(int, body);
        const auto wholeSystemFromAbove = [this] {
            form1().StartView();
            form1().TopView();
            scene::ScaleCameraDistance(*scene().GLCamera1, 12.0f);
        };
        form1().State().setModelTime(61447.0); // 2027-02-11
        wholeSystemFromAbove();
        activateForm1();
        input::key(&form1(), Qt::Key_F4);
        QVERIFY(form1().ActionLabels->isChecked());
        presentFrame();
        const std::vector<scene::DrawnLabel> drawn = viewer()->drawnLabels();
        const auto label = std::find_if(drawn.begin(), drawn.end(), [&](const scene::DrawnLabel& d) {
            return d.sphere == scene().glo[std::size_t(body)];
        });
        QVERIFY(label != drawn.end());
        const QPointF at(label->label.anchor.x + label->label.size.x * 0.75,
                         label->label.anchor.y + label->label.size.y * 0.5);
        // What the scene alone has there: not the body's sphere.
        scene::SceneNode* underneath = scene::PickObjectAt(*scene().ObjectRoot, *scene().GLCamera1, viewer()->width(),
                                                           viewer()->height(), float(at.x()), float(at.y()));
        QVERIFY(underneath != scene().glo[std::size_t(body)]);

        input::click(viewer(), at);
        QCOMPARE(form1().State().SelectedBody(), body);
        QCOMPARE(form1().windowTitle(), caption(body));

        // The names off, the same view: the click picks the scene.
        wholeSystemFromAbove();
        input::key(&form1(), Qt::Key_F4);
        QVERIFY(!form1().ActionLabels->isChecked());
        presentFrame();
        QVERIFY(viewer()->drawnLabels().empty());
        scene::SceneNode* before = scene().GLCamera1->TargetObject;
        input::click(viewer(), at);
        QCOMPARE(scene().GLCamera1->TargetObject, underneath ? underneath : before);
    }
};

QTEST_MAIN(FindTest)
#include "FindTest.moc"
