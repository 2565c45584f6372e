#include "InfoWindow.h"
#include "WindowFront.h"

#include "BodyInfo.h"
#include "Bodies.h"
#include "ModelDate.h"
#include "ModelError.h"
#include "MoonInfo.h"
#include "SmallBodyPick.h"
#include "UEphem.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double DaysPerJulianYear = 365.25;

QString bodyName(int body)
{
    const std::string_view name = BodyName(body);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString sourceText(PositionSource source)
{
    switch (source) {
    case PositionSource::Planet94: return QStringLiteral("по теории Simon et al. 1994 (eraPlan94)");
    case PositionSource::Libnova: return QStringLiteral("по теории libnova");
    case PositionSource::Model: break;
    }
    return QStringLiteral("модель средних элементов");
}

// How far the figures may be from the real sky, said so that their many
// decimals are not taken for accuracy. The model's figure is its largest
// heliocentric direction error over the date's century, measured against the
// theories; outside the centuries measured it is not known, and the line
// says so rather than quote a century it does not hold for. A theory's is
// its authors' bound. The Sun is seen from the Earth exactly opposite to
// where the Earth is seen from the Sun, so its direction is off by the
// Earth's error.
QStringList accuracyLines(const BodyInfo& located, int planet, bool sun, const QLocale& locale)
{
    const QString direction = sun ? QStringLiteral("с Земли") : QStringLiteral("из Солнца");
    const auto theoryLine = [&](const char* years) {
        return QStringList {QStringLiteral("Ошибка теории: направление %1 — до %2″ (по её авторам, %3 гг.).")
                                .arg(direction, locale.toString(located.maxErrorDeg * 3600.0, 'g', 2),
                                     QString::fromUtf8(years)),
                            QStringLiteral("Верных знаков в цифрах меньше, чем показано.")};
    };
    switch (located.source) {
    case PositionSource::Planet94: return theoryLine("1000–3000");
    case PositionSource::Libnova: return theoryLine("1885–2099");
    case PositionSource::Model: break;
    }
    QStringList lines;
    if (std::isfinite(located.maxErrorDeg)) {
        lines << QStringLiteral("Ошибка модели: направление %1 — до %2° (наибольшая за %3–%4 гг.).")
                     .arg(direction, locale.toString(located.maxErrorDeg, 'g', 2))
                     .arg(located.errorFromYear)
                     .arg(located.errorToYear);
    } else {
        const ModelErrorYears measured = ModelErrorYearsOf(planet);
        lines << QStringLiteral("Ошибка модели для этой даты неизвестна: она измерена только за %1–%2 гг.")
                     .arg(measured.fromYear)
                     .arg(measured.toYear);
    }
    lines << QStringLiteral("Цифры описывают модель, а не настоящее небо:")
          << QStringLiteral("верных знаков в них меньше, чем показано.");
    return lines;
}

// The Moon's own figures. Its distance from the Earth, phase, elongation and
// diameter are the true ones, from ERFA's Earth and Moon, whatever the view
// draws; only its distance from the Sun follows the Earth of the positions
// chosen, as the view puts the Moon around it.
QString moonText(double mjd, Theory theory)
{
    const MoonInfo moon = MoonInfoAt(mjd, theory);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto number = [&locale](double value, int decimals) { return locale.toString(value, 'f', decimals); };

    QStringList lines;
    lines << bodyName(MoonBody);
    lines << QStringLiteral("Дата модели: %1 UT").arg(QString::fromStdString(FormatModelDate(mjd)));
    lines << QStringLiteral("Положения: Луна — по eraMoon98 (ERFA), Земля — %1%2")
                 .arg(sourceText(moon.source), theory == Theory::Accurate && moon.source == PositionSource::Model
                                                   ? QStringLiteral(" (теория не охватывает эту дату)")
                                                   : QString());
    lines << QString();

    // Kilometres whole: the theory is good to some 30 km.
    lines << QStringLiteral("Расстояние от Земли: %1 км (истинное, между центрами)").arg(number(moon.earthKm, 0));
    lines << QStringLiteral("Расстояние от Солнца: %1 а. е. (%2 млн км)")
                 .arg(number(moon.sunAu, 6), number(moon.sunAu * KmPerAu / 1e6, 3));
    lines << QString();

    const std::string_view phase = MoonPhaseRussianName(moon.phase);
    lines << QStringLiteral("Фаза: %1").arg(QString::fromUtf8(phase.data(), qsizetype(phase.size())));
    lines << QStringLiteral("Освещённая часть диска: %1 %").arg(number(moon.illuminatedPercent, 1));
    if (std::isfinite(moon.ageDays))
        lines << QStringLiteral("Возраст: %1 сут после новолуния").arg(number(moon.ageDays, 2));
    QString side;
    if (moon.side == ElongationSide::East)
        side = QStringLiteral(" к востоку от Солнца");
    else if (moon.side == ElongationSide::West)
        side = QStringLiteral(" к западу от Солнца");
    lines << QStringLiteral("Элонгация: %1°%2").arg(number(moon.elongationDeg, 3), side);
    lines << QStringLiteral("Фазовый угол: %1°").arg(number(moon.phaseAngleDeg, 3));
    lines << QStringLiteral("Видимый диаметр: %1′").arg(number(moon.diameterArcmin, 2));
    lines << QStringLiteral("Геоцентрическая долгота (J2000): %1°").arg(number(moon.geoLon, 3));
    lines << QStringLiteral("Геоцентрическая широта (J2000): %1°").arg(number(moon.geoLat, 3));
    lines << QString();

    // The theory's authors measured it over 1950-2100 only; elsewhere its
    // error is not known, and the line says so rather than quote it.
    const double from = ModelDateToMjd({Moon98ErrorFromYear, 1, 1}).value_or(0.0);
    const double to = ModelDateToMjd({Moon98ErrorToYear, 1, 1}).value_or(0.0);
    if (mjd >= from && mjd <= to)
        lines << QStringLiteral("Ошибка теории: направление с Земли — до %1″, положение — до %2 км "
                                "(по её авторам, %3–%4 гг.).")
                     .arg(number(Moon98MaxErrorArcsec, 1), number(Moon98MaxErrorKm, 1))
                     .arg(Moon98ErrorFromYear)
                     .arg(Moon98ErrorToYear);
    else
        lines << QStringLiteral("Ошибка теории для этой даты неизвестна: её авторы оценили её только за %1–%2 гг.")
                     .arg(Moon98ErrorFromYear)
                     .arg(Moon98ErrorToYear);
    lines << QStringLiteral("Расстояние от Земли, фаза и элонгация — по истинным положениям Солнца и Луны,")
          << QStringLiteral("а не по модели; верных знаков в цифрах меньше, чем показано.");
    return lines.join(QLatin1Char('\n'));
}

QString smallBodyKind(SmallBodyClass kind)
{
    switch (kind) {
    case SmallBodyClass::NearEarth: return QStringLiteral("Астероид, сближающийся с Землёй");
    case SmallBodyClass::MainBelt: return QStringLiteral("Астероид главного пояса");
    case SmallBodyClass::Trojan: return QStringLiteral("Троянский астероид Юпитера");
    case SmallBodyClass::Centaur: return QStringLiteral("Кентавр");
    case SmallBodyClass::TransNeptunian: return QStringLiteral("Транснептуновый объект");
    case SmallBodyClass::Comet: return QStringLiteral("Комета");
    case SmallBodyClass::Other: break;
    }
    return QStringLiteral("Астероид");
}

// An estimate to two significant figures: more would claim what it does
// not know.
QString twoFigures(double value, const QLocale& locale)
{
    if (!(value > 0.0))
        return locale.toString(0);
    const int decimals = std::max(0, 1 - int(std::floor(std::log10(value))));
    const double step = std::pow(10.0, 1 - int(std::floor(std::log10(value))));
    return locale.toString(std::round(value * step) / step, 'f', decimals);
}

QString kilometres(double km, const QLocale& locale)
{
    if (km >= 1e6)
        return QStringLiteral("%1 млн км").arg(twoFigures(km / 1e6, locale));
    if (km >= 1e3)
        return QStringLiteral("%1 тыс. км").arg(twoFigures(km / 1e3, locale));
    return QStringLiteral("%1 км").arg(twoFigures(km, locale));
}

} // namespace

