#include "SmallBodyPick.h"
#include "SmallBodyNames.h"

#include <algorithm>
#include <utility>

namespace {

// Latin letters folded to lower case; the element files' names and
// designations are Latin, and a byte of a UTF-8 sequence is left as it is.
std::string folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "1P", "73P-B", "2D": a periodic comet's number, which JPL joins to the
// name with a slash; a provisional designation ("C/2020 F3") takes the name
// in brackets.
bool periodicDesignation(std::string_view designation)
{
    const std::size_t letter = designation.find_first_not_of("0123456789");
    return letter > 0 && letter != std::string_view::npos
        && (designation[letter] == 'P' || designation[letter] == 'D' || designation[letter] == 'I');
}

std::string cometFullName(const SmallBodyElements& body)
{
    if (body.name.empty())
        return body.designation;
    if (body.designation.empty())
        return body.name;
    return periodicDesignation(body.designation) ? body.designation + "/" + body.name
                                                 : body.designation + " (" + body.name + ")";
}

} // namespace

bool SmallBodyAnswersTo(const SmallBodyElements& body, std::string_view query)
{
    if (allDigits(query)) {
        // Beyond nine digits no minor planet has the number, and stoi
        // would overflow; "0" is no number, though every unnumbered body has 0.
        return query.size() <= 9 && body.number > 0 && body.number == std::stoi(std::string(query));
    }
    const std::string wanted = folded(query);
    if (!body.name.empty() && folded(body.name) == wanted)
        return true;
    if (!body.designation.empty() && folded(body.designation) == wanted)
        return true;
    return body.kind == SmallBodyClass::Comet && !body.name.empty() && !body.designation.empty()
        && periodicDesignation(body.designation) && folded(body.designation + "/" + body.name) == wanted;
}

std::string SmallBodyLabel(const SmallBodyElements& body)
{
    if (body.kind == SmallBodyClass::Comet)
        return cometFullName(body);
    std::string label = body.number > 0 ? std::to_string(body.number) : std::string();
    const auto append = [&label](const std::string& part) {
        if (!label.empty())
            label += ' ';
        label += part;
    };
    if (!body.name.empty())
        append(body.name);
    if (!body.designation.empty())
        append(body.name.empty() && body.number == 0 ? body.designation : "(" + body.designation + ")");
    return label;
}

SmallBodyPicker::SmallBodyPicker(std::string query)
    : m_query(std::move(query))
{
}

void SmallBodyPicker::add(SmallBodyElements&& body)
{
    ++m_pick.bodies;
    if (SmallBodyAnswersToName(body, m_query)) {
        ++m_pick.matches;
        if (m_pick.candidates.size() < SmallBodyCandidatesListed)
            m_pick.candidates.push_back(SmallBodyLabel(body));
        if (m_pick.matches == 1)
            m_pick.body = std::move(body);
        else
            m_pick.body.reset();
        return;
    }
    // A few that the query begins, for the message when nothing answers.
    if (m_near.size() < SmallBodyCandidatesListed && m_query.size() >= 2 && !allDigits(m_query)) {
        const std::string wanted = folded(m_query);
        if (folded(body.name).starts_with(wanted) || folded(body.designation).starts_with(wanted))
            m_near.push_back(SmallBodyLabel(body));
    }
}

SmallBodyPick SmallBodyPicker::result() const
{
    SmallBodyPick pick = m_pick;
    if (pick.matches == 0)
        pick.candidates = m_near;
    return pick;
}
