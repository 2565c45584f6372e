#pragma once
// Reading numbers typed into the settings fields.

#include <QString>

#include <optional>

// Parses a floating-point number the way the user writes it in the current
// locale: that locale's decimal separator (a comma in Russian, a point in C
// or English), optional sign and exponent, blanks around it allowed, no digit
// grouping. Text that reads as a non-finite value ("nan", "inf", "1e400") is
// refused like any other unreadable text: an infinite step would wreck the
// model date for good, and an infinite radius would wreck drawing and picking.
std::optional<double> TryStrToFloat(const QString& text);

// Writes a number the way TryStrToFloat reads it back: the current locale's
// decimal separator, no digit grouping, the shortest text that reads back to
// the same value ("0,5", "-1000", "1,220703125e-05" in Russian).
QString FloatToStr(double value);
