#include "NumberParsing.h"

#include <QLocale>

#include <cmath>

std::optional<double> TryStrToFloat(const QString& text)
{
    QLocale locale; // the default locale: the system's unless the program set another
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString FloatToStr(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}
