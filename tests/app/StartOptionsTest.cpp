// The viewer's command-line options on the program's windows: each does what
// its key, menu item, field or click does, so a window started with options
// and one brought to the same place by hand show the same state and the same
// picture.

#include "Bodies.h"
#include "GLSceneViewer.h"
#include "ModelDate.h"
#include "SolarModel.h"
#include "NumberParsing.h"
#include "StartOptions.h"
#include "Startup.h"
#include "SmallBodyCases.h"
#include "TestWindows.h"
#include "Transform.h"
#include "UserInput.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include <glm/geometric.hpp>

#include <vector>

namespace {

// What a window shows of the model and the view.
struct Seen {
    double mjd = 0.0;
    double step = 0.0;
    bool playing = false;
    bool playBox = false;
    QString stepField;
    bool labels = false;
    Theory theory = Theory::Model;
    bool moon = false;
    int selected = -1;
    QString title;
    glm::vec3 eye{0.0f};
    glm::vec3 look{0.0f};
    QImage picture;
};

Seen seen(TApplicationWindows& w)
{
    TForm1& f = *w.Form1;
    const TModelState& s = f.State();
    const scene::TGLCamera& camera = *s.Scene().GLCamera1;
    return {s.ModelTime(), s.TimeStep(), s.Playing(), w.Form2->CBPlay->isChecked(), w.Form2->Edit1->text(),
            f.ActionLabels->isChecked(), s.CurrentTheory(), s.MoonShown(), s.SelectedBody(), f.windowTitle(),
            scene::ScenePosition(camera), camera.Direction, f.GLSceneViewer1->grabFramebuffer()};
}

ViewerOptions options(std::vector<const char*> args)
{
    args.insert(args.begin(), "solar-system");
    const ViewerCommandLine line = ParseViewerCommandLine(int(args.size()), args.data(), 0.0);
    if (line.command != ViewerCommand::Run)
        qFatal("%s", line.message.c_str());
    return line.options;
}

} // namespace

class StartOptionsTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;

    // The windows as the program makes them, the options applied before
    // the main window is shown.
    bool openWith(const ViewerOptions& o)
    {
        w = CreateApplicationWindows();
        w.Form1->GLCadencer1->stop();
        ApplyViewerOptions(w, o);
        w.Form1->show();
        return QTest::qWaitForWindowExposed(w.Form1.get());
    }

    // The main window made active, a key pressed on it as a user presses it.
    void keyOnMain(int key, Qt::KeyboardModifiers mods = {})
    {
        QVERIFY(ActivateWindow(*w.Form1));
        input::key(w.Form1.get(), key, {}, mods);
    }

