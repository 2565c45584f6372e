// The main and settings windows driven through their real widgets, with
// input delivered as the window system delivers it.

#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "Startup.h"
#include "TestWindows.h"
#include "Unit1.h"
#include "Unit2.h"
#include "UserInput.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

class FormsTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    TForm2& form2() { return *w.Form2; }

    // Keys go to the focused field of a window on the screen.
    void focus(QLineEdit* edit)
    {
        if (!form2().isVisible()) {
            form2().show();
            QVERIFY(QTest::qWaitForWindowExposed(&form2()));
        }
        edit->setFocus();
    }

    // Replaces a field's text key by key, as a user would type it.
    void retype(QLineEdit* edit, const QString& text)
    {
        focus(edit);
        input::key(edit, Qt::Key_A, {}, Qt::ControlModifier);
        input::key(edit, Qt::Key_Delete);
        input::type(edit, text);
        QCOMPARE(edit->text(), text);
    }

    // Replaces a field's text with one paste from the clipboard.
    void paste(QLineEdit* edit, const QString& text)
    {
        focus(edit);
        QGuiApplication::clipboard()->setText(text);
        input::key(edit, Qt::Key_A, {}, Qt::ControlModifier);
        input::key(edit, Qt::Key_V, {}, Qt::ControlModifier);
    }

    void clickBox(QCheckBox* box) { input::click(box, box->rect().center()); }

    // One frame-clock progress event, without waiting for the clock.
    void frame() { form1().GLCadencer1Progress(0.0, 0.0); }

