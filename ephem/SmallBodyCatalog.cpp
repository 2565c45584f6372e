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
