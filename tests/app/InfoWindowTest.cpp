// The information window, opened from the main window's context menu and by
// F2, following clicks on the bodies and the playing model, with its figures
// read back from the screen text in the application's locale.

#include "BodyInfo.h"
#include "Bodies.h"
#include "Cadencer.h"
#include "GLSceneViewer.h"
#include "InfoWindow.h"
#include "ModelDate.h"
#include "MoonInfo.h"
#include "DeltaT.h"
#include "SmallBodyData.h"
#include "SmallBodyInfo.h"
#include "SmallBodyIntegration.h"
#include "SmallBodyPick.h"
#include "Projection.h"
#include "Startup.h"
#include "TestWindows.h"
#include "Transform.h"
#include "UserInput.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

namespace {

constexpr double kMjd2030 = 62502.0; // 2030-01-01 00:00 UT

QString nameOf(int body)
{
    return QString::fromUtf8(BodyName(body).data(), qsizetype(BodyName(body).size()));
}

// The line of `text` that starts with `label`; empty when there is none.
QString lineOf(const QString& text, const QString& label)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(label))
            return line;
    return {};
}

// The numbers after the label's colon, as the default locale writes them,
// each with how many decimals it was written with.
QList<QPair<double, int>> numbersOf(const QString& line)
{
    const QLocale locale;
    const QRegularExpression number(QStringLiteral("-?\\d+(?:%1(\\d+))?")
                                        .arg(QRegularExpression::escape(locale.decimalPoint())));
    QList<QPair<double, int>> numbers;
    auto it = number.globalMatch(line, line.indexOf(QLatin1Char(':')));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        numbers.append({locale.toDouble(m.captured(0), &ok), int(m.capturedLength(1))});
        if (!ok)
            return {};
    }
    return numbers;
}

// One figure as the window should show it: the numbers on the line starting
// with `label`, each within half a unit of its last decimal shown, the first
// with `decimals` decimals (at least, or exactly); no line at all where the
// first expected value is NaN, a figure the body does not have.
struct ShownFigure {
    const char* label;
    QList<double> expected;
    int decimals;
};
enum class Decimals { AtLeast, Exactly };

void checkFigures(const QString& text, std::initializer_list<ShownFigure> figures, Decimals rule)
{
    for (const ShownFigure& f : figures) {
        const QString line = lineOf(text, QString::fromUtf8(f.label));
        if (std::isnan(f.expected.front())) {
            QVERIFY2(line.isEmpty(), qPrintable(line));
            continue;
        }
        const QList<QPair<double, int>> numbers = numbersOf(line);
        QVERIFY2(numbers.size() >= f.expected.size(), qPrintable(f.label + (": " + line)));
        for (qsizetype i = 0; i < f.expected.size(); ++i) {
            const auto [value, decimals] = numbers.at(i);
            QVERIFY2(std::fabs(value - f.expected.at(i)) <= 0.5 * std::pow(10.0, -decimals) + 1e-9, qPrintable(line));
            QVERIFY2(i > 0 || (rule == Decimals::Exactly ? decimals == f.decimals : decimals >= f.decimals),
                     qPrintable(line));
        }
    }
}

} // namespace

class InfoWindowTest : public QObject {
    Q_OBJECT

private:
    TApplicationWindows w;
    TForm1& form1() { return *w.Form1; }
    InfoWindow& infoWindow() { return *w.InfoForm; }
    TGLSceneViewer* viewer() { return form1().GLSceneViewer1; }
    QString shown() { return infoWindow().Text->text(); }

