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
    void linesAndDashesKeepTheirSizeInLogicalPixels();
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

void RenderedHighDpiTest::linesAndDashesKeepTheirSizeInLogicalPixels()
{
    ViewerWindow w(121, 101);
    QVERIFY(w.exposed());
    w.scene.XYZGrid1->Visible = false;
    w.scene.Lines[1]->AddNode({-3, 2, 0});
    w.scene.Lines[1]->AddNode({3, 2, 0});
    w.lookFrom({0, 0, 100}, w.scene.dcSynSustem);
    const QImage image = w.shot();
    const glm::vec2 centre = w.project({0, 0, 0});

    // A one-pixel orbit is two device pixels thick.
    const int column = int(centre.x) + 40;
    const int row = int(w.project({0, 2, 0}).y);
    int lit = 0;
    for (int y = row - 4; y <= row + 4; ++y)
        lit += sameColor(pixel(image, column, y), {255, 255, 255}, 0);
    QCOMPARE(lit, 2);

    // The +X axis lies on the boundary of two device rows. Summed across
    // the line, a dash is two device pixels of full red; the dashes repeat
    // every eight device pixels, four on and four off.
    const int y0 = int(centre.y);
    auto across = [&](int x) {
        int sum = 0;
        for (int y = y0 - 3; y <= y0 + 2; ++y)
            sum += pixel(image, x, y).r;
        return sum;
    };
    constexpr int kFirst = 12;
    constexpr int kCount = 48;
    int darkRun = 0;
    int longestDark = 0;
    for (int i = 0; i < kCount; ++i) {
        const int x = int(centre.x) + kFirst + i;
        darkRun = across(x) == 0 ? darkRun + 1 : 0;
        longestDark = std::max(longestDark, darkRun);
        QVERIFY2(std::abs(across(x) - across(x + 8)) <= 4, QByteArray::number(i));
        int window = 0;
        for (int j = 0; j < 8; ++j)
            window += across(x + j);
        QVERIFY2(std::abs(window - 4 * 2 * 255) <= 0.1 * 4 * 2 * 255, QByteArray::number(window));
    }
    QVERIFY2(longestDark >= 3, QByteArray::number(longestDark));
    QCOMPARE(w.viewer.renderer().lastError(), 0u);
}

QTEST_MAIN(RenderedHighDpiTest)
#include "RenderedHighDpiTest.moc"
