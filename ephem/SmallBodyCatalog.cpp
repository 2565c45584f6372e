#include "SmallBodyCatalog.h"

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
