#include "SmallBodyCatalog.h"

#include "SmallBodyNames.h"
#include "SmallBodyPick.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

std::string SmallBodyCatalog::Identity(const SmallBodyElements& body)
{
    if (body.number > 0) {
        std::string identity = std::to_string(body.number);
        identity.insert(identity.begin(), '#');
        return identity;
    }
    return body.designation;
}

SmallBodyCatalog::AddResult SmallBodyCatalog::Add(std::vector<SmallBodyElements>&& bodies)
{
    AddResult result;
    // A file of a million bodies (MPCORB.DAT) grows the tables once rather
    // than some twenty times, each time moving every body already there;
    // that halves what its adding costs. A file larger than the catalogue
    // is taken to be mostly new bodies: one of bodies already there (the
    // same file again) reserves nothing, and at worst the identities' table
    // of buckets is twice as long as needed.
    if (bodies.size() > m_elements.size()) {
        m_elements.reserve(m_elements.size() + bodies.size());
        m_orbits.reserve(m_orbits.size() + bodies.size());
    }
    m_byIdentity.reserve(m_byIdentity.size() + bodies.size());
    for (auto& body : bodies) {
        TwoBodyOrbit orbit;
        if (!MakeTwoBodyOrbit(body, orbit)) {
            ++result.unusable;
            continue;
        }
        std::string identity = Identity(body);
        if (!identity.empty()) {
            if (const auto found = m_byIdentity.find(identity); found != m_byIdentity.end()) {
                m_elements[found->second] = std::move(body);
                m_orbits[found->second] = orbit;
                ++result.replaced;
                continue;
            }
            m_byIdentity.emplace(std::move(identity), m_elements.size());
        }
        m_elements.push_back(std::move(body));
        m_orbits.push_back(orbit);
        ++result.added;
    }
    return result;
}

void SmallBodyCatalog::Positions(double mjdTT, std::vector<float>& xyz) const
{
    xyz.resize(3 * m_orbits.size());
    float* out = xyz.data();
    for (const auto& orbit : m_orbits) {
        const auto r = TwoBodyPosition(orbit, mjdTT);
        *out++ = float(r[0]);
        *out++ = float(r[1]);
        *out++ = float(r[2]);
    }
}

SmallBodyCatalog::FindResult SmallBodyCatalog::Find(std::string_view query, std::size_t limit) const
{
    FindResult result;
    if (query.empty())
        return result;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (SmallBodyAnswersToName(m_elements[i], query)) {
            ++result.matchCount;
            if (result.matches.size() < limit)
                result.matches.push_back(i);
        }
    }
    if (result.matchCount > 0)
        return result;
    const std::string wanted = FoldedName(query);
    for (std::size_t i = 0; i < m_elements.size() && result.beginnings.size() < limit; ++i) {
        const SmallBodyElements& body = m_elements[i];
        if (FoldedName(body.name).starts_with(wanted) || FoldedName(body.designation).starts_with(wanted)
            || FoldedName(RussianSmallBodyName(body)).starts_with(wanted))
            result.beginnings.push_back(i);
    }
    return result;
}

std::vector<std::string> SmallBodyCatalog::Completions(std::string_view prefix, std::size_t limit) const
{
    std::vector<std::string> out;
    if (prefix.empty() || limit == 0)
        return out;
    const std::string wanted = FoldedName(prefix);
    const bool digits = std::all_of(prefix.begin(), prefix.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::unordered_set<std::string> seen;
    const auto offer = [&](std::string text) {
        if (out.size() < limit && !text.empty() && FoldedName(text).starts_with(wanted) && seen.insert(text).second)
            out.push_back(std::move(text));
    };
    // A Russian reader types a Russian name: those few come first.
    for (const SmallBodyElements& body : m_elements)
        offer(std::string(RussianSmallBodyName(body)));
    for (std::size_t i = 0; i < m_elements.size() && out.size() < limit; ++i) {
        const SmallBodyElements& body = m_elements[i];
        if (digits) {
            if (body.number > 0)
                offer(SmallBodyLabel(body));
            continue;
        }
        // A comet's name is shared by its fragments and by asteroids
        // ("Halley"); its full label names one.
        offer(body.name);
        offer(body.designation);
        if (body.kind == SmallBodyClass::Comet && !body.name.empty())
            offer(SmallBodyLabel(body));
    }
    return out;
}

void SmallBodyCatalog::Positions(double mjdTT, std::vector<float>& xyz, std::vector<KeplerStart>& starts) const
{
    xyz.resize(3 * m_orbits.size());
    starts.resize(m_orbits.size());
    float* out = xyz.data();
    KeplerStart* start = starts.data();
    for (const auto& orbit : m_orbits) {
        const auto r = TwoBodyPositionFrom(orbit, mjdTT, *start++);
        *out++ = float(r[0]);
        *out++ = float(r[1]);
        *out++ = float(r[2]);
    }
}