    // Where a scene point is drawn, in the viewer's logical pixels.
    QPoint pixelOf(const glm::vec3& p)
    {
        const scene::TGLCamera& camera = *form1().State().Scene().GLCamera1;
        const int wdt = viewer()->width(), hgt = viewer()->height();
        const glm::vec4 clip = scene::FrustumMatrix(scene::PerspectiveFrustum(camera, wdt, hgt)) *
                               scene::ViewMatrix(camera) * glm::vec4(p, 1.0f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return QPoint(int(std::floor((ndc.x + 1.0f) / 2.0f * wdt)), int(std::floor((1.0f - ndc.y) / 2.0f * hgt)));
    }

    void pressF2()
    {
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        input::key(&form1(), Qt::Key_F2);
        QTRY_VERIFY(infoWindow().isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&infoWindow()));
    }

private slots:
    void init()
    {
        w = CreateApplicationWindows();
        form1().GLCadencer1->stop(); // the tests move the model themselves
        form1().resize(637 + 14, 583 + 14);
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        CloseTestWindows(w);
    }

    void theMenuItemAndF2OpenItAndClosingOnlyHidesIt()
    {
        input::press(viewer(), QPointF(40, 40), Qt::RightButton);
        input::release(viewer(), QPointF(40, 40), Qt::RightButton);
        QMenu* menu = form1().BcBarPopupMenu1;
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        input::click(menu, menu->actionGeometry(form1().ActionInfo).center());
        // Open at once, and at the size its figures need rather than grown
        // to it afterwards.
        QVERIFY(infoWindow().isVisible());
        const QSize needed = infoWindow().layout()->totalMinimumSize();
        QVERIFY2(infoWindow().width() >= needed.width() && infoWindow().height() >= needed.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(infoWindow().width()).arg(infoWindow().height())));
        QCOMPARE(infoWindow().windowTitle(), QStringLiteral("Сведения"));
        QVERIFY(!infoWindow().isModal());
        QVERIFY(!w.Form2->isVisible() && !w.DateForm->isVisible());

        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            infoWindow().windowHandle());
        QVERIFY(!infoWindow().isVisible());
        QVERIFY(form1().isVisible());

        pressF2();
        QTRY_VERIFY(QTest::qWaitForWindowActive(&infoWindow()));

        // Minimised, F2 brings it back as a normal window in front.
        QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
            infoWindow().windowHandle(), Qt::WindowMinimized);
        QTRY_VERIFY(infoWindow().isMinimized());
        pressF2();
        QTRY_VERIFY(!infoWindow().isMinimized());
        QTRY_VERIFY(QTest::qWaitForWindowActive(&infoWindow()));
    }

    void aClickedBodysFiguresAreShownAtOnceInTheLocalesNumbers_data()
    {
        QTest::addColumn<int>("body"); // clicked; -1 clicks none
        QTest::addColumn<QString>("locale");
        QTest::newRow("none selected") << -1 << "C";
        QTest::newRow("Mars, comma") << 4 << "ru_RU";
        QTest::newRow("Jupiter") << 5 << "C";
        QTest::newRow("Sun, comma") << 0 << "ru_RU";
        QTest::newRow("Earth, comma") << 3 << "ru_RU";
    }

    void aClickedBodysFiguresAreShownAtOnceInTheLocalesNumbers()
    {
        QFETCH(int, body);
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        form1().State().setModelTime(kMjd2030);
        pressF2();
        if (body >= 0) {
            const QPoint p = pixelOf(scene::ScenePosition(*form1().State().Scene().glo[body]));
            QVERIFY(viewer()->rect().adjusted(3, 3, -3, -3).contains(p));
            const int before = infoWindow().refreshCount();
            input::click(viewer(), p);
            QCOMPARE(form1().windowTitle(), QStringLiteral("Солнечная система :: ") + nameOf(body));
            // Written at once, however recently the figures were written.
            QCOMPARE(infoWindow().refreshCount(), before + 1);
        }

        const QString text = shown();
        const int described = body < 0 ? EarthBody : body;
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), nameOf(described));
        QCOMPARE(text.contains(QStringLiteral("Тело не выбрано: сведения о Земле")), body < 0);
        QCOMPARE(lineOf(text, QStringLiteral("Дата модели:")), QStringLiteral("Дата модели: 2030-01-01 00:00 UT"));
        QCOMPARE(lineOf(text, QStringLiteral("Положения:")), QStringLiteral("Положения: модель средних элементов"));
        QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive)
                     && !text.contains(QStringLiteral("inf"), Qt::CaseInsensitive),
                 qPrintable(text));

        // Each figure read back from the screen is BodyInfoAt's, rounded to
        // the decimals shown; a figure the body does not have has no line.
        const BodyInfo info = BodyInfoAt(described, kMjd2030);
        checkFigures(text, {
            {"Расстояние от Солнца:", {described == SunBody ? NAN : info.sunAu, info.sunMkm}, 4},
            {"Расстояние от Земли:", {info.earthAu, info.earthMkm}, 4},
            {"Свет от тела до Земли:", {info.lightMinutes}, 1},
            {"Гелиоцентрическая долгота (J2000):", {info.helioLon}, 2},
            {"Гелиоцентрическая широта (J2000):", {info.helioLat}, 2},
            {"Геоцентрическая долгота (J2000):", {info.geoLon}, 2},
            {"Геоцентрическая широта (J2000):", {info.geoLat}, 2},
            {"Элонгация:", {described == SunBody ? NAN : info.elongation}, 2},
            {"Фазовый угол:", {info.phaseAngle}, 2},
            {"Период обращения по орбите модели:", {info.periodDays, info.periodDays / 365.25}, 1},
            {"Скорость по орбите модели:", {info.speedKmS}, 1},
            // The Sun's direction from the Earth is off by the Earth's from the Sun.
            {"Ошибка модели:", {described == SunBody ? BodyInfoAt(EarthBody, kMjd2030).maxErrorDeg : info.maxErrorDeg}, 0},
        }, Decimals::AtLeast);
        QVERIFY(!QTest::currentTestFailed());
        if (info.side != ElongationSide::None && described != SunBody)
            QVERIFY(lineOf(text, QStringLiteral("Элонгация:"))
                        .endsWith(info.side == ElongationSide::East ? QStringLiteral("к востоку от Солнца")
                                                                    : QStringLiteral("к западу от Солнца")));
        // Whatever the body, the figures are said to be the model's.
        QVERIFY(text.contains(QStringLiteral("Цифры описывают модель, а не настоящее небо")));
    }

    // The Moon selected: its own figures, the true ones (MoonInfoAt), read
    // back from the screen, none of the planets' model-orbit lines, and the
    // lunar theory's error where its authors measured it. F8 moves only its
    // distance from the Sun, which follows the Earth of the positions drawn.
    void theMoonSelectedShowsItsOwnFigures_data()
    {
        QTest::addColumn<double>("mjd");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("error");
        QTest::newRow("2030-01-01, comma") << kMjd2030 << "ru_RU" << "Фаза: убывающий серп"
                                           << "Ошибка теории: направление с Земли — до 18,3″, положение — до 31,7 км "
                                              "(по её авторам, 1950–2100 гг.).";
        // Meeus's example 48.a: 67.86 % lit, 110.79 degrees east.
        QTest::newRow("1992-04-12") << 48723.99933 << "C" << "Фаза: растущая луна"
                                    << "Ошибка теории: направление с Земли — до 18.3″";
        QTest::newRow("1900-01-01, 15 hours before new moon") << 15020.0 << "C" << "Фаза: убывающий серп"
                                    << "Ошибка теории для этой даты неизвестна: её авторы оценили её только за "
                                       "1950–2100 гг.";
    }

    void theMoonSelectedShowsItsOwnFigures()
    {
        QFETCH(double, mjd);
        QFETCH(QString, locale);
        QFETCH(QString, phase);
        QFETCH(QString, error);
        QLocale::setDefault(QLocale(locale));
        form1().State().setModelTime(mjd);
        pressF2();
        // Only a Moon on the picture can be chosen.
        form1().State().setMoonShown(true);
        form1().SelectBody(MoonBody);
        QTRY_COMPARE(shown().section(QLatin1Char('\n'), 0, 0), nameOf(MoonBody));

        const QString text = shown();
        QVERIFY2(text.contains(QLatin1Char('\n') + phase + QLatin1Char('\n')), qPrintable(text));
        QVERIFY2(lineOf(text, QStringLiteral("Ошибка теории")).startsWith(error), qPrintable(text));
        QCOMPARE(lineOf(text, QStringLiteral("Положения:")),
                 QStringLiteral("Положения: Луна — по eraMoon98 (ERFA), Земля — модель средних элементов"));
        for (const char* planetsOnly : {"Период обращения", "Скорость по орбите", "Свет от тела", "Ошибка модели",
                                        "Цифры описывают модель", "Гелиоцентрическая"})
            QVERIFY2(!text.contains(QString::fromUtf8(planetsOnly)), planetsOnly);
        QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive), qPrintable(text));

        const MoonInfo moon = MoonInfoAt(mjd, Theory::Model);
        checkFigures(text, {
            {"Расстояние от Земли:", {moon.earthKm}, 0},
            {"Расстояние от Солнца:", {moon.sunAu, moon.sunAu * KmPerAu / 1e6}, 6},
            {"Освещённая часть диска:", {moon.illuminatedPercent}, 1},
            {"Возраст:", {moon.ageDays}, 2},
            {"Элонгация:", {moon.elongationDeg}, 3},
            {"Фазовый угол:", {moon.phaseAngleDeg}, 3},
            {"Видимый диаметр:", {moon.diameterArcmin}, 2},
            {"Геоцентрическая долгота (J2000):", {moon.geoLon}, 3},
            {"Геоцентрическая широта (J2000):", {moon.geoLat}, 3},
        }, Decimals::Exactly);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(lineOf(text, QStringLiteral("Элонгация:"))
                    .endsWith(moon.side == ElongationSide::East ? QStringLiteral("к востоку от Солнца")
                                                                : QStringLiteral("к западу от Солнца")));

        // The accurate switch, by its key: the Earth of the theory, the same
        // true distance from it.
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        input::key(&form1(), Qt::Key_F8);
        const QString accurate = shown();
        QCOMPARE(accurate, InfoWindow::infoText(MoonBody, mjd, Theory::Accurate));
        QVERIFY2(lineOf(accurate, QStringLiteral("Положения:")).endsWith(QStringLiteral("(eraPlan94)")),
                 qPrintable(accurate));
        QCOMPARE(lineOf(accurate, QStringLiteral("Расстояние от Земли:")), lineOf(text, QStringLiteral("Расстояние от Земли:")));
        QVERIFY(lineOf(accurate, QStringLiteral("Расстояние от Солнца:")) != lineOf(text, QStringLiteral("Расстояние от Солнца:")));
    }

    void thePlayingModelIsWrittenAtMostTenTimesASecondAndItsLastDateSoon()
    {
        pressF2();
        form1().SelectBody(5);
        // A model playing at 60 frames a second for a second.
        const int before = infoWindow().refreshCount();
        QElapsedTimer playing;
        playing.start();
        double mjd = kMjd2030;
        while (playing.elapsed() < 1000) {
            mjd += 1.0;
            form1().State().setModelTime(mjd);
            QTest::qWait(16);
        }
        const qint64 elapsed = playing.elapsed();
        const int refreshes = infoWindow().refreshCount() - before;
        QVERIFY2(refreshes >= 2 && refreshes <= elapsed / InfoWindow::kRefreshIntervalMs + 1,
                 qPrintable(QStringLiteral("%1 writings in %2 ms").arg(refreshes).arg(elapsed)));

        // The last date reaches the screen within a tenth of a second, and
        // with no more dates coming nothing more is written.
        mjd += 1.0;
        form1().State().setModelTime(mjd);
        QElapsedTimer sinceLast;
        sinceLast.start();
        const QString last = QStringLiteral("Дата модели: %1 UT").arg(QString::fromStdString(FormatModelDate(mjd)));
        while (lineOf(shown(), QStringLiteral("Дата модели:")) != last && sinceLast.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCOMPARE(lineOf(shown(), QStringLiteral("Дата модели:")), last);
        // A timer's wake-up on a busy machine may come a few milliseconds late.
        QVERIFY2(sinceLast.elapsed() <= InfoWindow::kRefreshIntervalMs + 30,
                 qPrintable(QString::number(sinceLast.elapsed())));
        const int settled = infoWindow().refreshCount();
        QTest::qWait(3 * InfoWindow::kRefreshIntervalMs);
        QCOMPARE(infoWindow().refreshCount(), settled);
        QCOMPARE(shown().section(QLatin1Char('\n'), 0, 0), nameOf(5));
    }

    void closedOrMinimisedItWritesNothingAndCatchesUpWhenShown()
    {
        const int before = infoWindow().refreshCount();
        for (int i = 1; i <= 100; ++i)
            form1().State().setModelTime(kMjd2030 + i);
        form1().SelectBody(6);
        QTest::qWait(2 * InfoWindow::kRefreshIntervalMs);
        QCOMPARE(infoWindow().refreshCount(), before);

        pressF2();
        QCOMPARE(infoWindow().refreshCount(), before + 1);
        QCOMPARE(shown(), InfoWindow::infoText(6, kMjd2030 + 100, Theory::Model));

        QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
            infoWindow().windowHandle(), Qt::WindowMinimized);
        QTRY_VERIFY(infoWindow().isMinimized());
        const int minimised = infoWindow().refreshCount();
        for (int i = 1; i <= 100; ++i)
            form1().State().setModelTime(kMjd2030 - i);
        form1().SelectBody(4);
        QTest::qWait(2 * InfoWindow::kRefreshIntervalMs);
        QCOMPARE(infoWindow().refreshCount(), minimised);
        QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
            infoWindow().windowHandle(), Qt::WindowNoState);
        QTRY_VERIFY(!infoWindow().isMinimized());
        QCOMPARE(shown(), InfoWindow::infoText(4, kMjd2030 - 100, Theory::Model));
    }

    void itsTextIsSelectedAndCopiedWithTheKeys()
    {
        pressF2();
        QTRY_VERIFY(QTest::qWaitForWindowActive(&infoWindow()));
        QTRY_VERIFY(infoWindow().Text->hasFocus());
        QGuiApplication::clipboard()->clear();
        input::key(infoWindow().Text, Qt::Key_A, {}, Qt::ControlModifier);
        // A selection's lines end in paragraph separators; copied, in newlines.
        QCOMPARE(infoWindow().Text->selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), shown());
        input::key(infoWindow().Text, Qt::Key_C, {}, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), shown());
        QVERIFY(shown().startsWith(nameOf(EarthBody)));
    }

    void theAccurateSwitchIsPassedOn()
    {
        pressF2();
        QCOMPARE(infoWindow().theory(), Theory::Model);
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        const int before = infoWindow().refreshCount();
        input::key(&form1(), Qt::Key_F8);
        QCOMPARE(infoWindow().theory(), Theory::Accurate);
        QCOMPARE(infoWindow().refreshCount(), before + 1);
        QCOMPARE(shown(), InfoWindow::infoText(-1, form1().State().ModelTime(), Theory::Accurate));
        input::key(&form1(), Qt::Key_F8);
        QCOMPARE(infoWindow().theory(), Theory::Model);
    }

    // Which theory placed the body, and its own error in place of the
    // model's; a body outside the theory's years says it keeps the model's.
    void theTextNamesTheTheoryAndItsError_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<double>("mjd");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        QTest::newRow("Saturn 2030") << 6 << 62502.0 << "Положения: по теории Simon et al. 1994 (eraPlan94)"
                                     << "Ошибка теории: направление из Солнца — до";
        QTest::newRow("Pluto 2030") << 9 << 62502.0 << "Положения: по теории libnova" << "(по её авторам, 1885–2099 гг.)";
        QTest::newRow("Pluto 2130") << 9 << 99000.0
                                    << "Положения: модель средних элементов (теория не охватывает эту дату)"
                                    << "Ошибка модели для этой даты неизвестна: она измерена только за 1885–2099 гг.";
        QTest::newRow("Sun 2030") << 0 << 62502.0 << "Положения: по теории Simon et al. 1994 (eraPlan94)"
                                  << "Ошибка теории: направление с Земли — до";
    }

    void theTextNamesTheTheoryAndItsError()
    {
        QFETCH(int, body);
        QFETCH(double, mjd);
        QFETCH(QString, source);
        QFETCH(QString, error);
        const QString text = InfoWindow::infoText(body, mjd, Theory::Accurate);
        QVERIFY2(text.contains(source), qPrintable(text));
        QVERIFY2(text.contains(error), qPrintable(text));
        const bool model = source.contains(QStringLiteral("модель"));
        QCOMPARE(text.contains(QStringLiteral("″")), !model);
    }

    // The model's error is that of the date's century, which grows tenfold
    // from 2000 to 1000; outside the centuries measured it is not known.
    void theModelsErrorIsTheDatesCenturysOrNotKnown_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<double>("mjd");
        QTest::addColumn<QString>("error");
        QTest::newRow("Saturn 1000-01-01") << 6 << -313693.0
                                           << "Ошибка модели: направление из Солнца — до 28° (наибольшая за 1000–1100 гг.).";
        QTest::newRow("Saturn 2030") << 6 << 62502.0
                                     << "(наибольшая за 2000–2100 гг.)."; // 3.4 degrees, in the locale's digits
        QTest::newRow("Uranus 2950") << 7 << 398525.0
                                     << "Ошибка модели: направление из Солнца — до 42° (наибольшая за 2900–3000 гг.).";
        QTest::newRow("Sun 3100") << 0 << 453311.0
                                  << "Ошибка модели для этой даты неизвестна: она измерена только за 1000–3000 гг.";
        QTest::newRow("Pluto 1850") << 9 << -3242.0
                                    << "Ошибка модели для этой даты неизвестна: она измерена только за 1885–2099 гг.";
    }

    // A small body selected through the state: its orbit, the age of its
    // elements and its error read back from the screen, the integrated
    // place with "Точные положения" inside 1000-3000 AD, and the figures
    // following the date. A two-body place's error is the body's own drift
    // from its integration within a century of the epoch, and its class's
    // typical and worst drift beyond.
    void aSelectedSmallBodysFiguresAndTheAgeOfItsElements_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("mjd");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("accurate");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error"); // how the error's line ends
        const QString measured = QStringLiteral("— по сравнению с интегрированием");
        const QString integration = QStringLiteral("при интегрировании, растёт медленно");
        const QString byClass = QStringLiteral("растёт со временем от эпохи");
        QTest::newRow("Ceres 2030, comma") << "Ceres" << kMjd2030 << "ru_RU" << false
                                           << "Положение: задача двух тел" << measured;
        QTest::newRow("Ceres 2000, before the epoch") << "Ceres" << 51544.0 << "C" << false
                                                      << "Положение: задача двух тел" << measured;
        QTest::newRow("Ceres 2030, accurate") << "Ceres" << kMjd2030 << "C" << true
                                              << "Положение: интегрирование с планетами" << integration;
        QTest::newRow("Ceres 3500, accurate") << "Ceres" << 51544.0 + 1500.0 * 365.25 << "C" << true
                                              << "Положение: задача двух тел (вне 1000–3000 гг. — без интегрирования)"
                                              << byClass;
        QTest::newRow("Halley 2030, comma") << "1P" << kMjd2030 << "ru_RU" << false << "Положение: задача двух тел"
                                            << measured;
        QTest::newRow("Eris 2300, comma") << "Eris" << 51544.0 + 300.0 * 365.25 << "ru_RU" << false
                                          << "Положение: задача двух тел" << byClass;
    }

    void aSelectedSmallBodysFiguresAndTheAgeOfItsElements()
    {
        QFETCH(QString, query);
        QFETCH(double, mjd);
        QFETCH(QString, locale);
        QFETCH(bool, accurate);
        QFETCH(QString, source);
        QFETCH(QString, error);
        QLocale::setDefault(QLocale(locale));
        TModelState& state = form1().State();
        state.AddSmallBodies(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
        int index = -1;
        for (std::size_t i = 0; i < state.SmallBodies().Size() && index < 0; ++i)
            if (SmallBodyAnswersTo(state.SmallBodies().Elements(i), query.toStdString()))
                index = int(i);
        QVERIFY2(index >= 0, "the default set is read from SOLAR_SYSTEM_DATA_DIR");
        const SmallBodyElements& body = state.SmallBodies().Elements(std::size_t(index));
        state.setModelTime(mjd);
        pressF2();
        if (accurate) {
            form1().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form1()));
            input::key(&form1(), Qt::Key_F8);
            QCOMPARE(infoWindow().theory(), Theory::Accurate);
        }
        const int before = infoWindow().refreshCount();
        state.SelectSmallBody(index);
        QCOMPARE(infoWindow().refreshCount(), before + 1); // written at once

        const QString text = shown();
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), QString::fromStdString(SmallBodyLabel(body)));
        QCOMPARE(lineOf(text, QStringLiteral("Положение:")), source);
        QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive)
                     && !text.contains(QStringLiteral("inf"), Qt::CaseInsensitive),
                 qPrintable(text));

        // Where the body is: integrated from its epoch, or on its two-body
        // orbit; the Earth of the positions chosen.
        const double tt = TtFromUt(mjd);
        StateVector place;
        const bool integrated = source.contains(QStringLiteral("интегрирование с планетами"));
        QVERIFY(integrated ? IntegratedState(body, tt, place) : TwoBodyState(body, tt, place));
        QCOMPARE(state.SelectedSmallBodyIntegrated(), integrated);
        HelioPosition earth;
        QVERIFY(BodyPosition(infoWindow().theory(), EarthBody, mjd, earth));
        const double sunAu = std::hypot(place.r[0], place.r[1], place.r[2]);
        const double earthAu = std::hypot(place.r[0] - earth.X, place.r[1] - earth.Y, place.r[2] - earth.Z);
        const double a = body.q / (1.0 - body.e);
        const double ageDays = tt - body.epochMjd;
        const double years = ageDays / 365.25;
        const bool measured = error.startsWith(QStringLiteral("— по сравнению"));
        TwoBodyDriftMeter meter;
        const double errorDeg = integrated ? IntegratedErrorDeg(years)
                              : measured   ? meter.driftDeg(body, tt)
                                           : TypicalTwoBodyDriftDeg(body.kind, years);
        checkFigures(text, {
            {"Расстояние от Солнца:", {sunAu, sunAu * KmPerAu / 1e6}, 6},
            {"Расстояние от Земли:", {earthAu, earthAu * KmPerAu / 1e6}, 6},
            {"Большая полуось:", {a}, 6},
            {"Эксцентриситет:", {body.e}, 6},
            {"Наклонение:", {body.iDeg}, 4},
            {"Перигелий:", {body.q}, 6},
            {"Афелий:", {a * (1.0 + body.e)}, 6},
            {"Возраст элементов:", {years, ageDays}, 2},
        }, Decimals::Exactly);
        checkFigures(text, {{"Погрешность положения", {errorDeg}, 0}}, Decimals::AtLeast);
        QVERIFY(!QTest::currentTestFailed());
        const QString errorLine = lineOf(text, QStringLiteral("Погрешность положения"));
        QVERIFY2(errorLine.endsWith(error), qPrintable(text));
        // After the class's typical figure, its worst on a line of its own,
        // unless the two read the same.
        const double worstDeg = TwoBodyDriftDeg(body.kind, years);
        const QString worstLine = lineOf(text, QStringLiteral("Наибольшая у тел этого класса: до "));
        QCOMPARE(errorLine.contains(QStringLiteral("около")), !worstLine.isEmpty());
        if (!worstLine.isEmpty()) {
            QVERIFY(!measured && !integrated);
            const auto [worst, decimals] = numbersOf(worstLine).last();
            QVERIFY2(std::fabs(worst - worstDeg) <= 0.5 * std::pow(10.0, -decimals) + 1e-9, qPrintable(worstLine));
            QVERIFY2(worstDeg > 2.0 * errorDeg, qPrintable(worstLine));
        }
        // JPL's own columns: Ceres's a and period, Halley's period.
        const bool ceres = query == QStringLiteral("Ceres");
        const bool halley = query == QStringLiteral("1P");
        if (ceres || halley)
            checkFigures(text, {{"Период:", {ceres ? 4.60184774356845 : 75.3158906863411}, 2}}, Decimals::Exactly);
        if (ceres)
            checkFigures(text, {{"Большая полуось:", {2.766619044655007}, 6},
                                {"Абсолютная величина H:", {3.33}, 2},
                                {"Диаметр:", {939.4}, 1}}, Decimals::Exactly);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(lineOf(text, QStringLiteral("Эпоха элементов:")),
                 halley ? QStringLiteral("Эпоха элементов: 1994-02-17 TT") : QStringLiteral("Эпоха элементов: 2022-08-09 TT"));
        QCOMPARE(lineOf(text, QStringLiteral("Возраст элементов:")).endsWith(QStringLiteral(": дата модели раньше эпохи")),
                 ageDays < 0.0);
        // A comet says its error may be far worse; 30 years is as far as the
        // class's drift was measured.
        QCOMPARE(text.contains(QStringLiteral("негравитационные силы")), halley);
        QCOMPARE(text.contains(QStringLiteral("продолжена, а не измерена")),
                 std::fabs(years) > 30.0 && !integrated && !measured);
        // The planets' own lines are not there.
        for (const char* planetsOnly : {"Период обращения по орбите модели", "Ошибка модели", "Тело не выбрано"})
            QVERIFY2(!text.contains(QString::fromUtf8(planetsOnly)), planetsOnly);

        // The date moves: the figures follow it, along the body's path
        // already integrated rather than a new one.
        const std::size_t paths = infoWindow().driftMeter().pathsBegun();
        QVERIFY(!measured || paths > 0);
        state.setModelTime(mjd + 100.0);
        QTRY_COMPARE(lineOf(shown(), QStringLiteral("Дата модели:")),
                     QStringLiteral("Дата модели: %1 UT").arg(QString::fromStdString(FormatModelDate(mjd + 100.0))));
        QCOMPARE(shown(), InfoWindow::smallBodyText(body, mjd + 100.0, infoWindow().theory(),
                                                    state.SelectedSmallBodyPlace(), &meter));
        QCOMPARE(infoWindow().driftMeter().pathsBegun(), paths);
        QVERIFY(lineOf(shown(), QStringLiteral("Возраст элементов:")) != lineOf(text, QStringLiteral("Возраст элементов:")));
    }

    void theModelsErrorIsTheDatesCenturysOrNotKnown()
    {
        QFETCH(int, body);
        QFETCH(double, mjd);
        QFETCH(QString, error);
        const QString text = InfoWindow::infoText(body, mjd, Theory::Model);
        QVERIFY2(lineOf(text, QStringLiteral("Ошибка модели")).contains(error), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive), qPrintable(text));
    }
};

QTEST_MAIN(InfoWindowTest)
#include "InfoWindowTest.moc"
