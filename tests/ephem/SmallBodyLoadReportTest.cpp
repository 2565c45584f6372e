// The message a user reads after loading an element file: counts, skipped
// records and why a file gave nothing.

#include "SmallBodyLoadReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SmallBodyFileProblem problem(int line, SmallBodyFault fault, std::string field = {})
{
    return {"/home/user/orbits/NEA.txt", line, 0, fault, std::move(field)};
}

struct LoadCase {
    const char* what;
    SmallBodyCatalog::AddResult added;
    std::vector<SmallBodyFileProblem> problems;
    std::string message;
};

TEST(SmallBodyLoadMessage, CountsTheBodiesAndNamesTheSkippedRecords)
{
    const LoadCase cases[] = {
        {"all new", {12, 0, 0}, {}, "Загружено тел: 12 (новых 12)."},
        {"some replaced, one skipped", {5, 7093, 0}, {problem(12, SmallBodyFault::NotANumber, "e")},
         "Загружено тел: 7\u00a0098 (новых 5, обновлено 7\u00a0093). Пропущено записей: 1.\n"
         "NEA.txt, строка 12: в поле e не число"},
        {"all replaced, a million", {0, 1234567, 0}, {}, "Загружено тел: 1\u00a0234\u00a0567 (обновлено 1\u00a0234\u00a0567)."},
        {"more problems than are shown", {3, 0, 0},
         {problem(2, SmallBodyFault::CutShort, "q"), problem(3, SmallBodyFault::BadDesignation),
          problem(5, SmallBodyFault::BadDate, "эпоха"), problem(7, SmallBodyFault::NotANumber, "i"),
          problem(8, SmallBodyFault::NotANumber, "i"), problem(9, SmallBodyFault::NotANumber, "i"),
          problem(11, SmallBodyFault::OutOfRange, "e")},
         "Загружено тел: 3 (новых 3). Пропущено записей: 7.\n"
         "NEA.txt, строка 2: строка обрывается, не дойдя до поля q\n"
         "NEA.txt, строка 3: обозначение не читается\n"
         "NEA.txt, строка 5: в поле эпоха не дата\n"
         "NEA.txt, строка 7: в поле i не число\n"
         "NEA.txt, строка 8: в поле i не число\n"
         "…и ещё 2."},
        {"elements of no orbit", {1, 0, 2}, {}, "Загружено тел: 1 (новых 1). Пропущено записей: 2.\n"
                                              "Элементы не описывают орбиту: 2."},
        {"JSON broken after some rows", {40, 0, 0}, {problem(41, SmallBodyFault::BadJson)},
         "Загружено тел: 40 (новых 40).\nNEA.txt, строка 41: ошибка в JSON, дальше файл не читается"},
        {"a format not known", {}, {problem(1, SmallBodyFault::UnknownFormat)},
         "В файле нет орбит: формат не узнан: не JSON JPL и не элементы MPC.\n"
         "Загруженные раньше тела остались как были."},
        {"an empty file", {}, {problem(0, SmallBodyFault::EmptyFile)},
         "В файле нет орбит: файл пуст.\nЗагруженные раньше тела остались как были."},
        {"every record bad", {}, {problem(1, SmallBodyFault::NotANumber, "e"), problem(2, SmallBodyFault::CutShort, "q")},
         "В файле нет орбит: ни одна запись не прочитана. Пропущено записей: 2.\n"
         "NEA.txt, строка 1: в поле e не число\n"
         "NEA.txt, строка 2: строка обрывается, не дойдя до поля q\n"
         "Загруженные раньше тела остались как были."},
        {"a file that cannot be opened", {}, {problem(0, SmallBodyFault::CannotOpen)},
         "Файл «NEA.txt» не открывается.\nЗагруженные раньше тела остались как были."},
    };
    for (const LoadCase& c : cases)
        EXPECT_EQ(SmallBodyLoadMessage(c.added, c.problems), c.message) << c.what;
}

} // namespace
