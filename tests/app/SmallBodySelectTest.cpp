// Selecting an asteroid or a comet of the default set as a user does: a
// click on its point or its name, or its number, name or designation in
// "Найти…", with input delivered as the window system delivers it.

#include "Bodies.h"
#include "GLSceneViewer.h"
#include "PointPicking.h"
#include "Projection.h"
#include "SmallBodyData.h"
#include "Startup.h"
#include "TestWindows.h"
#include "Transform.h"
#include "UserInput.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

class SmallBodySelectTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    FindWindow& find() { return *w.FindForm; }
    TGLSceneViewer* viewer() { return form1().GLSceneViewer1; }
    scene::TSolarScene& scene() { return form1().State().Scene(); }
    TModelState& state() { return form1().State(); }

    int indexOf(const char* query)
    {
        const auto found = state().SmallBodies().Find(query, 1);
        return found.matchCount == 1 ? int(found.matches.front()) : -1;
    }

    // Where the viewer draws a point of the planets' frame, in its pixels.
    QPointF drawnAt(const glm::vec3& p)
    {
        const glm::vec4 clip = scene::FrustumMatrix(scene::PerspectiveFrustum(*scene().GLCamera1, viewer()->width(),
                                                                              viewer()->height())) *
                               scene::ViewMatrix(*scene().GLCamera1) * scene::SceneMatrix(*scene().dcSynSustem) *
                               glm::vec4(p, 1.0f);
        return {(clip.x / clip.w + 1.0) * 0.5 * viewer()->width(), (1.0 - clip.y / clip.w) * 0.5 * viewer()->height()};
    }
    QPointF smallBodyDrawnAt(int index)
    {
        const float* p = state().SmallBodyPositions().data() + 3 * index;
        return drawnAt({p[0], p[1], p[2]});
    }

    void openFindAndEnter(const QString& text)
    {
        QVERIFY(ActivateWindow(form1()));
        input::key(&form1(), Qt::Key_F, {}, Qt::ControlModifier);
        QTRY_VERIFY(find().isVisible());
        QVERIFY(ActivateWindow(find()));
        EnterInFindWindow(find(), text);
    }

    void presentFrame() { PresentFrame(*viewer()); }

