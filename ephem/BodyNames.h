#pragma once
// The bodies' names as the program shows them: in the main window's title,
// the information and events windows and the labels. UTF-8.

#include <array>
#include <string_view>

// Body 0 is the Sun, 1..9 the planets in PlanetPosition's numbering.
inline constexpr std::array<std::string_view, 10> BodyNames {
    "Солнце", "Меркурий", "Венера", "Земля", "Марс", "Юпитер", "Сатурн", "Уран", "Нептун", "Плутон",
};
