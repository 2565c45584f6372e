// On a screen of device pixel ratio 2 the viewer shows the picture it shows
// at ratio 1, at twice the resolution: the projection follows the logical
// size, the viewport the device pixels.

#include "RenderTestSupport.h"

#include <QTest>

#include <memory>

class RenderedHighDpiTest : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        qputenv("QT_SCALE_FACTOR", "2");
        InstallViewerSurfaceFormat();
    }

private slots:
    void pictureKeepsItsLayoutAtTwiceTheResolution();
};

void RenderedHighDpiTest::pictureKeepsItsLayoutAtTwiceTheResolution()
{
    constexpr int kWidth = 121;
    constexpr int kHeight = 101;
    ViewerWindow w(kWidth, kHeight);
    QVERIFY(w.exposed());
    QCOMPARE(w.viewer.devicePixelRatio(), 2.0);

    // From 100 units above, one unit spans 16.8 logical pixels.
    w.scene.glo[0]->Radius = 0.9f;
    w.scene.dc[6]->Position = {3, 0, 0};
    w.scene.glo[6]->Radius = 0.5f;
    w.scene.dc[0]->ShowAxes = false;
    w.lookFrom({0, 0, 100}, w.scene.dcSynSustem);
    const QImage image = w.shot();
    QCOMPARE(image.size(), QSize(2 * kWidth, 2 * kHeight));

    // The Sun: a disc of twice the logical radius around the centre.
    const float sunRadius = w.projectedRadius(*w.scene.glo[0]);
    QVERIFY(std::abs(sunRadius - 2.0f * 0.9f / 100.0f * 1678.11f) < 0.1f);
    const glm::vec2 centre = w.project({0, 0, 0});
    QVERIFY(std::abs(centre.x - kWidth) < 0.01f && std::abs(centre.y - kHeight) < 0.01f);
    int sunPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sunPixels += sameColor(pixel(image, x, y), {255, 255, 51});
    const float expectedArea = 3.14159265f * sunRadius * sunRadius;
    QVERIFY2(std::abs(sunPixels - expectedArea) < 0.06f * expectedArea, QByteArray::number(sunPixels));

    // Grid lines one unit apart stay one device pixel wide, at twice the spacing.
    const float unit = w.project({1, 0, 0}).x - centre.x;
    QVERIFY(std::abs(unit - 2.0f * 16.7811f) < 0.01f);
    const int row = int(w.project({0, 1.5f, 0}).y);
    int greyColumns = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (!sameColor(pixel(image, x, row), {77, 77, 77}))
            continue;
        ++greyColumns;
        const float u = (x + 0.5f - centre.x) / unit;
        QVERIFY2(std::abs(u - std::round(u)) * unit < 1.0f, QByteArray::number(x));
    }
    QCOMPARE(greyColumns, 7); // x = -3 ... 3

    // Saturn keeps its lighting: bright towards the Sun, dark away from it.
    const glm::vec2 planet = w.project({3, 0, 0});
    const float planetRadius = w.projectedRadius(*w.scene.glo[6]);
    Rgb brightest;
    for (int y = int(planet.y - planetRadius); y <= int(planet.y + planetRadius); ++y) {
        for (int x = int(planet.x - planetRadius); x <= int(planet.x + planetRadius); ++x) {
            const Rgb c = pixel(image, x, y);
            if (c.b == 10 && c.r > brightest.r)
                brightest = c;
        }
    }
    // Seen from above, the point that faces the Sun squarely lies on the rim,
    // so the brightest pixel falls a little short of full.
    QVERIFY2(sameColor(brightest, {255, 255, 10}, 4), describe(brightest, 0, 0));
    const glm::vec2 dark = w.project({3.3f, 0.1f, 0.4f});
    const Rgb darkSide = pixel(image, int(dark.x), int(dark.y));
    QVERIFY2(sameColor(darkSide, {61, 61, 10}), describe(darkSide, int(dark.x), int(dark.y)));
    QCOMPARE(w.viewer.renderer().lastError(), 0u);
}

QTEST_MAIN(RenderedHighDpiTest)
#include "RenderedHighDpiTest.moc"
