// The viewer's picture of the solar scene, read back from a real window.
//
// The window is 241 x 201 logical pixels: odd sizes put the view's centre on
// a pixel centre, so lines through the centre land on whole pixel rows and
// columns. At that size the near plane lies about 6.96 units from the camera.

#include "RenderTestSupport.h"

#include "Geometry.h"

#include <QSignalSpy>
#include <QTest>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <array>
#include <cmath>
#include <memory>

using scene::TSolarScene;

namespace {

constexpr int kWidth = 241;
constexpr int kHeight = 201;

const Rgb kSun{255, 255, 51};
const Rgb kGrey{77, 77, 77};
const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kLitDefault{255, 255, 10};
const Rgb kDarkDefault{61, 61, 10};

// Lays a circle of the given radius in the ecliptic plane into a polyline.
void traceCircle(scene::TLines& lines, float radius)
{
    constexpr int kNodes = 120;
    for (int i = 0; i <= kNodes; ++i) {
        const float a = float(i) * 2.0f * 3.14159265f / kNodes;
        lines.AddNode({radius * std::cos(a), radius * std::sin(a), 0.0f});
    }
}

// Distance in pixels from p to the ray that starts at `from` heading along `dir`.
float distanceToRay(const glm::vec2& p, const glm::vec2& from, const glm::vec2& dir)
{
    const glm::vec2 d = glm::normalize(dir);
    const float along = std::max(0.0f, glm::dot(p - from, d));
    return glm::length(p - (from + along * d));
}

} // namespace

class RenderedSceneTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { InstallViewerSurfaceFormat(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sunIsUniformYellow();
    void defaultMaterialShowsLitAndDarkSides_data();
    void defaultMaterialShowsLitAndDarkSides();
    void turningTheSystemCarriesBodiesAndLight();
    void gridIsGreyInUnitSquares();
    void earthOrbitIsBlueAndTheOthersWhite();
    void axesAreDashedInTheirColours_data();
    void axesAreDashedInTheirColours();
    void hidingTheAxesChangesNothingElse();
    void viewerWithoutCameraStaysBlack();
    void frameRateAveragesPresentedFrames();

private:
    std::unique_ptr<ViewerWindow> m_window;
};

void RenderedSceneTest::initTestCase()
{
    try {
        CheckOpenGLContext();
    } catch (const EOpenGLError& e) {
        QFAIL(e.what());
    }
}

void RenderedSceneTest::init()
{
    m_window = std::make_unique<ViewerWindow>(kWidth, kHeight);
    QVERIFY(m_window->exposed());
}

void RenderedSceneTest::cleanup()
{
    QCOMPARE(m_window->viewer.renderer().lastError(), 0u);
    m_window.reset();
}

void RenderedSceneTest::sunIsUniformYellow()
{
    // Its own light sits at its centre and no point of the surface faces it,
    // so emission and ambient alone saturate red and green.
    ViewerWindow& w = *m_window;
    w.scene.glo[0]->Radius = 0.6f;
    // The axes pierce the disc towards us and the grid's plane, through the
    // centre, shows in front of the rim.
    w.scene.dc[0]->ShowAxes = false;
    w.scene.XYZGrid1->Visible = false;
    w.lookFrom(glm::normalize(glm::vec3(5, 7, 9)) * 12.0f, w.scene.dc[0]);

    const QImage image = w.shot();
    const glm::vec2 centre = w.project({0, 0, 0});
    const float radius = w.projectedRadius(*w.scene.glo[0]);
    QVERIFY(radius > 60.0f);
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
            const Rgb c = pixel(image, x, y);
            if (r < 0.9f * radius) {
                QVERIFY2(sameColor(c, kSun), describe(c, x, y));
                ++inside;
            } else if (r > 1.1f * radius) {
                QVERIFY2(!sameColor(c, kSun), describe(c, x, y));
            }
        }
    }
    QVERIFY(inside > 10000);
}

