#include "Labels.h"

#include "Projection.h"
#include "Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace scene {

namespace {

bool shown(const SceneNode& node)
{
    for (const SceneNode* n = &node; n; n = n->parent()) {
        if (!n->Visible)
            return false;
    }
    return true;
}

// A body as the view shows it.
struct Disc {
    bool drawn = false;     // its centre is in front of the camera, within the depth drawn
    glm::vec2 centre{0.0f}; // logical pixels
    float radius = 0.0f;    // logical pixels; 0 when the camera is inside the sphere
    float distance = 0.0f;  // from the camera, scene units
};

Disc discOf(const TSphere& sphere, const glm::mat4& view, const glm::mat4& projection, int width, int height)
{
    const glm::mat4 placement = SceneMatrix(sphere);
    const float scale = std::max({glm::length(glm::vec3(placement[0])), glm::length(glm::vec3(placement[1])),
                                  glm::length(glm::vec3(placement[2]))});
    const float r = std::fabs(sphere.Radius) * scale;
    const glm::vec4 eye = view * placement[3];
    const glm::vec4 clip = projection * eye;
    Disc d;
    d.drawn = clip.w > 0.0f && clip.z >= -clip.w && clip.z <= clip.w;
    if (!d.drawn)
        return d;
    d.centre = {(clip.x / clip.w + 1.0f) * 0.5f * float(width), (1.0f - clip.y / clip.w) * 0.5f * float(height)};
    d.distance = glm::length(glm::vec3(eye));
    // A sphere seen from distance d fills a cone of half-angle asin(r / d),
    // whose tangent is r / sqrt(d^2 - r^2); projection[1][1] turns a tangent
    // into half the view's height. From inside, its faces are culled: no disc.
    if (d.distance > r)
        d.radius = r / std::sqrt(d.distance * d.distance - r * r) * projection[1][1] * 0.5f * float(height);
    return d;
}

bool overlap(const BodyLabel& a, const BodyLabel& b)
{
    return a.anchor.x < b.anchor.x + b.size.x && b.anchor.x < a.anchor.x + a.size.x &&
           a.anchor.y < b.anchor.y + b.size.y && b.anchor.y < a.anchor.y + a.size.y;
}

} // namespace

std::vector<BodyLabel> PlaceBodyLabels(const std::vector<LabelSubject>& subjects, const TGLCamera& camera,
                                       int width, int height)
{
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    const glm::mat4 view = ViewMatrix(camera);
    const glm::mat4 projection = FrustumMatrix(PerspectiveFrustum(camera, w, h));

    std::vector<Disc> discs(subjects.size());
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        if (subjects[i].sphere && shown(*subjects[i].sphere))
            discs[i] = discOf(*subjects[i].sphere, view, projection, w, h);
    }
    const Disc* sun = !discs.empty() && discs[0].drawn && discs[0].radius > 0.0f ? &discs[0] : nullptr;

    std::vector<BodyLabel> candidates;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Disc& d = discs[i];
        if (!d.drawn)
            continue;
        if (i != 0 && sun && glm::distance(d.centre, sun->centre) < sun->radius)
            continue;
        // At the upper right, off the disc along its diagonal; at another
        // corner where that one would leave the view, so a body at an edge
        // keeps its name.
        const float off = d.radius * 0.7071f + kLabelGap;
        const glm::vec2 size = subjects[i].size;
        const glm::vec2 corners[] = {{d.centre.x + off, d.centre.y - off - size.y},
                                     {d.centre.x + off, d.centre.y + off},
                                     {d.centre.x - off - size.x, d.centre.y - off - size.y},
                                     {d.centre.x - off - size.x, d.centre.y + off}};
        const auto inside = [&](const glm::vec2& a) {
            return a.x >= 0.0f && a.y >= 0.0f && a.x + size.x <= float(w) && a.y + size.y <= float(h);
        };
        const glm::vec2* corner = std::find_if(std::begin(corners), std::end(corners), inside);
        BodyLabel label{int(i), corner != std::end(corners) ? *corner : corners[0], size};
        if (label.anchor.x >= float(w) || label.anchor.y >= float(h) || label.anchor.x + label.size.x <= 0.0f ||
            label.anchor.y + label.size.y <= 0.0f)
            continue;
        candidates.push_back(label);
    }

    // The Sun first, then nearest to the camera first; the body's number
    // breaks a tie, so the choice never depends on the order of a sort.
    std::sort(candidates.begin(), candidates.end(), [&](const BodyLabel& a, const BodyLabel& b) {
        const auto key = [&](const BodyLabel& l) {
            return std::make_tuple(l.body != 0, discs[std::size_t(l.body)].distance, l.body);
        };
        return key(a) < key(b);
    });
    std::vector<BodyLabel> placed;
    for (const BodyLabel& c : candidates) {
        if (std::none_of(placed.begin(), placed.end(), [&](const BodyLabel& p) { return overlap(c, p); }))
            placed.push_back(c);
    }
    std::sort(placed.begin(), placed.end(), [](const BodyLabel& a, const BodyLabel& b) { return a.body < b.body; });
    return placed;
}

ScreenRect LabelDeviceRect(const BodyLabel& label, float margin, float pixelRatio, int deviceWidth,
                           int deviceHeight)
{
    const float left = (label.anchor.x - margin) * pixelRatio;
    const float right = (label.anchor.x + label.size.x + margin) * pixelRatio;
    const float top = (label.anchor.y - margin) * pixelRatio;
    const float bottom = (label.anchor.y + label.size.y + margin) * pixelRatio;
    const auto clampTo = [](float v, int hi) { return int(std::clamp(v, 0.0f, float(hi))); };
    // The framebuffer counts rows from the bottom.
    return {clampTo(std::floor(left), deviceWidth), clampTo(float(deviceHeight) - std::ceil(bottom), deviceHeight),
            clampTo(std::ceil(right), deviceWidth), clampTo(float(deviceHeight) - std::floor(top), deviceHeight)};
}

std::vector<ScreenRect> RegionsWithLabels(std::vector<ScreenRect> changed, const std::vector<BodyLabel>& before,
                                          const std::vector<BodyLabel>& now, float margin, float pixelRatio,
                                          int deviceWidth, int deviceHeight)
{
    const auto rectOf = [&](const BodyLabel& l) {
        return LabelDeviceRect(l, margin, pixelRatio, deviceWidth, deviceHeight);
    };
    const auto contains = [](const std::vector<BodyLabel>& labels, const BodyLabel& l) {
        return std::find(labels.begin(), labels.end(), l) != labels.end();
    };
    std::vector<ScreenRect> regions = std::move(changed);
    for (const BodyLabel& l : before) {
        if (!contains(now, l))
            regions.push_back(rectOf(l));
    }
    std::vector<bool> taken(now.size(), false);
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!contains(before, now[i])) {
            regions.push_back(rectOf(now[i]));
            taken[i] = true;
        }
    }
    // A label left as it was is painted again when anything under it is
    // drawn again, and then whole, which may reach another such label; and
    // merging may widen a region over one more.
    std::erase_if(regions, [](const ScreenRect& r) { return r.empty(); });
    for (bool grew = true; grew;) {
        regions = MergeRects(std::move(regions));
        grew = false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (taken[i])
                continue;
            const ScreenRect r = rectOf(now[i]);
            if (std::any_of(regions.begin(), regions.end(), [&](const ScreenRect& g) { return g.intersects(r); })) {
                regions.push_back(r);
                taken[i] = true;
                grew = true;
            }
        }
    }
    return regions;
}

} // namespace scene
