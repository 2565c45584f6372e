#include "SmallBodyPoints.h"

#include <algorithm>

namespace model {

const SmallBodyLook& SmallBodyLookOf(SmallBodyClass kind)
{
    for (const SmallBodyLook& look : SmallBodyLooks) {
        if (look.kind == kind)
            return look;
    }
    return SmallBodyLooks.back();
}

void ColourSmallBodies(scene::TPoints& points, const SmallBodyCatalog& catalogue)
{
    points.Colors.resize(3 * catalogue.Size());
    auto out = points.Colors.begin();
    for (const SmallBodyElements& body : catalogue.AllElements()) {
        const auto& rgb = SmallBodyLookOf(body.kind).rgb;
        out = std::copy(rgb.begin(), rgb.end(), out);
    }
}

void PlaceSmallBodies(scene::TPoints& points, const std::vector<float>& xyz)
{
    points.Positions.assign(xyz.begin(), xyz.end());
}

} // namespace model
