// The viewer's shortcuts (redrawing only around the spheres that moved,
// sending only the grid, orbit and axis segments that can give a pixel)
// must not change a single pixel: a viewer with them and one without, shown
// the same scene through every kind of change, read back the same pictures,
// with the bodies' names painted over the scene (on their dark boxes, some
// at the end of leader lines, at either size) and without, with the model
// date in the view's corner, changing every frame, and without, and with
// the default set of small bodies shown, moving with the date, and without.

#include "RenderTestSupport.h"
#include "Bodies.h"
#include "ModelDate.h"
#include "Navigation.h"
#include "DeltaT.h"
#include "SmallBodyCatalog.h"
#include "SmallBodyData.h"
#include "SmallBodyPoints.h"
#include "SmallBodyOrbit.h"
#include "SmallBodyCases.h"
#include "SolarModel.h"
#include "Transform.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

class RenderedIncrementalTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { InstallViewerSurfaceFormat(); }

private:
    ViewerWindow* fast = nullptr;  // shortcuts on, as the program draws
    ViewerWindow* whole = nullptr; // every frame drawn whole
    bool dated = false;            // the date shown in the corner, a new one each frame
    int frames = 0;                // frames compared so far
    const double* pointsDate = nullptr; // while set, the small bodies are placed at this date each frame

    // The default small bodies, read once from SOLAR_SYSTEM_DATA_DIR.
    static const SmallBodyCatalog& defaultSet()
    {
        static const SmallBodyCatalog catalogue = [] {
            SmallBodyCatalog c;
            c.Add(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
            return c;
        }();
        return catalogue;
    }

    // The small bodies shown in the scene, in their classes' colours, where
    // the date has them: as "Малые тела" shows them.
    static void showSmallBodies(scene::TSolarScene& s, double mjd)
    {
        std::vector<float> xyz;
        defaultSet().Positions(TtFromUt(mjd), xyz);
        model::ColourSmallBodies(*s.SmallBodies, defaultSet());
        model::PlaceSmallBodies(*s.SmallBodies, xyz);
        s.SmallBodies->Visible = true;
    }

    // Makes the same change to both scenes, then compares both pictures.
    void same(const char* what, const std::function<void(scene::TSolarScene&)>& change)
    {
        change(fast->scene);
        change(whole->scene);
        if (pointsDate) {
            std::vector<float> xyz;
            defaultSet().Positions(TtFromUt(*pointsDate), xyz);
            for (ViewerWindow* w : {fast, whole})
                model::PlaceSmallBodies(*w->scene.SmallBodies, xyz);
        }
        if (dated) {
            for (ViewerWindow* w : {fast, whole})
                showDate(w->viewer, frames);
        }
        ++frames;
        samePixels(what, fast->shot(), whole->shot());
    }

    // The corner text as the main window writes it, for the n-th frame: a
    // minute later each frame, and every seventh frame the theories' longer
    // text, so that the box changes its width too.
    static void showDate(TGLSceneViewer& viewer, int n)
    {
        const QString date = QString::fromStdString(FormatModelDate(51545.0 + n * 0.37));
        viewer.setCornerText(date + (n % 7 == 6 ? QStringLiteral(" UT, точные положения") : QStringLiteral(" UT, модель")));
    }

    // A point of the system's plane (its frame) drawn at device pixel `at`
    // of the view, found on a grid of the plane: where a body stands under
    // the corner text.
    static glm::vec3 planePointAt(ViewerWindow& w, glm::vec2 at)
    {
        const glm::mat4 toScene = scene::SceneMatrix(*w.scene.dcSynSustem);
        glm::vec3 best(0.0f);
        float bestDistance = 1e30f;
        for (float x = -60.0f; x <= 60.0f; x += 0.25f) {
            for (float y = -60.0f; y <= 60.0f; y += 0.25f) {
                const glm::vec2 p = w.project(glm::vec3(toScene * glm::vec4(x, y, 0.0f, 1.0f)));
                if (const float d = glm::length(p - at); d < bestDistance) {
                    bestDistance = d;
                    best = {x, y, 0.0f};
                }
            }
        }
        return best;
    }

    // Names the bodies on the viewer, as the main window's labels do, or
    // takes the names away; large, their letters twice as tall.
    static void nameBodies(TGLSceneViewer& viewer, const scene::TSolarScene& s, bool on, bool large = false)
    {
        std::vector<TGLSceneViewer::LabelledBody> bodies;
        for (std::size_t k = 0; on && k < Bodies.size(); ++k)
            bodies.push_back({s.glo[k], QString::fromUtf8(Bodies[k].name.data(), qsizetype(Bodies[k].name.size()))});
        viewer.setLabels(bodies);
        viewer.setLargeLabels(large);
    }
    static void nameBodies(ViewerWindow& w, bool on, bool large = false) { nameBodies(w.viewer, w.scene, on, large); }

    // How many of the names the viewer places now stand at the end of a leader.
    static int leaders(ViewerWindow& w)
    {
        const std::vector<scene::BodyLabel> labels =
            scene::PlaceBodyLabels(w.viewer.labelSubjects(), *w.scene.GLCamera1, w.viewer.width(), w.viewer.height());
        return int(std::count_if(labels.begin(), labels.end(), [](const scene::BodyLabel& l) { return l.hasLeader(); }));
    }

    static void samePixels(const char* what, const QImage& a, const QImage& b)
    {
        QCOMPARE(a.size(), b.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                    first = {x, y};
            }
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 pixels differ, the first at (%3, %4)")
                                                .arg(QLatin1String(what)).arg(differing).arg(first.x()).arg(first.y())));
    }