void RenderedSceneTest::defaultMaterialShowsLitAndDarkSides_data()
{
    QTest::addColumn<float>("side");       // camera towards the Sun (-1) or away from it (+1)
    QTest::addColumn<glm::vec3>("surface"); // the point of the surface looked at
    QTest::addColumn<int>("patch");        // half size of the patch around it, pixels
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<Rgb>("expected");
    // Saturn sits at (3, 0, 0) with the Sun at the origin, so its point
    // (2.5, 0, 0) faces the Sun squarely and (3.5, 0, 0) is turned away.
    QTest::newRow("facing the Sun") << -1.0f << glm::vec3(2.5f, 0, 0) << 1 << 1 << kLitDefault;
    QTest::newRow("turned away") << 1.0f << glm::vec3(3.5f, 0, 0) << 4 << 1 << kDarkDefault;
    // A vertex 45 degrees round from the Sun: the light falls at a cosine of
    // 0.607 there, giving 0.24 + 0.8 * 0.607. Its neighbours differ by some
    // four levels a pixel, hence the wider tolerance.
    const float h = 0.5f * std::sqrt(0.5f);
    QTest::newRow("in between") << -1.0f << glm::vec3(3.0f - h, 0, h) << 0 << 4 << Rgb{185, 185, 10};
}

void RenderedSceneTest::defaultMaterialShowsLitAndDarkSides()
{
    QFETCH(float, side);
    QFETCH(glm::vec3, surface);
    QFETCH(int, patch);
    QFETCH(int, tolerance);
    QFETCH(Rgb, expected);

    ViewerWindow& w = *m_window;
    w.scene.dc[6]->Position = {3, 0, 0};
    w.scene.glo[6]->Radius = 0.5f;
    w.scene.XYZGrid1->Visible = false;
    w.scene.dc[0]->ShowAxes = false;
    // Seen from 40 degrees off the ecliptic's pole, so that the points looked
    // at lie well inside the disc.
    const float a = glm::radians(40.0f);
    w.lookFrom(glm::vec3(3.0f + side * 12.0f * std::sin(a), 0.0f, 12.0f * std::cos(a)), w.scene.dc[6]);

    const QImage image = w.shot();
    const glm::vec2 p = w.project(surface);
    for (int dy = -patch; dy <= patch; ++dy) {
        for (int dx = -patch; dx <= patch; ++dx) {
            const int x = int(p.x) + dx;
            const int y = int(p.y) + dy;
            const Rgb c = pixel(image, x, y);
            QVERIFY2(sameColor(c, expected, tolerance), describe(c, x, y));
        }
    }

    // Across the whole disc only the diffuse share varies: red equals green
    // between the two extremes, and blue stays at the ambient share.
    const glm::vec2 centre = w.project({3, 0, 0});
    const float radius = w.projectedRadius(*w.scene.glo[6]);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre) > 0.9f * radius)
                continue;
            const Rgb c = pixel(image, x, y);
            QVERIFY2(std::abs(c.r - c.g) <= 1 && c.r >= kDarkDefault.r - 1 && std::abs(c.b - 10) <= 1,
                     describe(c, x, y));
        }
    }
}

void RenderedSceneTest::turningTheSystemCarriesBodiesAndLight()
{
    ViewerWindow& w = *m_window;
    w.scene.dc[6]->Position = {3, 0, 0};
    w.scene.glo[6]->Radius = 0.5f;
    w.scene.dc[0]->ShowAxes = false;
    // A quarter turn about Z: the system's X axis now points along the scene's Y.
    w.scene.dcSynSustem->Up = {-1, 0, 0};
    w.scene.dcSynSustem->Direction = {0, 0, 1};
    w.lookFrom({0, 0, 60}, w.scene.dcSynSustem);

    const QImage image = w.shot();
    const float offset = 0.4f; // along the line to the Sun, inside the disc
    const glm::vec2 towardSun = w.project({0, 3.0f - offset, 0.05f});
    const glm::vec2 awayFromSun = w.project({0, 3.0f + offset, 0.05f});
    const Rgb lit = pixel(image, int(towardSun.x), int(towardSun.y));
    const Rgb dark = pixel(image, int(awayFromSun.x), int(awayFromSun.y));
    QVERIFY2(lit.r > 180 && std::abs(lit.b - 10) <= 1, describe(lit, int(towardSun.x), int(towardSun.y)));
    QVERIFY2(sameColor(dark, kDarkDefault), describe(dark, int(awayFromSun.x), int(awayFromSun.y)));
    // Where the planet stood before the turn there is only the grid's crossing.
    const glm::vec2 before = w.project({3, 0, 0});
    const Rgb old = pixel(image, int(before.x), int(before.y));
    QVERIFY2(sameColor(old, kGrey), describe(old, int(before.x), int(before.y)));
}