private slots:
    void init()
    {
        w = CreateApplicationWindows();
        // The tests below raise progress events themselves.
        form1().GLCadencer1->stop();
    }
    void cleanup() { close(); }
    void close()
    {
        CloseTestWindows(w);
    }

    void startsInTheDesignedState()
    {
        QCOMPARE(form1().windowTitle(), QStringLiteral("Солнечная система :: "));
        QCOMPARE(form1().State().ModelTime(), 51544.0);
        QCOMPARE(form1().State().TimeStep(), 1.0);
        QVERIFY(!form2().isVisible());
        QCOMPARE(form2().windowTitle(), QStringLiteral("Настройка"));
        QCOMPARE(form2().size(), QSize(495, 134));
        QCOMPARE(form2().Edit1->text(), QStringLiteral("1"));
        QCOMPARE(form2().Edit2->text(), QStringLiteral("1000"));
        QCOMPARE(form2().Edit3->text(), QStringLiteral("10"));
        QCOMPARE(form2().StaticText1->text(), QStringLiteral("??? FPS"));
        QCOMPARE(form2().ModelDateText->toolTip(), QStringLiteral("Дата модели (всемирное время, UT)"));
        for (QCheckBox* box : {form2().CBPlay, form2().CheckBox1, form2().CheckBox2, form2().CheckBox3})
            QVERIFY(box->isChecked());
        // The grid's caption starts with the Latin letters C and e.
        const QString grid = form2().CheckBox2->text();
        QCOMPARE(grid.at(0).unicode(), ushort('C'));
        QCOMPARE(grid.at(1).unicode(), ushort('e'));
        QCOMPARE(grid.mid(2), QStringLiteral("тку"));
        QCOMPARE(form2().GroupBox3->title(), QStringLiteral("  Планеты   "));
        QCOMPARE(form2().GroupBox2->title(), QStringLiteral("  Отображать  "));
        // The entry sequence applied the sizes of the default fields.
        QCOMPARE(form1().State().Scene().glo[0]->Radius, 0.0464f);
        QVERIFY(qAbs(form1().State().Scene().glo[9]->Radius - 0.008667f) < 1e-6f);
        std::size_t nodes = 0;
        for (int k = 1; k <= 9; ++k)
            nodes += form1().State().Scene().Lines[k]->Nodes.size();
        QCOMPARE(nodes, std::size_t(930));

        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        QCOMPARE(form1().GLSceneViewer1->size(), QSize(637, 583));
        QCOMPARE(form1().GLSceneViewer1->pos(), QPoint(7, 7));
    }

    void loadingTheSettingsRaisesNoHandler()
    {
        // A second settings window connected to the same main window: were
        // its initial texts and states, or the connection, raising events,
        // these would change.
        form1().State().setTimeStep(7.0);
        form1().State().Scene().glo[0]->Radius = 0.5f;
        TForm2 again;
        ConnectWindows(form1(), again);
        QCOMPARE(form1().State().TimeStep(), 7.0);
        QCOMPARE(form1().State().Scene().glo[0]->Radius, 0.5f);
        QVERIFY(form1().State().Scene().dcOrbit->Visible);
        QVERIFY(form1().State().Scene().XYZGrid1->Visible);
        QVERIFY(form1().State().Scene().dc[0]->ShowAxes);
    }

    void typedStepIsLimitedAndBadTextKeepsTheStep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("step");
        QTest::newRow("huge") << "1000000" << 1000.0;
        QTest::newRow("huge negative") << "-5000" << -1000.0;
        QTest::newRow("limit") << "1000" << 1000.0;
        QTest::newRow("fraction") << "0.25" << 0.25;
        QTest::newRow("blanks and exponent") << " 2e1 " << 20.0;
        QTest::newRow("empty") << "" << 5.0;
        QTest::newRow("not a number") << "abc" << 5.0;
        QTest::newRow("nan") << "nan" << 5.0;
        QTest::newRow("infinite") << "inf" << 5.0;
        QTest::newRow("overflow") << "1e400" << 5.0;
        QTest::newRow("grouped") << "1,000" << 5.0;
        // Longer than any edit field's usual limit: read whole or not at all.
        QTest::newRow("long paste") << QString(100000, QLatin1Char('0')) + QStringLiteral(".5") << 0.5;
        QTest::newRow("long overflow") << QStringLiteral("1") + QString(100000, QLatin1Char('0')) << 5.0;
    }
    void typedStepIsLimitedAndBadTextKeepsTheStep()
    {
        QFETCH(QString, typed);
        QFETCH(double, step);
        QLocale::setDefault(QLocale::c());
        retype(form2().Edit1, QStringLiteral("5"));
        QCOMPARE(form1().State().TimeStep(), 5.0);
        paste(form2().Edit1, typed);
        QCOMPARE(form1().State().TimeStep(), step);
        QCOMPARE(form2().Edit1->text(), typed); // never corrected
    }

    void aRussianLocaleReadsADecimalComma()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        retype(form2().Edit1, QStringLiteral("2,5"));
        QCOMPARE(form1().State().TimeStep(), 2.5);
        retype(form2().Edit1, QStringLiteral("7.5"));
        QCOMPARE(form1().State().TimeStep(), 7.0); // "7" was read, "7." and "7.5" were not
        QLocale::setDefault(QLocale::c());
    }

    void firstUpdateMovesThePlanetsAndWritesTheTexts()
    {
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        frame();
        QCOMPARE(form1().State().ModelTime(), 51545.0);
        const glm::vec3 earth = form1().State().Scene().dc[3]->Position;
        QVERIFY(qAbs(earth.x + 0.1858f) < 5e-5f);
        QVERIFY(qAbs(earth.y - 0.9656f) < 5e-5f);
        QCOMPARE(earth.z, 0.0f);
        QVERIFY(form2().StaticText1->text().endsWith(QStringLiteral(" FPS")));
        QCOMPARE(form2().ModelDateText->text(), QStringLiteral("2000-01-02 00:00"));
    }

    void noUpdateWhileHiddenOrPaused()
    {
        frame(); // main window not shown yet
        QCOMPARE(form1().State().ModelTime(), 51544.0);
        QCOMPARE(form2().StaticText1->text(), QStringLiteral("??? FPS"));
        QVERIFY(form2().ModelDateText->text().isEmpty());

        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        frame();
        const QString shown = form2().StaticText1->text();
        form2().CBPlay->setChecked(false);
        const glm::vec3 mars = form1().State().Scene().dc[4]->Position;
        for (int i = 0; i < 3; ++i)
            frame();
        QCOMPARE(form1().State().ModelTime(), 51545.0);
        QCOMPARE(form1().State().Scene().dc[4]->Position, mars);
        QCOMPARE(form2().StaticText1->text(), shown);

        form2().CBPlay->setChecked(true);
        frame();
        QCOMPARE(form1().State().ModelTime(), 51546.0); // resumes from the same date
    }

    void theClockRunsTheModelOneStepPerFrame()
    {
        close(); // a fresh pair with its clock running
        w = CreateApplicationWindows();
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        QTRY_VERIFY_WITH_TIMEOUT(form1().State().ModelTime() > 51544.0 + 10, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(form1().GLSceneViewer1->FrameRate() > 0.0f, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!form2().StaticText1->text().startsWith(QStringLiteral("0 ")), 5000);
        // The step is a whole number of days, so the date stays whole.
        QCOMPARE(form1().State().ModelTime(), std::floor(form1().State().ModelTime()));
    }

    void sizeFieldsSetTheRadii()
    {
        QLocale::setDefault(QLocale::c());
        form2().show();
        scene::TSolarScene& s = form1().State().Scene();
        retype(form2().Edit3, QStringLiteral("abc"));
        QCOMPARE(s.glo[0]->Radius, 0.00928f);
        QVERIFY(qAbs(s.glo[3]->Radius - 0.042473f) < 1e-6f);

        retype(form2().Edit3, QStringLiteral("10"));
        QCOMPARE(s.glo[0]->Radius, 0.0464f);

        // Factors whose radii single precision cannot hold: the planet
        // factor changes nothing, the Sun's reads as no factor at all.
        const float earth = s.glo[3]->Radius;
        paste(form2().Edit2, QStringLiteral("1e44")); // typed, "1e4" would count on the way
        QCOMPARE(s.glo[3]->Radius, earth);
        QCOMPARE(s.glo[0]->Radius, 0.0464f);
        retype(form2().Edit2, QStringLiteral("1000"));
        paste(form2().Edit3, QStringLiteral("1e41"));
        QCOMPARE(s.glo[0]->Radius, 0.00928f);
        QCOMPARE(s.glo[3]->Radius, earth);
        paste(form2().Edit3, QStringLiteral("10"));

        // An unreadable planet factor changes nothing, whatever the Sun's field says.
        retype(form2().Edit2, QStringLiteral("x"));
        retype(form2().Edit3, QStringLiteral("20"));
        QCOMPARE(s.glo[0]->Radius, 0.0464f);

        // Typing into an emptied field applies each keystroke.
        form2().Edit2->clear();
        focus(form2().Edit2);
        input::type(form2().Edit2, QStringLiteral("1"));
        QVERIFY(qAbs(s.glo[0]->Radius - 0.0928f) < 1e-7f); // the Sun's field is read too
        QVERIFY(qAbs(s.glo[5]->Radius - float(69900 / 1.5e8)) < 1e-9f);
        input::type(form2().Edit2, QStringLiteral("0"));
        QVERIFY(qAbs(s.glo[5]->Radius - float(10 * 69900 / 1.5e8)) < 1e-8f);
    }

    // Red pixels in the field's picture: its mark.
    static int markPixels(QLineEdit* edit)
    {
        const QImage image = edit->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 180 && c.green() < 60 && c.blue() < 60;
            }
        return count;
    }

    void aFieldWhoseTextIsNotTheValueInUseIsMarked_data()
    {
        QTest::addColumn<int>("field"); // 1 step, 2 planets, 3 the Sun
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::newRow("step over the limit") << 1 << "5000" << "Шаг 1000 дн.: шаг не бывает больше 1000 дн.";
        QTest::newRow("step under the limit") << 1 << "-5000" << "Шаг -1000 дн.: шаг не бывает больше 1000 дн.";
        QTest::newRow("step not a number") << 1 << "abc" << "Шаг 5 дн.: в поле не число";
        QTest::newRow("step emptied") << 1 << "" << "Шаг 5 дн.: в поле не число";
        QTest::newRow("step read") << 1 << " 2e1 " << "";
        QTest::newRow("planets not a number") << 2 << "abc" << "Планеты X 1000: в поле не число";
        QTest::newRow("planets too large") << 2 << "1e44" << "Планеты X 1000: множитель слишком велик";
        QTest::newRow("planets read") << 2 << "2000" << "";
        QTest::newRow("Sun not a number") << 3 << "abc" << "Солнце X 2: в поле не число";
        QTest::newRow("Sun too large") << 3 << "1e41" << "Солнце X 2: множитель слишком велик";
        QTest::newRow("Sun read") << 3 << "20" << "";
    }
    void aFieldWhoseTextIsNotTheValueInUseIsMarked()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QLocale::setDefault(QLocale::c());
        retype(form2().Edit1, QStringLiteral("5"));
        QLineEdit* edit = QList<QLineEdit*>{form2().Edit1, form2().Edit2, form2().Edit3}[field - 1];
        const QRect place = edit->geometry();
        QCOMPARE(edit->toolTip(), QString());
        QCOMPARE(markPixels(edit), 0);

        paste(edit, typed);
        QCOMPARE(edit->text(), typed); // never corrected
        QCOMPARE(edit->toolTip(), note);
        QCOMPARE(markPixels(edit) > 0, !note.isEmpty());
        QCOMPARE(edit->geometry(), place);
    }

    void theMarkFollowsTheValueInUseWhereverItChanges()
    {
        QLocale::setDefault(QLocale::c());
        // A Sun factor waits for a readable planet factor, which applies both.
        retype(form2().Edit2, QStringLiteral("x"));
        retype(form2().Edit3, QStringLiteral("20"));
        QCOMPARE(form2().Edit3->toolTip(), QStringLiteral("Солнце X 10: размеры меняются, только когда в поле X число"));
        retype(form2().Edit2, QStringLiteral("1000"));
        QCOMPARE(form2().Edit2->toolTip(), QString());
        QCOMPARE(form2().Edit3->toolTip(), QString());

        // A step changed by the time keys replaces a text that did not read
        // as the step, and its mark with it.
        retype(form2().Edit1, QStringLiteral("abc"));
        QCOMPARE(form2().Edit1->toolTip(), QStringLiteral("Шаг 1 дн.: в поле не число"));
        form1().ActionFaster->trigger();
        QCOMPARE(form2().Edit1->text(), QStringLiteral("2"));
        QCOMPARE(form2().Edit1->toolTip(), QString());
        QCOMPARE(markPixels(form2().Edit1), 0);
    }

    void displaySwitchesToggleTheirNodes()
    {
        scene::TSolarScene& s = form1().State().Scene();
        const struct {
            QCheckBox* box;
            std::function<bool()> state;
        } switches[] = {
            {form2().CheckBox1, [&] { return s.dcOrbit->Visible; }},
            {form2().CheckBox2, [&] { return s.XYZGrid1->Visible; }},
            {form2().CheckBox3, [&] { return s.dc[0]->ShowAxes; }},
        };
        form2().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form2()));
        for (const auto& sw : switches) {
            clickBox(sw.box);
            QVERIFY(!sw.box->isChecked());
            QVERIFY(!sw.state());
            clickBox(sw.box);
            QVERIFY(sw.box->isChecked());
            QVERIFY(sw.state());
        }
        QCOMPARE(s.Lines[1]->Nodes.size(), std::size_t(112)); // nodes survive hiding
    }

    void contextMenuOpensTheSettingsAndClosingKeepsValues()
    {
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        TGLSceneViewer* viewer = form1().GLSceneViewer1;
        const QPoint corner(3, 3);
        input::press(viewer, corner, Qt::RightButton);
        QVERIFY(!form1().BcBarPopupMenu1->isVisible()); // opens on release
        input::release(viewer, corner, Qt::RightButton);
        QMenu* menu = form1().BcBarPopupMenu1;
        QTRY_VERIFY(menu->isVisible());
        // Each item with its key; an empty text is a separator.
        QStringList items;
        for (const QAction* action : menu->actions())
            items << (action->text() + QLatin1Char(' ') + action->shortcut().toString()).trimmed();
        QCOMPARE(items, QStringList({"Настройка", "Дата… F5", "Сведения F2", "Подписи F4",
                                     "Крупные подписи Shift+F4", "События F3",
                                     "Точные положения F8", "", "Вид сверху F6", "Исходный вид F7",
                                     "Во весь экран F11", "Сохранить снимок… Ctrl+S", "Справка F1", "Луна F9",
                                     "Найти… Ctrl+F", "Дата на виде Ctrl+D", "Малые тела F12",
                                     "Загрузить элементы… Ctrl+O"}));
        menu->actions().first()->trigger();
        menu->close();
        QVERIFY(form2().isVisible());

        retype(form2().Edit1, QStringLiteral("3"));
        form2().CheckBox2->setChecked(false);
        form2().close();
        QVERIFY(!form2().isVisible());
        QVERIFY(form1().isVisible());
        form1().Action1Execute();
        QVERIFY(form2().isVisible());
        QCOMPARE(form2().Edit1->text(), QStringLiteral("3"));
        QVERIFY(!form2().CheckBox2->isChecked());
        QCOMPARE(form1().State().TimeStep(), 3.0);
    }

    void theMenuItemBringsBackAMinimisedSettingsWindow()
    {
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        form2().showMinimized();
        QVERIFY(form2().windowState() & Qt::WindowMinimized);
        form1().Action1->trigger();
        QVERIFY(form2().isVisible());
        QVERIFY(!(form2().windowState() & Qt::WindowMinimized));
    }

    void resizingRestartsTheFrameRate()
    {
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        TGLSceneViewer* viewer = form1().GLSceneViewer1;
        for (int i = 0; i < 5; ++i) {
            viewer->update();
            QTest::qWait(5);
        }
        QTRY_VERIFY(viewer->FrameRate() > 0.0f);
        input::resizeWindow(&form1(), QSize(500, 400));
        QCOMPARE(form1().size(), QSize(500, 400));
        QCOMPARE(viewer->FrameRate(), 0.0f);
    }
};

QTEST_MAIN(FormsTest)
#include "FormsTest.moc"
