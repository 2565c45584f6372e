#include "SmallBodyLoadReport.h"

#include <algorithm>
#include <filesystem>

namespace {

// "7 098", the groups split by a no-break space (U+00A0), so that a number
// never breaks across lines.
std::string grouped(std::size_t n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += "\u00a0";
        out += digits[i];
    }
    return out;
}

// A fault of the whole file rather than of one record: nothing of it, or
// nothing after it, was read.
bool wholeFile(SmallBodyFault fault)
{
    return fault == SmallBodyFault::UnknownFormat || fault == SmallBodyFault::EmptyFile
        || fault == SmallBodyFault::CannotOpen || fault == SmallBodyFault::ReadFailed
        || fault == SmallBodyFault::BadJson;
}

// The user chose the file and knows its folder: the name alone is enough.
SmallBodyFileProblem shortNamed(SmallBodyFileProblem problem)
{
    problem.file = std::filesystem::path(problem.file).filename().string();
    return problem;
}

// The fault alone, without the file's name: "формат не узнан: …".
std::string faultOnly(const SmallBodyFileProblem& problem)
{
    SmallBodyFileProblem bare = problem;
    bare.file.clear();
    bare.line = 0;
    bare.record = 0;
    const std::string text = SmallBodyProblemText(bare);
    return text.size() >= 2 && text.compare(0, 2, ": ") == 0 ? text.substr(2) : text;
}

} // namespace

std::string SmallBodyLoadMessage(const SmallBodyCatalog::AddResult& added,
                                 const std::vector<SmallBodyFileProblem>& problems)
{
    const std::size_t bodies = added.added + added.replaced;
    const std::size_t skipped = added.unusable
        + std::size_t(std::count_if(problems.begin(), problems.end(),
                                    [](const SmallBodyFileProblem& p) { return !wholeFile(p.fault); }));
    const auto fileFault = std::find_if(problems.begin(), problems.end(),
                                        [](const SmallBodyFileProblem& p) { return wholeFile(p.fault); });

    std::string text;
    if (bodies > 0) {
        text = "Загружено тел: " + grouped(bodies) + " (";
        if (added.added > 0)
            text += "новых " + grouped(added.added);
        if (added.added > 0 && added.replaced > 0)
            text += ", ";
        if (added.replaced > 0)
            text += "обновлено " + grouped(added.replaced);
        text += ").";
    } else if (fileFault != problems.end() && fileFault->fault == SmallBodyFault::CannotOpen) {
        text = "Файл «" + std::filesystem::path(fileFault->file).filename().string() + "» не открывается.";
    } else if (fileFault != problems.end()) {
        text = "В файле нет орбит: " + faultOnly(*fileFault) + ".";
    } else {
        text = "В файле нет орбит: ни одна запись не прочитана.";
    }
    if (skipped > 0)
        text += " Пропущено записей: " + grouped(skipped) + ".";

    // A fault of the file after some bodies were read (JSON broken halfway)
    // is named with the records' problems.
    std::size_t shown = 0;
    std::size_t listed = 0;
    for (auto problem = problems.begin(); problem != problems.end(); ++problem) {
        if (bodies == 0 && problem == fileFault)
            continue;
        ++listed;
        if (shown == SmallBodyLoadProblemsShown)
            continue;
        text += '\n';
        text += SmallBodyProblemText(shortNamed(*problem));
        ++shown;
    }
    if (added.unusable > 0)
        text += "\nЭлементы не описывают орбиту: " + grouped(added.unusable) + ".";
    if (listed > shown)
        text += "\n…и ещё " + grouped(listed - shown) + ".";
    if (bodies == 0)
        text += "\nЗагруженные раньше тела остались как были.";
    return text;
}