void RenderedSceneTest::gridIsGreyInUnitSquares()
{
    ViewerWindow& w = *m_window;
    w.scene.dcSynSustem->Visible = false; // leaves the grid alone
    w.lookFrom({0, 0, 100}, w.scene.dcSynSustem);

    const QImage image = w.shot();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = pixel(image, x, y);
            QVERIFY2(isBlack(c) || sameColor(c, kGrey), describe(c, x, y));
        }
    }
    // One-pixel lines one unit (16.8 pixels from 100 units away) apart: a row
    // between two lines crosses each line in view in one pixel.
    const int row = int(w.project({0, 0.5f, 0}).y);
    int linesInView = 0;
    for (int k = -55; k <= 55; ++k) {
        const float x = w.project({float(k), 0.5f, 0}).x;
        linesInView += x >= 0.0f && x < float(image.width());
    }
    int greyInRow = 0;
    for (int x = 0; x < image.width(); ++x)
        greyInRow += !isBlack(pixel(image, x, row));
    QCOMPARE(greyInRow, linesInView);
    auto greyNear = [&](const glm::vec2& p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!isBlack(pixel(image, int(p.x) + dx, int(p.y) + dy)))
                    return true;
        return false;
    };
    for (int k = -3; k <= 3; ++k) {
        QVERIFY2(greyNear(w.project({float(k), 0.5f, 0})), QByteArray::number(k));
        QVERIFY2(greyNear(w.project({0.5f, float(k), 0})), QByteArray::number(k));
        QVERIFY2(!greyNear(w.project({k + 0.5f, 0.5f, 0})), QByteArray::number(k));
    }
}

void RenderedSceneTest::earthOrbitIsBlueAndTheOthersWhite()
{
    ViewerWindow& w = *m_window;
    w.lookFrom({0, 0, 100}, w.scene.dcSynSustem);
    const QImage withoutNodes = w.shot();

    constexpr float kSpacing = 0.7f; // orbit k is a circle of radius 0.7 k
    for (int k = 1; k <= 9; ++k)
        traceCircle(*w.scene.Lines[k], kSpacing * float(k));
    const QImage shown = w.shot();
    w.scene.dcOrbit->Visible = false;
    const QImage hidden = w.shot();
    w.scene.dcOrbit->Visible = true;
    const QImage shownAgain = w.shot();

    QCOMPARE(hidden, withoutNodes);
    QCOMPARE(shownAgain, shown);

    // Every pixel the orbits change is theirs: blue on the Earth's circle,
    // white on the others.
    const glm::vec2 centre = w.project({0, 0, 0});
    const float unit = w.project({1, 0, 0}).x - centre.x;
    std::array<int, 10> perOrbit{};
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == hidden.pixel(x, y))
                continue;
            const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre) / unit;
            const int k = int(std::lround(r / kSpacing));
            QVERIFY2(k >= 1 && k <= 9, QByteArray::number(r));
            const Rgb c = pixel(shown, x, y);
            QVERIFY2(sameColor(c, k == 3 ? kBlue : kWhite, 0), describe(c, x, y));
            ++perOrbit[k];
        }
    }
    for (int k = 1; k <= 9; ++k)
        QVERIFY2(perOrbit[k] > 40, QByteArray::number(k));
}

void RenderedSceneTest::axesAreDashedInTheirColours_data()
{
    QTest::addColumn<glm::vec3>("eye");
    QTest::addColumn<glm::vec3>("axis");
    QTest::addColumn<Rgb>("expected");
    const glm::vec3 above{0, 0, 100};
    const glm::vec3 side{100, 0, 0};
    QTest::newRow("-X") << above << glm::vec3(-1, 0, 0) << Rgb{128, 0, 0};
    QTest::newRow("+X") << above << glm::vec3(1, 0, 0) << Rgb{255, 0, 0};
    QTest::newRow("-Y") << above << glm::vec3(0, -1, 0) << Rgb{0, 128, 0};
    QTest::newRow("+Y") << above << glm::vec3(0, 1, 0) << Rgb{0, 255, 0};
    QTest::newRow("-Z") << side << glm::vec3(0, 0, -1) << Rgb{0, 0, 128};
    QTest::newRow("+Z") << side << glm::vec3(0, 0, 1) << Rgb{0, 0, 255};
}

