#pragma once
// One small body picked out of a user's element file by what a user calls
// it: its number ("1"), name ("Ceres", "ceres") or designation ("A801 AA",
// "2022 AB", "1P", "1P/Halley"), for planet-positions --elements --body.
// No Qt.

#include "SmallBodies.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether the body answers to `query`: a query of digits alone is a minor
// planet number; anything else is the body's name, its designation or, for
// a comet, "designation/name" as JPL writes it, compared without regard to
// the case of Latin letters.
bool SmallBodyAnswersTo(const SmallBodyElements& body, std::string_view query);

// A body as the messages name it, in the manner of JPL's full names:
// "1 Ceres (A801 AA)", "2022 AB", "1P/Halley", "C/2020 F3 (NEOWISE)".
std::string SmallBodyLabel(const SmallBodyElements& body);

// What the search through a file found.
struct SmallBodyPick {
    std::optional<SmallBodyElements> body; // the one body that answers; empty when none or several do
    std::size_t matches = 0;               // bodies that answer to the query
    std::size_t bodies = 0;                // bodies the file gave
    std::vector<std::string> candidates;   // labels of the first few that answer or, when none does,
                                           // of the first few whose name or designation starts with it
};

// How many candidates a message lists.
inline constexpr std::size_t SmallBodyCandidatesListed = 5;

// Collects the bodies of a file as they are read, keeping only what a
// pick needs, so that a file of a million bodies is never held whole. A
// body answers as SmallBodyAnswersToName has it: by its Russian name too.
class SmallBodyPicker {
public:
    explicit SmallBodyPicker(std::string query);

    void add(SmallBodyElements&& body);
    SmallBodyPick result() const;

private:
    std::string m_query;
    SmallBodyPick m_pick;
    std::vector<std::string> m_near; // labels of bodies whose name or designation starts with the query
};
