#pragma once
// Numbers on the command-line tools' arguments and output: read and written
// without the locale, so "51544.5" means the same under every decimal
// separator, and written in the shortest form that reads back to the same
// value.

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

// Reads a whole argument as a finite double; false leaves value untouched.
inline bool ParseFiniteNumber(std::string_view text, double& value)
{
    const char* const end = text.data() + text.size();
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    if (error != std::errc() || stop != end || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// Appends the shortest text that reads back to the same number.
template <class Number>
void AppendShortest(std::string& line, Number value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    line.append(text, static_cast<std::size_t>(result.ptr - text));
}
