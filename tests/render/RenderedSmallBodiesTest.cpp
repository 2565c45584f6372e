// The small bodies on the picture: hidden, not a pixel of theirs; shown, each
// a square of two logical pixels in its class's colour where its body is,
// the belt between Mars and Jupiter and the Trojans about Jupiter's L4 and L5
// points, hidden behind a sphere in front of them. The default set is read
// from SOLAR_SYSTEM_DATA_DIR.

#include "RenderTestSupport.h"

#include "DeltaT.h"
#include "Navigation.h"
#include "SmallBodyCatalog.h"
#include "SmallBodyData.h"
#include "SmallBodyPoints.h"
#include "SolarModel.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <QTest>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 637;
constexpr int kHeight = 583;
constexpr double kMjd = model::kStartModelTime;

Rgb colourOf(SmallBodyClass kind)
{
    const auto& rgb = model::SmallBodyLookOf(kind).rgb;
    return {rgb[0], rgb[1], rgb[2]};
}

bool isPointColour(const Rgb& c)
{
    for (const model::SmallBodyLook& look : model::SmallBodyLooks) {
        if (c.r == look.rgb[0] && c.g == look.rgb[1] && c.b == look.rgb[2])
            return true;
    }
    return false;
}

const SmallBodyCatalog& defaultSet()
{
    static const SmallBodyCatalog catalogue = [] {
        SmallBodyCatalog c;
        c.Add(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
        return c;
    }();
    return catalogue;
}

// The default set at the start-up date in the window's scene, shown or not,
// the planets where that date has them.
void showDefaultSet(ViewerWindow& w, bool shown)
{
    model::MovePlanets(w.scene, kMjd);
    std::vector<float> xyz;
    defaultSet().Positions(TtFromUt(kMjd), xyz);
    model::ColourSmallBodies(*w.scene.SmallBodies, defaultSet());
    model::PlaceSmallBodies(*w.scene.SmallBodies, xyz);
    w.scene.SmallBodies->Visible = shown;
}

// The whole system to beyond Jupiter, seen straight down from 40 AU.
void lookDownOnTheSystem(ViewerWindow& w)
{
    w.lookFrom({23.0f, 23.0f, 23.0f}, w.scene.dcSynSustem);
    scene::LookDownOnPlane(*w.scene.GLCamera1, *w.scene.dcSynSustem);
}

} // namespace

class RenderedSmallBodiesTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { InstallViewerSurfaceFormat(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(defaultSet().Size() > 10000,
                 "the default small bodies were not found: set SOLAR_SYSTEM_DATA_DIR to the build's "
                 "share/solar-system");
    }

    // With the points hidden the picture is the one without them, the start-up
    // view and the whole system from above alike; shown, they change it.
    void hiddenPointsDrawNothing()
    {
        for (const bool above : {false, true}) {
            ViewerWindow bare(kWidth, kHeight), loaded(kWidth, kHeight);
            QVERIFY(bare.exposed() && loaded.exposed());
            for (ViewerWindow* w : {&bare, &loaded}) {
                model::MovePlanets(w->scene, kMjd);
                if (above)
                    lookDownOnTheSystem(*w);
            }
            showDefaultSet(loaded, false);
            const QImage without = bare.shot();
            QCOMPARE(loaded.shot(), without);
            loaded.scene.SmallBodies->Visible = true;
            QVERIFY(loaded.shot() != without);
        }
    }

