#pragma once
// What loading an element file came to, said to the user in Russian: how
// many bodies, how many new, how many took newer elements, and which records
// were skipped and why. No Qt.

#include "SmallBodyCatalog.h"
#include "SmallBodyFiles.h"

#include <cstddef>
#include <string>
#include <vector>

// How many problems the message names one by one; the rest are counted.
inline constexpr std::size_t SmallBodyLoadProblemsShown = 5;

// The message after a user's file was read and added:
//   "Загружено тел: 7 098 (новых 5, обновлено 7 093). Пропущено записей: 1."
// then the first problems, one a line, with file names cut to the file's own
// name ("NEA.txt, строка 12: в поле e не число"), and how many more. A file
// that gave no body says why ("В файле нет орбит: формат не узнан…") and that
// the bodies loaded before are all still there. Thousands are grouped with a
// no-break space, as Russian writes them.
std::string SmallBodyLoadMessage(const SmallBodyCatalog::AddResult& added,
                                 const std::vector<SmallBodyFileProblem>& problems);