private slots:
    void init()
    {
        QVERIFY(OpenTestWindows(w));
        const SmallBodyLoad load = LoadSmallBodyFiles(DefaultSmallBodyFiles());
        QVERIFY(load.problems.size() < 10);
        state().AddSmallBodies(std::vector<SmallBodyElements>(load.bodies));
        QVERIFY(state().SmallBodies().Size() > 10000);
    }
    void cleanup() { CloseTestWindows(w); }

    // Ceres's point clicked with the points shown: its title and the camera
    // on it; then the Sun clicked: the Sun's title, no small body selected.
    void aClickOnAPointSelectsItsBodyAndAClickOnAPlanetEndsThat()
    {
        state().setSmallBodiesShown(true);
        const int ceres = indexOf("Ceres");
        QVERIFY(ceres >= 0);
        const QPointF at = smallBodyDrawnAt(ceres);
        QCOMPARE(form1().PickSmallBodyAt(float(at.x()), float(at.y())), ceres);

        input::click(viewer(), at);
        QCOMPARE(state().SelectedSmallBody(), ceres);
        QCOMPARE(form1().windowTitle(), TForm1::kCaption + QStringLiteral("Церера"));
        QCOMPARE(scene().GLCamera1->TargetObject, scene().dcSmallBody);
        QCOMPARE(state().SelectedBody(), -1);
        QVERIFY(scene().LinesSmallBody->Visible);
        // The camera looks at it: it is drawn in the middle of the view.
        const QPointF middle(viewer()->width() / 2.0, viewer()->height() / 2.0);
        QVERIFY((smallBodyDrawnAt(ceres) - middle).manhattanLength() < 1.0);

        // A planet's sphere clicked where no point lies before it.
        int planet = -1;
        QPointF planetAt;
        for (int k = 1; k <= 9 && planet < 0; ++k) {
            planetAt = drawnAt(scene().dc[std::size_t(k)]->Position);
            if (form1().PickSmallBodyAt(float(planetAt.x()), float(planetAt.y())) < 0 &&
                form1().PickObjectAt(float(planetAt.x()), float(planetAt.y())) == scene().glo[std::size_t(k)])
                planet = k;
        }
        QVERIFY(planet > 0);
        input::click(viewer(), planetAt);
        QCOMPARE(state().SelectedSmallBody(), -1);
        QCOMPARE(state().SelectedBody(), planet);
        const std::string_view name = BodyName(planet);
        QCOMPARE(form1().windowTitle(), TForm1::kCaption + QString::fromUtf8(name.data(), qsizetype(name.size())));
        QVERIFY(!scene().LinesSmallBody->Visible);

        // Hidden points are not clicked.
        state().setSmallBodiesShown(false);
        const QPointF again = smallBodyDrawnAt(ceres);
        input::click(viewer(), again);
        QCOMPARE(state().SelectedSmallBody(), -1);
    }

    void aNumberNameOrDesignationFindsASmallBody_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("Церера") << "Церера" << "1" << "Церера";
        QTest::newRow("ceres") << "ceres" << "1" << "Церера";
        QTest::newRow("1") << "1" << "1" << "Церера";
        QTest::newRow("433") << "433" << "433" << "Эрос";
        QTest::newRow("Eunomia") << "Eunomia" << "15" << "Eunomia";
        QTest::newRow("1927 LA") << "1927 LA" << "1927 LA" << "1927 LA";
        QTest::newRow("1P") << "1P" << "1P" << "комета Галлея";
        QTest::newRow("C/1995 O1") << "C/1995 O1" << "C/1995 O1" << "комета Хейла — Боппа";
    }
    void aNumberNameOrDesignationFindsASmallBody()
    {
        QFETCH(QString, typed);
        QFETCH(QString, query);
        QFETCH(QString, title);
        openFindAndEnter(typed);
        QTRY_VERIFY(!find().isVisible());
        QCOMPARE(state().SelectedSmallBody(), indexOf(query.toUtf8().constData()));
        QCOMPARE(form1().windowTitle(), TForm1::kCaption + title);
        QCOMPARE(scene().GLCamera1->TargetObject, scene().dcSmallBody);
        QVERIFY2(state().SmallBodiesShown(), "a body named is shown");
    }

    // The table's bodies come first; a name several small bodies share, and
    // a beginning, are answered in the window, which stays.
    void planetsFirstAndAmbiguousNamesAnswered()
    {
        openFindAndEnter(QStringLiteral("Марс"));
        QTRY_VERIFY(!find().isVisible());
        QCOMPARE(state().SelectedBody(), 4);
        QCOMPARE(state().SelectedSmallBody(), -1);

        const struct {
            QString typed;
            QString answer;
        } cases[] = {
            {QStringLiteral("Halley"), QStringLiteral("«Halley» — так зовутся несколько тел: 2688 Halley (1982 HG1), "
                                                      "1P/Halley. Введите номер или обозначение.")},
            {QStringLiteral("Цер"), QStringLiteral("«Цер» — начало названий: 1 Ceres (A801 AA). Допишите название.")},
        };
        for (const auto& c : cases) {
            openFindAndEnter(c.typed);
            QVERIFY(find().isVisible());
            QCOMPARE(find().Message->text(), c.answer);
            QCOMPARE(state().SelectedSmallBody(), -1);
        }
        openFindAndEnter(QStringLiteral("Nemo Nobody"));
        QVERIFY(find().Message->text().endsWith(QStringLiteral("а также астероиды и кометы по номеру, имени или обозначению.")));
    }

    // The names offered: the table's bodies first, then a capped number of
    // small bodies fitting what is typed.
    void theNamesOfferedListPlanetsThenAFewSmallBodies()
    {
        QVERIFY(ActivateWindow(form1()));
        input::key(&form1(), Qt::Key_F, {}, Qt::ControlModifier);
        QTRY_VERIFY(find().isVisible());
        QVERIFY(ActivateWindow(find()));
        input::type(find().NameField, QStringLiteral("Ве"));
        QCompleter* completer = find().NameField->completer();
        QTRY_VERIFY(completer->popup()->isVisible());
        QStringList offered;
        for (int row = 0; completer->setCurrentRow(row); ++row)
            offered << completer->currentCompletion();
        QCOMPARE(offered.value(0), QStringLiteral("Венера"));
        QCOMPARE(offered.value(1), QStringLiteral("Веста"));

        input::key(find().NameField, Qt::Key_A, {}, Qt::ControlModifier);
        input::type(find().NameField, QStringLiteral("1"));
        QTRY_COMPARE(completer->completionCount(), FindWindow::kSmallBodiesOffered);
    }

    // With names on and the points shown, the selected body and the
    // brightest in view are named after the table's bodies, and a click on
    // a small body's name selects it.
    void theSelectedAndTheBrightestAreNamedAndTheirNamesClicked()
    {
        state().setSmallBodiesShown(true);
        QVERIFY(ActivateWindow(form1()));
        input::key(&form1(), Qt::Key_F4);
        QVERIFY(form1().ActionLabels->isChecked());
        // The table's bodies but the hidden Moon, then the brightest few in
        // view: the start-up camera sees out to Jupiter or so, so not Eris
        // or Makemake, which are brighter, but Vesta and Ceres.
        const int planets = BodyCount - 1;
        QCOMPARE(int(viewer()->labelNames().size()), planets + scene::kBrightSmallBodyLabels);
        QCOMPARE(viewer()->labelNames().at(std::size_t(planets)), QStringLiteral("Веста"));
        QCOMPARE(viewer()->labelNames().at(std::size_t(planets) + 1), QStringLiteral("Церера"));

        // Selected, a body is named first and once.
        state().SelectSmallBody(indexOf("Vesta"));
        const auto& names = viewer()->labelNames();
        QCOMPARE(names.at(std::size_t(planets)), QStringLiteral("Веста"));
        QCOMPARE(std::count(names.begin(), names.end(), QStringLiteral("Веста")), 1);
        presentFrame();
        const auto drawn = viewer()->drawnLabels();
        const auto vesta = std::find_if(drawn.begin(), drawn.end(), [&](const scene::DrawnLabel& d) {
            return d.sphere == scene().dcSmallBody;
        });
        QVERIFY(vesta != drawn.end());
        state().SelectBody(5);
        presentFrame();
        // Another bright one's name, clicked.
        const auto again = viewer()->drawnLabels();
        const auto bright = std::find_if(again.begin(), again.end(), [&](const scene::DrawnLabel& d) {
            return d.sphere->kind() == scene::NodeKind::DummyCube;
        });
        QVERIFY(bright != again.end());
        input::click(viewer(), QPointF(bright->label.anchor.x + 2, bright->label.anchor.y + 2));
        const QString clicked = viewer()->labelNames().at(std::size_t(bright->label.body));
        QVERIFY(state().SelectedSmallBody() >= 0);
        QCOMPARE(state().SelectedBody(), -1);
        QCOMPARE(form1().windowTitle(), TForm1::kCaption + clicked);
    }
};

QTEST_MAIN(SmallBodySelectTest)
#include "SmallBodySelectTest.moc"
