#pragma once
// The small bodies the viewer knows: every asteroid and comet loaded, the
// default set and a user's files alike, each with its two-body orbit made
// once, so that a frame moves thousands of them in a millisecond or two.
// No Qt.

#include "SmallBodies.h"
#include "TwoBody.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SmallBodyCatalog {
public:
    // What adding a file's bodies did.
    struct AddResult {
        std::size_t added = 0;    // bodies new to the catalogue
        std::size_t replaced = 0; // bodies already there, now with the newer file's elements
        std::size_t unusable = 0; // records whose elements describe no orbit (TwoBody.h), left out
    };

    // Adds the bodies in order. A body already in the catalogue (the same
    // minor planet number, or for an unnumbered body the same designation)
    // takes the new elements in its old place: a user loads a file to
    // correct old elements, and a body listed twice would be drawn and
    // found twice. Indices of the bodies already there never change.
    AddResult Add(std::vector<SmallBodyElements>&& bodies);

    std::size_t Size() const { return m_elements.size(); }
    bool Empty() const { return m_elements.empty(); }
    const SmallBodyElements& Elements(std::size_t i) const { return m_elements.at(i); }
    const TwoBodyOrbit& Orbit(std::size_t i) const { return m_orbits.at(i); }
    const std::vector<SmallBodyElements>& AllElements() const { return m_elements; }

    // Every body's two-body position at mjdTT (MJD, TT), heliocentric
    // ecliptic J2000 in AU, narrowed to floats: three a body, in catalogue
    // order, `xyz` resized to 3 * Size().
    void Positions(double mjdTT, std::vector<float>& xyz) const;
    // The same, for a caller that moves the bodies date after date and
    // keeps each one's last anomaly in `starts` (TwoBodyPositionFrom),
    // resized to Size(); a playing model's frame then costs about a third.
    void Positions(double mjdTT, std::vector<float>& xyz, std::vector<KeplerStart>& starts) const;

    // The body's identity as Add compares it: "#1" for a numbered body, else
    // its designation ("2022 AB", "1P"); empty for neither.
    static std::string Identity(const SmallBodyElements& body);

    // What a search by what a user calls a body found.
    struct FindResult {
        std::vector<std::size_t> matches;    // the first `limit` bodies that answer, in catalogue order
        std::size_t matchCount = 0;          // how many answer in all
        std::vector<std::size_t> beginnings; // when none answers: the first `limit` whose name, Russian
                                             // name or designation starts with the query
    };
    // The bodies that answer to `query` (SmallBodyAnswersToName: number,
    // name, Russian name, designation or label), compared without regard to
    // case. An empty query finds nothing.
    FindResult Find(std::string_view query, std::size_t limit) const;
    // Up to `limit` texts starting with `prefix` (any case) that Find takes
    // for one body each: Russian names first, then names, designations and,
    // for a prefix of digits, labels ("433 Eros (A898 PA)"); each text once.
    std::vector<std::string> Completions(std::string_view prefix, std::size_t limit) const;

private:
    std::vector<SmallBodyElements> m_elements;
    std::vector<TwoBodyOrbit> m_orbits;
    std::unordered_map<std::string, std::size_t> m_byIdentity;
};