QString InfoWindow::smallBodyText(const SmallBodyElements& elements, double mjd, Theory theory,
                                  const SmallBodyPlace& place, TwoBodyDriftMeter* meter)
{
    const SmallBodyFigures f = SmallBodyFiguresAt(elements, mjd, place, theory, meter);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto number = [&locale](double value, int decimals) { return locale.toString(value, 'f', decimals); };
    const bool comet = elements.kind == SmallBodyClass::Comet;

    QStringList lines;
    lines << QString::fromStdString(SmallBodyLabel(elements));
    lines << smallBodyKind(elements.kind);
    lines << QStringLiteral("Дата модели: %1 UT").arg(QString::fromStdString(FormatModelDate(mjd)));
    QString source = f.integrated ? QStringLiteral("Положение: интегрирование с планетами")
                                  : QStringLiteral("Положение: задача двух тел");
    if (theory == Theory::Accurate && !f.integrated)
        source += f.inIntegrationSpan ? QStringLiteral(" (интегрирование по этой орбите не удалось)")
                                      : QStringLiteral(" (вне 1000–3000 гг. — без интегрирования)");
    lines << source;
    lines << QString();

    if (std::isfinite(f.sunAu))
        lines << QStringLiteral("Расстояние от Солнца: %1 а. е. (%2 млн км)")
                     .arg(number(f.sunAu, 6), number(f.sunAu * KmPerAu / 1e6, 3));
    if (std::isfinite(f.earthAu))
        lines << QStringLiteral("Расстояние от Земли: %1 а. е. (%2 млн км)")
                     .arg(number(f.earthAu, 6), number(f.earthAu * KmPerAu / 1e6, 3));
    lines << QString();

    // A hyperbola's semi-major axis is written negative, as the element
    // files write it; a parabola has none.
    if (std::isfinite(f.aAu))
        lines << QStringLiteral("Большая полуось: %1 а. е.%2")
                     .arg(number(f.aAu, 6), f.aAu < 0.0 ? QStringLiteral(" (гипербола)") : QString());
    lines << QStringLiteral("Эксцентриситет: %1").arg(number(f.e, 6));
    lines << QStringLiteral("Наклонение: %1°").arg(number(f.iDeg, 4));
    lines << QStringLiteral("Перигелий: %1 а. е.").arg(number(f.qAu, 6));
    if (std::isfinite(f.apheliumAu))
        lines << QStringLiteral("Афелий: %1 а. е.").arg(number(f.apheliumAu, 6));
    if (std::isfinite(f.periodYears))
        lines << QStringLiteral("Период: %1 года (%2 сут)")
                     .arg(number(f.periodYears, 2), number(f.periodYears * DaysPerJulianYear, 1));
    if (std::isfinite(f.H))
        lines << (comet ? QStringLiteral("Абсолютная величина M1: %1") : QStringLiteral("Абсолютная величина H: %1"))
                     .arg(number(f.H, 2));
    if (std::isfinite(f.diameterKm))
        lines << QStringLiteral("Диаметр: %1 км").arg(number(f.diameterKm, 1));
    lines << QStringLiteral("Эпоха элементов: %1 TT").arg(QString::fromStdString(f.epochDate));
    lines << QStringLiteral("Возраст элементов: %1 года (%2 сут)%3")
                 .arg(number(f.ageDays / DaysPerJulianYear, 2), number(f.ageDays, 0),
                      f.ageDays < 0.0 ? QStringLiteral(": дата модели раньше эпохи") : QString());
    lines << QString();

    const auto error = [&locale](double deg, double km) {
        return QStringLiteral("%1° (%2)").arg(twoFigures(deg, locale), kilometres(km, locale));
    };
    if (f.integrated) {
        lines << QStringLiteral("Погрешность положения: до %1 при интегрировании, растёт медленно")
                     .arg(error(f.errorDeg, f.errorKm));
    } else if (std::isfinite(f.measuredErrorDeg)) {
        // The body's own drift says more than anything its class does.
        // The line above names the two-body motion; this one stays short
        // enough for a window on a small screen.
        lines << QStringLiteral("Погрешность положения: %1 — по сравнению с интегрированием")
                     .arg(error(f.measuredErrorDeg, f.measuredErrorKm));
    } else {
        // The typical figure first, as most bodies of the class are near
        // it; the worst beside it, so that neither is taken for the other.
        const QString worst = twoFigures(f.errorDeg, locale);
        if (twoFigures(f.typicalErrorDeg, locale) == worst)
            lines << QStringLiteral("Погрешность положения: до %1, растёт со временем от эпохи")
                         .arg(error(f.errorDeg, f.errorKm));
        else
            lines << QStringLiteral("Погрешность положения: около %1, растёт со временем от эпохи")
                         .arg(error(f.typicalErrorDeg, f.typicalErrorKm))
                  << QStringLiteral("Наибольшая у тел этого класса: до %1°.").arg(worst);
        if (std::fabs(f.ageDays) > kDriftMeasuredYears * DaysPerJulianYear)
            lines << QStringLiteral("Дальше %1 лет от эпохи эта оценка продолжена, а не измерена.")
                         .arg(kDriftMeasuredYears);
    }
    if (f.errorMayBeFarWorse)
        lines << QStringLiteral("У тел, сближающихся с Землёй, и у комет она может быть гораздо больше:")
              << QStringLiteral("сближения с планетами, негравитационные силы.");
    lines << QStringLiteral("Верных знаков в цифрах меньше, чем показано.");
    return lines.join(QLatin1Char('\n'));
}

