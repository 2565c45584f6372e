#pragma once
// What the viewer calls a small body: the Russian names of the best-known
// asteroids and comets (the element files' names are JPL's, English and
// Latin), and the one name a title or a label shows. No Qt.

#include "SmallBodies.h"

#include <string>
#include <string_view>

// The Russian name of a body the table knows ("Церера", "комета Галлея"),
// found by its number or, for a comet, its designation; empty for any other.
std::string_view RussianSmallBodyName(const SmallBodyElements& body);

// The name a title and a label give the body: its Russian name where the
// table has one, else its own name ("Eros"), else what SmallBodyLabel writes
// for an unnamed body or a comet ("2022 AB", "1P/Halley", "C/2020 F3
// (NEOWISE)").
std::string SmallBodyShownName(const SmallBodyElements& body);

// UTF-8 text with Latin and Russian capitals made small, ё as е, so that
// "ЦЕРЕРА", "церера" and "Церера" compare equal. Other bytes are kept.
std::string FoldedName(std::string_view text);

// Whether the body answers to `query` as SmallBodyAnswersTo has it, or by
// its Russian name (for a comet also without the word "комета"), or by its
// whole label ("1 Ceres (A801 AA)"), the text the find window offers.
bool SmallBodyAnswersToName(const SmallBodyElements& body, std::string_view query);
