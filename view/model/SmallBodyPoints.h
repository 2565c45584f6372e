#pragma once
// The small bodies as the view shows them: a colour for each class, and the
// scene's points node filled from the catalogue's classes and positions.

#include "SmallBodies.h"
#include "SmallBodyCatalog.h"
#include "SceneNodes.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace model {

// One class of small body on the view: its points' colour and what the
// help window calls it.
struct SmallBodyLook {
    SmallBodyClass kind;
    std::array<std::uint8_t, 3> rgb; // opaque R, G, B, 0 ... 255
    std::string_view legend;         // Russian, lower case: "главный пояс"
};

// Every class, in the order the legend lists them. Bright enough to read on
// the black sky at two pixels, apart from one another, and apart from the
// grid's dark grey, the orbits' white, the Sun's yellow, Mars's red, the
// Earth's blue and Jupiter's cyan.
inline constexpr std::array<SmallBodyLook, 7> SmallBodyLooks{{
    {SmallBodyClass::NearEarth, {255, 128, 32}, "сближающиеся с Землёй"},
    {SmallBodyClass::MainBelt, {222, 200, 140}, "главный пояс"},
    {SmallBodyClass::Trojan, {80, 230, 80}, "троянцы Юпитера"},
    {SmallBodyClass::Centaur, {255, 100, 200}, "кентавры"},
    {SmallBodyClass::TransNeptunian, {150, 110, 255}, "транснептуновые"},
    {SmallBodyClass::Comet, {100, 170, 255}, "кометы"},
    {SmallBodyClass::Other, {150, 150, 150}, "прочие"},
}};

// The look of `kind`; a value outside the enumeration looks as Other.
const SmallBodyLook& SmallBodyLookOf(SmallBodyClass kind);

// Gives every body of the catalogue its class's colour, in catalogue order:
// only when the catalogue changes, since a body never changes class.
void ColourSmallBodies(scene::TPoints& points, const SmallBodyCatalog& catalogue);

// Puts the points where `xyz` has them (three floats a body, catalogue
// order, the planets' frame), reusing the node's storage.
void PlaceSmallBodies(scene::TPoints& points, const std::vector<float>& xyz);

} // namespace model