private slots:
    void shortcutsChangeNoPixel_data()
    {
        QTest::addColumn<bool>("labels");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("points");
        QTest::newRow("labels off") << false << false << false << false;
        QTest::newRow("labels on") << true << false << false << false;
        QTest::newRow("large labels") << true << true << false << false;
        QTest::newRow("date on the view") << false << false << true << false;
        QTest::newRow("labels and the date") << true << false << true << false;
        QTest::newRow("small bodies") << false << false << false << true;
        QTest::newRow("small bodies, labels and the date") << true << false << true << true;
    }

    void shortcutsChangeNoPixel()
    {
        QFETCH(bool, labels);
        QFETCH(bool, large);
        QFETCH(bool, date);
        QFETCH(bool, points);
        ViewerWindow a(637, 583), b(637, 583);
        fast = &a;
        whole = &b;
        dated = date;
        whole->viewer.setDrawingShortcuts(false);
        QVERIFY(a.exposed() && b.exposed());
        double mjd = 51545.0;
        for (ViewerWindow* w : {fast, whole}) {
            model::SetBodySizes(w->scene, 1000.0, 10.0);
            model::BuildOrbits(w->scene, 51545.0);
            nameBodies(*w, labels, large);
            if (points)
                showSmallBodies(w->scene, mjd);
        }
        // The points move with the date, as the model places them; a frame
        // where they moved is drawn whole, one where only a planet moved is not.
        pointsDate = points ? &mjd : nullptr;
        const auto forget = qScopeGuard([this] { pointsDate = nullptr; });
        const render::RenderPass movingPass = points ? render::RenderPass::WholeFrame : render::RenderPass::Regions;

        same("first frame", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
        for (int i = 0; i < 40; ++i) {
            mjd += 9.0;
            same("planets moving", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
            QVERIFY(!QTest::currentTestFailed());
        }
        // Mars through the corner the date is written in, named or not,
        // while the date stays: a paused model whose planet is moved.
        {
            const bool wasDated = dated;
            same("the date before Mars comes", [](scene::TSolarScene&) {});
            dated = false;
            const qreal ratio = a.viewer.devicePixelRatio();
            const glm::vec3 from = planePointAt(a, glm::vec2(10.0f, 583.0f - 4.0f) * float(ratio));
            const glm::vec3 to = planePointAt(a, glm::vec2(120.0f, 583.0f - 30.0f) * float(ratio));
            for (int i = 0; i <= 8; ++i) {
                same("Mars under the date", [&](scene::TSolarScene& s) { s.dc[4]->Position = from + (to - from) * (i / 8.0f); });
                QVERIFY(!QTest::currentTestFailed());
            }
            same("Mars back", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
            dated = wasDated;
        }
        same("a dashed orbit", [](scene::TSolarScene& s) { s.Lines[2]->LinePattern = 0x0F0F; });
        for (int i = 0; i < 5; ++i) {
            mjd += 5.0;
            same("Venus along its dashed orbit", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
        }
        // The accurate positions: the orbits traced from the theories, the
        // planets moving along them, Mercury's traced anew once the date
        // leaves it, and the start-up traces back when switched off.
        model::OrbitTraces fastTraces(51545.0), wholeTraces(51545.0);
        const auto drawFrom = [&](Theory theory) {
            return [&, theory](scene::TSolarScene& s) {
                (&s == &fast->scene ? fastTraces : wholeTraces).Update(s, theory, mjd);
                model::MovePlanets(s, mjd, theory);
            };
        };
        same("accurate positions on", drawFrom(Theory::Accurate));
        for (int i = 0; i < 5; ++i) {
            mjd += 9.0;
            same("planets on the theories' orbits", drawFrom(Theory::Accurate));
        }
        mjd += 2000.0;
        same("Mercury's orbit traced anew", drawFrom(Theory::Accurate));
        QVERIFY2(fastTraces.Builds() > 8, qPrintable(QStringLiteral("%1 traces").arg(fastTraces.Builds())));
        same("accurate positions off", drawFrom(Theory::Model));
        same("nothing changed", [](scene::TSolarScene&) {});
        same("a sphere grown", [](scene::TSolarScene& s) { s.glo[0]->Radius = 0.3f; });
        same("a planet across the near plane", [](scene::TSolarScene& s) { s.dc[3]->Position = {10, 10, 10}; });
        same("and back", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
        const glm::vec3 eye = scene::ScenePosition(*fast->scene.GLCamera1);
        same("a planet behind the camera", [&](scene::TSolarScene& s) { s.dc[8]->Position = 3.0f * eye; });
        same("moving there", [&](scene::TSolarScene& s) { s.dc[8]->Position = 3.2f * eye; });
        same("and back again", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
        same("a planet filling the view", [](scene::TSolarScene& s) { s.glo[5]->Radius = 4.0f; });
        same("orbits hidden", [](scene::TSolarScene& s) { s.dcOrbit->Visible = false; });
        same("a planet hidden", [](scene::TSolarScene& s) { s.dc[4]->Visible = false; });
        same("orbits shown", [](scene::TSolarScene& s) { s.dcOrbit->Visible = true; });
        same("system turned", [](scene::TSolarScene& s) { scene::RotateNodeAboutSceneAxes(*s.dcSynSustem, 0, 0, 5); });
        same("camera moved", [](scene::TSolarScene& s) { scene::ScaleCameraDistance(*s.GLCamera1, 0.6f); });
        for (int i = 0; i < 5; ++i) {
            mjd += 3.0;
            same("following the Earth", [&](scene::TSolarScene& s) {
                s.GLCamera1->TargetObject = s.glo[3];
                model::MovePlanets(s, mjd);
            });
        }
        // The Moon and its path shown, seen from near the Earth, both moving
        // with it; the path traced anew as the date leaves its month and as
        // the distance scale changes; then hidden again.
        model::MoonPath fastPath, wholePath;
        const auto moonAt = [&](double scale) {
            return [&, scale](scene::TSolarScene& s) {
                (&s == &fast->scene ? fastPath : wholePath).Update(*s.Lines[MoonBody], mjd, scale);
                model::MovePlanets(s, mjd, Theory::Model, scale);
            };
        };
        same("the Moon shown", [&](scene::TSolarScene& s) {
            s.dc[MoonBody]->Visible = true;
            s.Lines[MoonBody]->Visible = true;
            // Near the Earth, then looking that way while it moves on; the
            // sizes as they start, so that only the bodies' own places
            // change from frame to frame.
            model::SetBodySizes(s, 1000.0, 10.0);
            scene::ScaleCameraDistance(*s.GLCamera1, 0.4f);
            s.GLCamera1->Direction = glm::normalize(scene::ScenePosition(*s.glo[3]) - s.GLCamera1->Position);
            s.GLCamera1->TargetObject = nullptr;
            moonAt(50.0)(s);
        });
        for (int i = 0; i < 10; ++i) {
            mjd += 2.0;
            same("the Moon along its path", moonAt(50.0));
            QCOMPARE(fast->viewer.renderer().lastPass(), movingPass);
            QVERIFY(!QTest::currentTestFailed());
        }
        QVERIFY2(fastPath.Builds() >= 2, qPrintable(QStringLiteral("%1 paths").arg(fastPath.Builds())));
        same("the Moon farther", moonAt(200.0));
        same("orbits hidden with the Moon", [](scene::TSolarScene& s) { s.dcOrbit->Visible = false; });
        same("orbits back", [](scene::TSolarScene& s) { s.dcOrbit->Visible = true; });
        same("the Moon hidden", [&](scene::TSolarScene& s) {
            s.dc[MoonBody]->Visible = false;
            s.Lines[MoonBody]->Visible = false;
            model::MovePlanets(s, mjd);
        });
        // A small body selected: its orbit traced once in its class's
        // colour, the camera on its holder as it moves, and, with the
        // names, its name and two bright ones' drawn at their points after
        // the planets'; then orbits hidden and back, and the body left.
        {
            const SmallBodyElements ceres = JplCeres();
            TwoBodyOrbit orbit;
            QVERIFY(MakeTwoBodyOrbit(ceres, orbit));
            const auto place = [&](scene::TSolarScene& s) {
                const auto at = [&](double t) {
                    const auto r = TwoBodyPosition(orbit, t);
                    return glm::vec3(float(r[0]), float(r[1]), float(r[2]));
                };
                s.dcSmallBody->Position = at(mjd);
                s.dcSmallBodyLabel[0]->Position = at(mjd + 400.0);
                s.dcSmallBodyLabel[1]->Position = at(mjd + 900.0);
            };
            const scene::TGLCamera& now = *fast->scene.GLCamera1;
            const glm::vec3 eyeBefore = now.Position, lookBefore = now.Direction, upBefore = now.Up;
            const scene::SceneNode* const targetBefore = now.TargetObject;
            same("a small body selected", [&](scene::TSolarScene& s) {
                place(s);
                model::TraceSmallBodyOrbit(*s.LinesSmallBody, orbit, double(glm::length(s.dcSmallBody->Position)));
                s.LinesSmallBody->LineColor = model::SmallBodyClassColour(ceres.kind);
                s.LinesSmallBody->Visible = true;
                s.GLCamera1->TargetObject = s.dcSmallBody;
                if (labels) {
                    ViewerWindow& w = &s == &fast->scene ? *fast : *whole;
                    std::vector<TGLSceneViewer::LabelledBody> bodies;
                    for (std::size_t k = 0; k < Bodies.size(); ++k)
                        bodies.push_back({s.glo[k], QString::fromUtf8(Bodies[k].name.data(), qsizetype(Bodies[k].name.size()))});
                    bodies.push_back({s.dcSmallBody, QStringLiteral("Церера")});
                    bodies.push_back({s.dcSmallBodyLabel[0], QStringLiteral("Веста")});
                    bodies.push_back({s.dcSmallBodyLabel[1], QStringLiteral("1927 LA")});
                    w.viewer.setLabels(bodies);
                }
            });
            for (int i = 0; i < 8; ++i) {
                mjd += 7.0;
                same("following a small body", [&](scene::TSolarScene& s) {
                    place(s);
                    model::MovePlanets(s, mjd);
                });
                QVERIFY(!QTest::currentTestFailed());
            }
            if (labels) {
                const auto drawn = fast->viewer.drawnLabels();
                QVERIFY2(std::any_of(drawn.begin(), drawn.end(),
                                     [&](const scene::DrawnLabel& d) { return d.sphere == fast->scene.dcSmallBody; }),
                         "the selected small body is named");
            }
            same("orbits hidden with a small body's", [](scene::TSolarScene& s) { s.dcOrbit->Visible = false; });
            same("orbits back with it", [](scene::TSolarScene& s) { s.dcOrbit->Visible = true; });
            same("the small body left", [&](scene::TSolarScene& s) {
                s.LinesSmallBody->Visible = false;
                s.LinesSmallBody->Nodes.clear();
                s.GLCamera1->Position = eyeBefore;
                s.GLCamera1->Direction = lookBefore;
                s.GLCamera1->Up = upBefore;
                // Each scene's own target: none, or the same node of its own tree.
                QVERIFY(targetBefore == nullptr);
                s.GLCamera1->TargetObject = nullptr;
                nameBodies(&s == &fast->scene ? *fast : *whole, labels, large);
            });
        }
        same("camera down among the lines", [](scene::TSolarScene& s) {
            s.GLCamera1->TargetObject = nullptr;
            scene::ScaleCameraDistance(*s.GLCamera1, 0.03f);
        });
        same("axes hidden", [](scene::TSolarScene& s) { s.dc[0]->ShowAxes = false; });
        // The whole system in view, the inner planets crowding the Sun, in
        // the start-up direction and from above: names on leaders that
        // move with their planets, over the grid and each other's places.
        same("the whole system in view", [](scene::TSolarScene& s) {
            s.dc[0]->ShowAxes = true;
            s.GLCamera1->TargetObject = s.dcSynSustem;
            s.GLCamera1->Position = {80, 80, 80};
        });
        int led = 0;
        for (const bool above : {false, true}) {
            if (above)
                same("seen from above", [](scene::TSolarScene& s) { scene::LookDownOnPlane(*s.GLCamera1, *s.dcSynSustem); });
            for (int i = 0; i < 12; ++i) {
                mjd += 23.0;
                same("planets moving, the whole system in view", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
                QCOMPARE(fast->viewer.renderer().lastPass(), movingPass);
                led += leaders(*fast);
                QVERIFY(!QTest::currentTestFailed());
            }
        }
        if (labels)
            QVERIFY2(led >= 12, qPrintable(QStringLiteral("%1 names on leaders").arg(led)));
        // Hidden, the points cost no whole frame, even as their places
        // change; shown again, the frame is whole.
        if (points) {
            same("small bodies hidden", [](scene::TSolarScene& s) { s.SmallBodies->Visible = false; });
            for (int i = 0; i < 4; ++i) {
                mjd += 23.0;
                same("planets moving, the small bodies hidden", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
                QCOMPARE(fast->viewer.renderer().lastPass(), render::RenderPass::Regions);
            }
            same("small bodies shown again", [](scene::TSolarScene& s) { s.SmallBodies->Visible = true; });
            QCOMPARE(fast->viewer.renderer().lastPass(), render::RenderPass::WholeFrame);
        }
        if (dated) {
            dated = false;
            for (ViewerWindow* w : {fast, whole})
                w->viewer.setCornerText({});
            same("the date taken away", [](scene::TSolarScene&) {});
        }
    }

    // Qt makes the viewer's framebuffer anew, cleared, whenever the viewer
    // is resized, even back to the size it had: the frame it held is gone,
    // though the view is the same. A viewer squeezed to nothing (its window
    // made smaller than its margins from outside) and given its size back
    // while the planets move must draw its frame whole again.
    void framebufferMadeAnewIsDrawnWhole_data() { shortcutsChangeNoPixel_data(); }

    void framebufferMadeAnewIsDrawnWhole()
    {
        QFETCH(bool, labels);
        QFETCH(bool, large);
        QFETCH(bool, date);
        QFETCH(bool, points);
        ViewerWindow reference(637, 583);
        reference.viewer.setDrawingShortcuts(false);
        QWidget window;
        window.resize(637, 583);
        scene::TSolarScene scene = scene::BuildSolarScene();
        auto* viewer = new TGLSceneViewer(&window);
        viewer->setScene(scene.ObjectRoot.get(), scene.GLCamera1);
        viewer->setGeometry(0, 0, 637, 583);
        nameBodies(reference, labels, large);
        nameBodies(*viewer, scene, labels, large);
        if (date) {
            showDate(reference.viewer, 0);
            showDate(*viewer, 0);
        }
        window.show();
        QVERIFY(reference.exposed() && QTest::qWaitForWindowExposed(&window));

        double mjd = 51545.0;
        for (scene::TSolarScene* s : {&scene, &reference.scene}) {
            model::SetBodySizes(*s, 1000.0, 10.0);
            model::BuildOrbits(*s, mjd);
            model::MovePlanets(*s, mjd);
            if (points)
                showSmallBodies(*s, mjd);
        }
        samePixels("before", viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32), reference.shot());

        viewer->resize(637, 0);
        QCoreApplication::processEvents();
        viewer->resize(637, 583);
        QCoreApplication::processEvents();
        samePixels("size given back", viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32),
                   reference.shot());

        viewer->resize(637, 0);
        QCoreApplication::processEvents();
        mjd += 9.0;
        for (scene::TSolarScene* s : {&scene, &reference.scene}) {
            model::MovePlanets(*s, mjd);
            if (points)
                showSmallBodies(*s, mjd);
        }
        viewer->resize(637, 583);
        QCoreApplication::processEvents();
        samePixels("planets moved meanwhile", viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32),
                   reference.shot());
    }

    // Labels taken away leave nothing behind: not a pixel of theirs, nor
    // any state of the painting that drew them that would change how the
    // scene is drawn afterwards, in whole frames or in regions.
    void labelsTakenAwayLeaveNoTrace()
    {
        ViewerWindow named(637, 583), never(637, 583);
        fast = &named;
        whole = &never;
        QVERIFY(named.exposed() && never.exposed());
        double mjd = 51545.0;
        for (ViewerWindow* w : {fast, whole}) {
            model::SetBodySizes(w->scene, 1000.0, 10.0);
            model::BuildOrbits(w->scene, mjd);
            model::MovePlanets(w->scene, mjd);
        }
        const QImage before = never.shot();
        nameBodies(named, true);
        for (int i = 0; i < 3; ++i) {
            mjd += 9.0;
            model::MovePlanets(named.scene, mjd);
            QVERIFY(named.shot() != before);
        }
        model::MovePlanets(named.scene, 51545.0);
        nameBodies(named, false);
        samePixels("labels taken away", named.shot(), before);
        mjd = 51545.0;
        for (int i = 0; i < 5; ++i) {
            mjd += 9.0;
            same("planets moving after", [&](scene::TSolarScene& s) { model::MovePlanets(s, mjd); });
        }
    }

    // Frames presented one after another, each drawn only around what moved
    // into the buffer the window's swap hands back. Mesa's software
    // rasteriser presents by copying its back buffer, so that buffer, read
    // without drawing, is what the last swap put on the screen. (The screen
    // itself is not read: other tests' windows on the same display may cover
    // this one.)
    void presentedFramesMatchWholeFrames_data() { shortcutsChangeNoPixel_data(); }

    void presentedFramesMatchWholeFrames()
    {
        QFETCH(bool, labels);
        QFETCH(bool, large);
        QFETCH(bool, date);
        QFETCH(bool, points);
        ViewerWindow a(637, 583), b(637, 583);
        b.viewer.setDrawingShortcuts(false);
        QVERIFY(a.exposed() && b.exposed());
        double mjd = 51545.0;
        for (ViewerWindow* w : {&a, &b}) {
            model::SetBodySizes(w->scene, 1000.0, 10.0);
            model::BuildOrbits(w->scene, mjd);
            nameBodies(*w, labels, large);
            // Shown and still, as a paused model's planets are moved by
            // hand: the regions around the planets are drawn over them.
            if (points)
                showSmallBodies(w->scene, mjd);
        }
        const auto present = [](ViewerWindow& w) {
            QSignalSpy presented(&w.viewer, &TGLSceneViewer::frameSwapped);
            w.viewer.update();
            return presented.wait(5000);
        };
        for (int i = 0; i < 12; ++i) {
            // Two frames each time, so that the second is drawn into what
            // the driver hands back, not into what the reading drew. The
            // planets go far and come back: the first frame's places lie
            // outside what the reading and the second frame drew.
            for (const double days : {90.0, -81.0}) {
                mjd += days;
                for (ViewerWindow* w : {&a, &b}) {
                    model::MovePlanets(w->scene, mjd);
                    if (date)
                        showDate(w->viewer, int(mjd));
                }
                QVERIFY(present(a));
            }
            if (i > 0)
                QCOMPARE(a.viewer.renderer().lastPass(), render::RenderPass::Regions);
            samePixels("presented", a.viewer.backBuffer().convertToFormat(QImage::Format_RGB32), b.shot());
            QVERIFY(!QTest::currentTestFailed());
        }
    }
};

QTEST_MAIN(RenderedIncrementalTest)
#include "RenderedIncrementalTest.moc"