void RenderedSceneTest::axesAreDashedInTheirColours()
{
    QFETCH(glm::vec3, eye);
    QFETCH(glm::vec3, axis);
    QFETCH(Rgb, expected);

    ViewerWindow& w = *m_window;
    w.scene.XYZGrid1->Visible = false; // it lies on the X and Y axes
    w.lookFrom(eye, w.scene.dcSynSustem);
    const QImage image = w.shot();

    // Walk the axis outwards from just beyond the bodies at the origin.
    const glm::vec2 centre = w.project({0, 0, 0});
    const glm::vec2 step = glm::normalize(w.project(axis) - centre);
    constexpr int kFirst = 6;
    constexpr int kCount = 40;
    std::array<Rgb, kCount> run;
    for (int i = 0; i < kCount; ++i) {
        const glm::vec2 p = centre + float(kFirst + i) * step;
        run[i] = pixel(image, int(p.x), int(p.y));
    }
    // Only the axis's own channel lights up, at most to its colour.
    auto level = [&](const Rgb& c) { return expected.r ? c.r : expected.g ? c.g : c.b; };
    const int full = level(expected);
    int brightest = 0;
    int gaps = 0;
    for (int i = 0; i < kCount; ++i) {
        const Rgb& c = run[i];
        QVERIFY2(c.r + c.g + c.b == level(c) && level(c) <= full + 1, describe(c, i, 0));
        brightest = std::max(brightest, level(c));
        gaps += level(c) == 0;
    }
    QVERIFY(std::abs(brightest - full) <= 1);
    // Two pixels on, two off: the pattern repeats every four pixels and
    // covers half of them, however smoothing spreads the ends of a dash.
    QVERIFY(gaps >= kCount / 4 - 1);
    for (int i = 0; i + 4 < kCount; ++i) {
        QVERIFY2(std::abs(level(run[i]) - level(run[i + 4])) <= 1, QByteArray::number(i));
        const int window = level(run[i]) + level(run[i + 1]) + level(run[i + 2]) + level(run[i + 3]);
        QVERIFY2(std::abs(window - 2 * full) <= 3, QByteArray::number(window));
    }
}

void RenderedSceneTest::hidingTheAxesChangesNothingElse()
{
    ViewerWindow& w = *m_window;
    const std::array<glm::vec3, 4> places{{{1, 0.5f, 0}, {-1.5f, 1, 0.2f}, {0.5f, -2, -0.3f}, {2.5f, 2, 0.1f}}};
    for (int k = 1; k <= 4; ++k) {
        w.scene.dc[k + 5]->Position = places[k - 1];
        traceCircle(*w.scene.Lines[k], 0.8f * float(k));
    }
    const QImage withAxes = w.shot();
    w.scene.dc[0]->ShowAxes = false;
    const QImage withoutAxes = w.shot();

    const glm::vec2 centre = w.project({0, 0, 0});
    int changed = 0;
    for (int y = 0; y < withAxes.height(); ++y) {
        for (int x = 0; x < withAxes.width(); ++x) {
            if (withAxes.pixel(x, y) == withoutAxes.pixel(x, y))
                continue;
            ++changed;
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            float nearest = 1e9f;
            for (const scene::AxisSegment& s : scene::AxisSegments(1.0f))
                nearest = std::min(nearest, distanceToRay(p, centre, w.project(s.to) - centre));
            QVERIFY2(nearest < 1.5f, describe(pixel(withAxes, x, y), x, y));
        }
    }
    QVERIFY(changed > 100);
}

void RenderedSceneTest::viewerWithoutCameraStaysBlack()
{
    ViewerWindow& w = *m_window;
    w.viewer.setScene(w.scene.ObjectRoot.get(), nullptr);
    const QImage image = w.shot();
    QImage black(image.size(), image.format());
    black.fill(Qt::black);
    QCOMPARE(image, black);
}

void RenderedSceneTest::frameRateAveragesPresentedFrames()
{
    ViewerWindow& w = *m_window;
    QSignalSpy presented(&w.viewer, &TGLSceneViewer::frameSwapped);
    auto presentFrames = [&](int n) {
        const int target = presented.count() + n;
        while (presented.count() < target) {
            w.viewer.update();
            if (!presented.wait(2000))
                return false;
        }
        return true;
    };

    QVERIFY(presentFrames(3));
    QVERIFY(w.viewer.FrameRate() > 0.0f);
    w.viewer.RestartFrameRate();
    QCOMPARE(w.viewer.FrameRate(), 0.0f);
    QVERIFY(presentFrames(1));
    QCOMPARE(w.viewer.FrameRate(), 0.0f); // one frame since the restart gives no rate yet
    QVERIFY(presentFrames(1));
    QVERIFY(w.viewer.FrameRate() > 0.0f);
}

QTEST_MAIN(RenderedSceneTest)
#include "RenderedSceneTest.moc"