InfoWindow::InfoWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Сведения"));

    Text = new QLabel(this);
    Text->setTextFormat(Qt::PlainText);
    Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text->setFocusPolicy(Qt::StrongFocus);
    Text->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    // The window grows to the longest text it has shown and keeps that
    // size, so that it does not jump as the figures change while playing.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_pendingRefresh.setSingleShot(true);
    m_pendingRefresh.setTimerType(Qt::PreciseTimer);
    connect(&m_pendingRefresh, &QTimer::timeout, this, &InfoWindow::refresh);
}

void InfoWindow::showInfo()
{
    ShowInFront(*this);
}

QString InfoWindow::infoText(int body, double mjd, Theory theory)
{
    if (body == MoonBody)
        return moonText(mjd, theory);
    const bool none = !IsBody(body);
    const int shown = none ? EarthBody : body;
    const BodyInfo info = BodyInfoAt(shown, mjd, theory);
    // The Sun stands still at the origin: what is said of it comes from the
    // Earth's position.
    const BodyInfo located = shown == SunBody ? BodyInfoAt(EarthBody, mjd, theory) : info;
    const PositionSource source = located.source;

    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto number = [&locale](double value, int decimals) { return locale.toString(value, 'f', decimals); };

    QStringList lines;
    lines << bodyName(shown);
    if (none)
        lines << QStringLiteral("Тело не выбрано: сведения о Земле");
    lines << QStringLiteral("Дата модели: %1 UT").arg(QString::fromStdString(FormatModelDate(mjd)));
    // With the theories chosen, a body outside their years keeps the model's
    // position, and says so.
    lines << QStringLiteral("Положения: %1%2")
                 .arg(sourceText(source), theory == Theory::Accurate && source == PositionSource::Model
                                              ? QStringLiteral(" (теория не охватывает эту дату)")
                                              : QString());
    lines << QString();

    // AU to six decimals: a millionth of an AU is 150 km, and Saturn's
    // distance of some 10 AU still reads to more than four.
    if (shown != SunBody)
        lines << QStringLiteral("Расстояние от Солнца: %1 а. е. (%2 млн км)")
                     .arg(number(info.sunAu, 6), number(info.sunMkm, 3));
    if (std::isfinite(info.earthAu)) {
        lines << QStringLiteral("Расстояние от Земли: %1 а. е. (%2 млн км)")
                     .arg(number(info.earthAu, 6), number(info.earthMkm, 3));
        lines << QStringLiteral("Свет от тела до Земли: %1 мин").arg(number(info.lightMinutes, 2));
    }
    lines << QString();

    if (std::isfinite(info.helioLon)) {
        lines << QStringLiteral("Гелиоцентрическая долгота (J2000): %1°").arg(number(info.helioLon, 3));
        lines << QStringLiteral("Гелиоцентрическая широта (J2000): %1°").arg(number(info.helioLat, 3));
    }
    if (std::isfinite(info.geoLon)) {
        lines << QStringLiteral("Геоцентрическая долгота (J2000): %1°").arg(number(info.geoLon, 3));
        lines << QStringLiteral("Геоцентрическая широта (J2000): %1°").arg(number(info.geoLat, 3));
    }
    // The Sun's elongation from itself is no figure.
    if (shown != SunBody && std::isfinite(info.elongation)) {
        QString side;
        if (info.side == ElongationSide::East)
            side = QStringLiteral(" к востоку от Солнца");
        else if (info.side == ElongationSide::West)
            side = QStringLiteral(" к западу от Солнца");
        lines << QStringLiteral("Элонгация: %1°%2").arg(number(info.elongation, 3), side);
    }
    if (std::isfinite(info.phaseAngle))
        lines << QStringLiteral("Фазовый угол: %1°").arg(number(info.phaseAngle, 3));
    if (std::isfinite(info.periodDays))
        lines << QStringLiteral("Период обращения по орбите модели: %1 сут (%2 года)")
                     .arg(number(info.periodDays, 2), number(info.periodDays / DaysPerJulianYear, 2));
    if (std::isfinite(info.speedKmS))
        lines << QStringLiteral("Скорость по орбите модели: %1 км/с").arg(number(info.speedKmS, 3));
    lines << QString();

    lines << accuracyLines(located, shown == SunBody ? EarthBody : shown, shown == SunBody, locale);
    return lines.join(QLatin1Char('\n'));
}