    // One point, in the system's frame turned as q w a s z x turn it: a
    // square of 2 x 2 logical pixels of its colour around where its place is
    // projected, and nothing of that colour anywhere else.
    void aPointIsASquareOfItsColourWhereItsBodyIs()
    {
        ViewerWindow w(kWidth, kHeight);
        QVERIFY(w.exposed());
        scene::RotateNodeAboutSceneAxes(*w.scene.dcSynSustem, 20.0f, -10.0f, 35.0f);
        const glm::vec3 place(1.7f, -2.3f, 0.4f);
        scene::TPoints& points = *w.scene.SmallBodies;
        points.Positions = {place.x, place.y, place.z};
        const Rgb trojan = colourOf(SmallBodyClass::Trojan);
        points.Colors = {std::uint8_t(trojan.r), std::uint8_t(trojan.g), std::uint8_t(trojan.b)};
        points.Visible = true;
        const QImage image = w.shot();
        const glm::vec2 at = w.project(glm::vec3(scene::SceneMatrix(*w.scene.dcSynSustem) * glm::vec4(place, 1.0f)));
        const float ratio = float(w.viewer.devicePixelRatio());
        int inside = 0, elsewhere = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!sameColor(pixel(image, x, y), trojan, 0))
                    continue;
                const glm::vec2 centre(float(x) + 0.5f, float(y) + 0.5f);
                const bool near = std::abs(centre.x - at.x) <= ratio + 0.5f && std::abs(centre.y - at.y) <= ratio + 0.5f;
                ++(near ? inside : elsewhere);
            }
        }
        QCOMPARE(inside, int(std::lround(4.0f * ratio * ratio)));
        QCOMPARE(elsewhere, 0);
    }

    // Seen from above at the start-up date: the main belt's colour in the ring
    // between Mars's and Jupiter's orbits, the Trojans' about the points 60°
    // ahead of and behind Jupiter and not on its far side.
    void theBeltAndTheTrojansWhereTheyBelong()
    {
        ViewerWindow w(kWidth, kHeight);
        QVERIFY(w.exposed());
        showDefaultSet(w, true);
        lookDownOnTheSystem(w);
        const QImage image = w.shot();
        const glm::mat4 system = scene::SceneMatrix(*w.scene.dcSynSustem);
        const auto onPlane = [&](const glm::vec3& p) { return w.project(glm::vec3(system * glm::vec4(p, 1.0f))); };
        const glm::vec2 sun = onPlane(glm::vec3(0.0f));
        const float perAu = glm::length(onPlane({1.0f, 0.0f, 0.0f}) - sun);
        const glm::vec3 jupiter = w.scene.dc[5]->Position;
        const float jupiterAngle = std::atan2(jupiter.y, jupiter.x);
        const float jupiterDistance = glm::length(glm::vec2(jupiter));
        const auto around = [&](float turn) {
            const float a = jupiterAngle + glm::radians(turn);
            return onPlane({jupiterDistance * std::cos(a), jupiterDistance * std::sin(a), 0.0f});
        };
        const glm::vec2 l4 = around(60.0f), l5 = around(-60.0f), opposite = around(180.0f);

        const Rgb belt = colourOf(SmallBodyClass::MainBelt), trojan = colourOf(SmallBodyClass::Trojan);
        int beltPixels = 0, beltInRing = 0, trojanPixels = 0, nearL4 = 0, nearL5 = 0, nearOpposite = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const Rgb c = pixel(image, x, y);
                const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                if (sameColor(c, belt, 0)) {
                    ++beltPixels;
                    const float au = glm::length(p - sun) / perAu;
                    beltInRing += au > 1.52f && au < 5.2f;
                } else if (sameColor(c, trojan, 0)) {
                    ++trojanPixels;
                    nearL4 += glm::length(p - l4) < 2.5f * perAu;
                    nearL5 += glm::length(p - l5) < 2.5f * perAu;
                    nearOpposite += glm::length(p - opposite) < 2.5f * perAu;
                }
            }
        }
        const QByteArray counts = "belt " + QByteArray::number(beltPixels) + " (" + QByteArray::number(beltInRing) +
                                  " in the ring), Trojans " + QByteArray::number(trojanPixels) + " (L4 " +
                                  QByteArray::number(nearL4) + ", L5 " + QByteArray::number(nearL5) +
                                  ", opposite " + QByteArray::number(nearOpposite) + ")";
        QVERIFY2(beltPixels > 1000, counts.constData());
        QVERIFY2(beltInRing > 0.97 * beltPixels, counts.constData());
        QVERIFY2(trojanPixels > 300, counts.constData());
        QVERIFY2(nearL4 > trojanPixels / 4 && nearL5 > trojanPixels / 4, counts.constData());
        QVERIFY2(nearOpposite < trojanPixels / 50, counts.constData());
    }

    // A sphere between the camera and the belt hides the points behind it:
    // none of their colours inside its disc, where without it there are many.
    void aSphereInFrontHidesThem()
    {
        ViewerWindow w(kWidth, kHeight);
        QVERIFY(w.exposed());
        showDefaultSet(w, true);
        lookDownOnTheSystem(w);
        // Mars, grown to 1.5 AU, eight AU above the belt's thickest part:
        // no body of the belt comes near it.
        scene::SceneNode& mars = *w.scene.dc[4];
        mars.Position = {2.0f, 2.0f, 8.0f};
        w.scene.glo[4]->Radius = 1.5f;
        const glm::vec2 centre = w.project(scene::ScenePosition(*w.scene.glo[4]));
        const float radius = w.projectedRadius(*w.scene.glo[4]);
        const auto pointPixelsInDisc = [&](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                    n += glm::length(p - centre) < 0.8f * radius && isPointColour(pixel(image, x, y));
                }
            }
            return n;
        };
        const int inFront = pointPixelsInDisc(w.shot());
        mars.Visible = false;
        const int without = pointPixelsInDisc(w.shot());
        QVERIFY2(without > 100, QByteArray::number(without).constData());
        QCOMPARE(inFront, 0);
    }
};

QTEST_MAIN(RenderedSmallBodiesTest)
#include "RenderedSmallBodiesTest.moc"