private slots:
    void cleanup() { CloseTestWindows(w); }

    // The lesson's line: Mars's opposition, paused, named, seen from above.
    void optionsDoWhatTheirKeysDo()
    {
        const double opposition = *ParseModelDate("2027-02-19T14:45");
        QVERIFY(openWith(options({"--date", "2027-02-19T14:45", "--paused", "--step", "2.5", "--labels",
                                  "--accurate", "--top-view", "--select", "Марс"})));
        const Seen started = seen(w);
        CloseTestWindows(w);

        // The same by hand: the date as the date window hands it over, the
        // step typed, Space, F8, F4, Mars looked at, F6.
        w = CreateApplicationWindows();
        w.Form1->GLCadencer1->stop();
        w.Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.Form1.get()));
        emit w.DateForm->dateChosen(opposition);
        QLineEdit* stepField = w.Form2->Edit1;
        w.Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.Form2.get()));
        QVERIFY(ActivateWindow(*w.Form2));
        stepField->setFocus();
        input::key(stepField, Qt::Key_A, {}, Qt::ControlModifier);
        input::type(stepField, FloatToStr(2.5));
        w.Form2->hide();
        keyOnMain(Qt::Key_Space);
        keyOnMain(Qt::Key_F8);
        keyOnMain(Qt::Key_F4);
        w.Form1->SelectBody(4);
        keyOnMain(Qt::Key_F6);
        const Seen byHand = seen(w);

        QCOMPARE(started.mjd, opposition);
        QCOMPARE(started.step, 2.5);
        QVERIFY(!started.playing && !started.playBox);
        QCOMPARE(started.stepField, FloatToStr(2.5));
        QVERIFY(started.labels);
        QCOMPARE(started.theory, Theory::Accurate);
        QCOMPARE(started.selected, 4);
        QVERIFY(started.title.endsWith(QStringLiteral("Марс")));
        // Straight down on Mars: the camera above it along the system's Z.
        const scene::TSolarScene& s = w.Form1->State().Scene();
        const glm::vec3 down = glm::normalize(scene::ScenePosition(*s.glo[4]) - started.eye);
        const glm::vec3 north = glm::normalize(glm::vec3(scene::SceneMatrix(*s.dcSynSustem) * glm::vec4(0, 0, 1, 0)));
        QVERIFY2(glm::dot(down, -north) > 0.9999f, "the camera looks down on Mars");

        QCOMPARE(byHand.mjd, started.mjd);
        QCOMPARE(byHand.step, started.step);
        QCOMPARE(byHand.playing, started.playing);
        QCOMPARE(byHand.playBox, started.playBox);
        QCOMPARE(byHand.stepField, started.stepField);
        QCOMPARE(byHand.labels, started.labels);
        QCOMPARE(byHand.theory, started.theory);
        QCOMPARE(byHand.selected, started.selected);
        QCOMPARE(byHand.title, started.title);
        QVERIFY(glm::length(byHand.eye - started.eye) < 1e-5f);
        QVERIFY(byHand.picture == started.picture);
    }

    // No option changes nothing: the start-up state and picture.
    void noOptionsStartAsEver()
    {
        QVERIFY(openWith({}));
        const Seen started = seen(w);
        CloseTestWindows(w);
        QVERIFY(OpenTestWindows(w));
        const Seen plain = seen(w);
        QCOMPARE(started.mjd, plain.mjd);
        QCOMPARE(started.playing, plain.playing);
        QVERIFY(started.playing);
        QCOMPARE(started.selected, plain.selected);
        QCOMPARE(started.title, plain.title);
        QVERIFY(started.picture == plain.picture);
    }

    // The Moon is shown to be looked at; a paused model shows the planets
    // at its own date from the first frame.
    void theMoonIsShownToBeSelected()
    {
        QVERIFY(openWith(options({"--select", "луна", "--paused"})));
        QVERIFY(w.Form1->State().MoonShown());
        QVERIFY(w.Form1->ActionMoon->isChecked());
        QCOMPARE(w.Form1->State().SelectedBody(), MoonBody);
        QVERIFY(w.Form1->windowTitle().endsWith(QStringLiteral("Луна")));
        QCOMPARE(w.Form1->State().ModelTime(), model::kStartModelTime);
        scene::TSolarScene placed = scene::BuildSolarScene();
        model::MovePlanets(placed, model::kStartModelTime);
        for (const int body : PlanetBodies)
            QCOMPARE(w.Form1->State().Scene().dc[std::size_t(body)]->Position, placed.dc[std::size_t(body)]->Position);
    }

    // A small body named is looked at once the small bodies hold it,
    // whether they came before the windows or after, its points shown.
    void aSmallBodyIsSelectedOnceLoaded()
    {
        ViewerOptions o;
        o.selectSmallBody = "Церера";
        QVERIFY(openWith(o));
        QCOMPARE(w.Form1->State().SelectedSmallBody(), -1);
        const SmallBodyElements ceres = JplCeres();
        SmallBodyElements other = ceres;
        other.name = "Other";
        other.number = 2;
        w.Form1->State().AddSmallBodies({other});
        QCOMPARE(w.Form1->State().SelectedSmallBody(), -1);
        w.Form1->State().AddSmallBodies({ceres});
        QCOMPARE(w.Form1->State().SelectedSmallBody(), 1);
        QVERIFY(w.Form1->State().SmallBodiesShown());
        QCOMPARE(w.Form1->windowTitle(), TForm1::kCaption + QStringLiteral("Церера"));
        // Once: a later file does not take the view back.
        w.Form1->State().SelectBody(3);
        w.Form1->State().AddSmallBodies({ceres});
        QCOMPARE(w.Form1->State().SelectedBody(), 3);
    }

    // The view's size in logical pixels, the window around it; one larger
    // than the screen's free area is fitted into it.
    void sizeIsTheViewsWithinTheScreen()
    {
        QVERIFY(openWith(options({"--size", "800x500"})));
        QCOMPARE(w.Form1->GLSceneViewer1->size(), QSize(800, 500));
        CloseTestWindows(w);

        QVERIFY(openWith(options({"--size", "20000x20000"})));
        const QRect free = w.Form1->screen()->availableGeometry();
        QVERIFY(free.contains(w.Form1->geometry()));
        CloseTestWindows(w);

        QVERIFY(openWith(options({"--size", "1x1"})));
        QCOMPARE(w.Form1->size(), w.Form1->minimumSize());
    }

    void fullScreenAsF11()
    {
        QVERIFY(openWith(options({"--full-screen"})));
        QVERIFY(w.Form1->ActionFullScreen->isChecked());
        QVERIFY(w.Form1->windowState() & Qt::WindowFullScreen);
    }
};

QTEST_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