void InfoWindow::setModelTime(double mjd)
{
    m_mjd = mjd;
    if (open())
        refreshSoon();
}

void InfoWindow::setBody(int body)
{
    m_body = body;
    if (open())
        refresh();
}

void InfoWindow::setTheory(Theory theory)
{
    m_theory = theory;
    if (open())
        refresh();
}

void InfoWindow::setSmallBodySource(std::function<ShownSmallBody()> source)
{
    m_smallBodySource = std::move(source);
    if (open())
        refresh();
}

void InfoWindow::smallBodyChanged()
{
    if (open())
        refresh();
}

void InfoWindow::setVisible(bool visible)
{
    if (visible && !isVisible())
        refresh();
    QWidget::setVisible(visible);
}

void InfoWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pendingRefresh.stop();
}

void InfoWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised, the window writes nothing; brought back, it catches up.
    if (open())
        refresh();
    else
        m_pendingRefresh.stop();
}

bool InfoWindow::open() const
{
    return isVisible() && !isMinimized();
}

// A date is written at once when the last writing is kRefreshIntervalMs old,
// otherwise when it will be; dates that come meanwhile only replace the one
// waiting, so a model playing at any frame rate costs ten writings a second.
void InfoWindow::refreshSoon()
{
    if (m_pendingRefresh.isActive())
        return;
    const qint64 since = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : kRefreshIntervalMs;
    if (since >= kRefreshIntervalMs)
        refresh();
    else
        m_pendingRefresh.start(int(kRefreshIntervalMs - since));
}

void InfoWindow::refresh()
{
    m_pendingRefresh.stop();
    m_sinceRefresh.start();
    ++m_refreshCount;
    const ShownSmallBody small = m_smallBodySource ? m_smallBodySource() : ShownSmallBody {};
    Text->setText(small.elements ? smallBodyText(*small.elements, m_mjd, m_theory, small.place, &m_driftMeter)
                                 : infoText(m_body, m_mjd, m_theory));
}
