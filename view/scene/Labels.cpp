#include "Labels.h"

#include "Projection.h"
#include "Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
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
    bool point = false;     // a point named after the spheres, which no sphere's name keeps clear of
};

Disc discOf(const SceneNode& node, const glm::mat4& view, const glm::mat4& projection, int width, int height)
{
    const glm::mat4 placement = SceneMatrix(node);
    const float scale = std::max({glm::length(glm::vec3(placement[0])), glm::length(glm::vec3(placement[1])),
                                  glm::length(glm::vec3(placement[2]))});
    const bool sphere = node.kind() == NodeKind::Sphere;
    const float r = sphere ? std::fabs(static_cast<const TSphere&>(node).Radius) * scale : 0.0f;
    const glm::vec4 eye = view * placement[3];
    const glm::vec4 clip = projection * eye;
    Disc d;
    d.point = !sphere;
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

// Leader lengths tried, in box heights: one, two, and so on up to this.
constexpr int kLeaderSteps = 4;

// Whether the segment from p to q passes through the inside of the box
// (Liang and Barsky's clipping); touching its edge is not crossing it.
bool crosses(const glm::vec2& p, const glm::vec2& q, const BodyLabel& box)
{
    if (p == q)
        return false;
    const glm::vec2 d = q - p;
    float t0 = 0.0f, t1 = 1.0f;
    const float lo[2] = {box.anchor.x, box.anchor.y};
    const float hi[2] = {box.anchor.x + box.size.x, box.anchor.y + box.size.y};
    // The point p + t d is inside an edge's half-plane where t den <= num:
    // an edge faced (den < 0) lets the segment in, one behind it out.
    for (int axis = 0; axis < 2; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float num = side == 0 ? p[axis] - lo[axis] : hi[axis] - p[axis];
            const float den = side == 0 ? -d[axis] : d[axis];
            if (den == 0.0f) {
                if (num <= 0.0f)
                    return false;
                continue;
            }
            const float t = num / den;
            if (den < 0.0f)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 < t1;
}

// Whether the box covers part of the disc.
bool covers(const BodyLabel& box, const Disc& d)
{
    const glm::vec2 nearest = glm::clamp(d.centre, box.anchor, box.anchor + box.size);
    // A disc under a pixel wide still shows as a pixel or two.
    const float r = std::max(d.radius, 1.5f);
    return glm::distance(nearest, d.centre) < r;
}

// A box of `size` whose edge touches point p from the side direction u
// points to: its corner there for a diagonal, the middle of its edge for a
// straight one.
glm::vec2 boxBeyond(const glm::vec2& p, const glm::vec2& u, const glm::vec2& size)
{
    const auto along = [](float u, float extent) {
        return u > 0.3f ? 0.0f : u < -0.3f ? -extent : -0.5f * extent;
    };
    return p + glm::vec2(along(u.x, size.x), along(u.y, size.y));
}

// The labels of the bodies in `order`, each given the first free place of
// those PlaceBodyLabels lists, in the order placed.
std::vector<BodyLabel> placeInOrder(const std::vector<int>& order, const std::vector<Disc>& discs,
                                    const std::vector<LabelSubject>& subjects, int w, int h)
{
    const auto insideView = [&](const glm::vec2& anchor, const glm::vec2& size) {
        return anchor.x >= 0.0f && anchor.y >= 0.0f && anchor.x + size.x <= float(w) && anchor.y + size.y <= float(h);
    };
    std::vector<BodyLabel> placed;
    const auto clearOfLabels = [&](const BodyLabel& c) {
        return std::none_of(placed.begin(), placed.end(), [&](const BodyLabel& p) {
            return overlap(c, p) || crosses(p.leaderFrom, p.leaderTo, c) || crosses(c.leaderFrom, c.leaderTo, p);
        });
    };
    const auto clearOfDiscs = [&](const BodyLabel& c) {
        for (std::size_t j = 0; j < discs.size(); ++j) {
            if (int(j) != c.body && discs[j].drawn && !discs[j].point && covers(c, discs[j]))
                return false;
        }
        return true;
    };
    std::vector<BodyLabel> places;
    for (const int i : order) {
        const Disc& d = discs[std::size_t(i)];
        const glm::vec2 size = subjects[std::size_t(i)].size;
        // Off the disc along its diagonals.
        const float off = d.radius * 0.7071f + kLabelGap;
        places = {{i, {d.centre.x + off, d.centre.y - off - size.y}, size},
                  {i, {d.centre.x + off, d.centre.y + off}, size},
                  {i, {d.centre.x - off - size.x, d.centre.y - off - size.y}, size},
                  {i, {d.centre.x - off - size.x, d.centre.y + off}, size}};
        const std::size_t cornerCount = places.size();
        // Farther out along a leader; not for a body beyond the view's
        // edge, whose leader would point at nothing.
        if (insideView(d.centre, glm::vec2(0.0f))) {
            // The diagonals first, as the corners go; then straight out,
            // then the eight directions between those.
            constexpr float s = 0.7071f, a = 0.9239f, b = 0.3827f;
            const glm::vec2 directions[] = {{s, -s}, {s, s},  {-s, -s}, {-s, s}, {1, 0},   {-1, 0}, {0, -1},  {0, 1},
                                            {a, -b}, {a, b},  {-a, -b}, {-a, b}, {b, -a},  {b, a},  {-b, -a}, {-b, a}};
            for (int step = 1; step <= kLeaderSteps; ++step) {
                for (const glm::vec2& u : directions) {
                    BodyLabel c{i, {}, size, d.centre + u * (d.radius + kLabelGap), {}};
                    c.leaderTo = c.leaderFrom + u * (float(step) * size.y);
                    c.anchor = boxBeyond(c.leaderTo, u, size);
                    if (insideView(c.anchor, c.size))
                        places.push_back(c);
                }
            }
        }
        // A place inside the view that leaves every other body's disc and
        // name in sight; failing that, one over another disc.
        std::optional<BodyLabel> label;
        for (const bool overDiscs : {false, true}) {
            for (std::size_t k = 0; k < places.size() && !label; ++k) {
                const BodyLabel& c = places[k];
                if ((k >= cornerCount || insideView(c.anchor, c.size)) && clearOfLabels(c) &&
                    (overDiscs || clearOfDiscs(c)))
                    label = c;
            }
        }
        // The last resort: the first corner inside the view, or the upper
        // right one partly beyond its edge, as long as it covers no other name.
        if (!label) {
            const auto inside = [&](const BodyLabel& c) { return insideView(c.anchor, c.size); };
            const auto corner = std::find_if(places.begin(), places.begin() + std::ptrdiff_t(cornerCount), inside);
            const BodyLabel c = corner != places.begin() + std::ptrdiff_t(cornerCount) ? *corner : places[0];
            const bool inSight = c.anchor.x < float(w) && c.anchor.y < float(h) && c.anchor.x + c.size.x > 0.0f &&
                                 c.anchor.y + c.size.y > 0.0f;
            if (inSight && clearOfLabels(c))
                label = c;
        }
        if (label)
            placed.push_back(*label);
    }
    return placed;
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

    std::vector<int> named;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Disc& d = discs[i];
        if (!d.drawn)
            continue;
        if (i != 0 && sun && glm::distance(d.centre, sun->centre) < sun->radius)
            continue;
        named.push_back(int(i));
    }
    // The planets nearest to the camera first, the Sun last; the body's
    // number breaks a tie, so the choice never depends on the order of a sort.
    std::sort(named.begin(), named.end(), [&](int a, int b) {
        const auto key = [&](int i) {
            const int tier = discs[std::size_t(i)].point ? 2 : i == 0 ? 1 : 0;
            return std::make_tuple(tier, discs[std::size_t(i)].distance, i);
        };
        return key(a) < key(b);
    });

    std::vector<BodyLabel> placed = placeInOrder(named, discs, subjects, w, h);
    // Where a planet lost its name to those before it, it tries again ahead
    // of them, which names more planets as often as not: the crowd of
    // inner planets around a small Sun takes the places nearest first.
    const auto planet = [&](int i) { return i != 0 && !discs[std::size_t(i)].point; };
    const auto planetsNamed = [&](const std::vector<BodyLabel>& labels) {
        return std::count_if(labels.begin(), labels.end(), [&](const BodyLabel& l) { return planet(l.body); });
    };
    std::vector<int> again;
    for (const int i : named) {
        if (planet(i) && std::none_of(placed.begin(), placed.end(), [&](const BodyLabel& l) { return l.body == i; }))
            again.push_back(i);
    }
    if (!again.empty()) {
        for (const int i : named) {
            if (std::find(again.begin(), again.end(), i) == again.end())
                again.push_back(i);
        }
        std::vector<BodyLabel> second = placeInOrder(again, discs, subjects, w, h);
        if (planetsNamed(second) > planetsNamed(placed))
            placed = std::move(second);
    }
    std::sort(placed.begin(), placed.end(), [](const BodyLabel& a, const BodyLabel& b) { return a.body < b.body; });
    return placed;
}

ScreenRect LabelDeviceRect(const BodyLabel& label, float margin, float pixelRatio, int deviceWidth,
                           int deviceHeight)
{
    glm::vec2 lo = label.anchor;
    glm::vec2 hi = label.anchor + label.size;
    if (label.hasLeader()) {
        lo = glm::min(lo, glm::min(label.leaderFrom, label.leaderTo));
        hi = glm::max(hi, glm::max(label.leaderFrom, label.leaderTo));
    }
    const float left = (lo.x - margin) * pixelRatio;
    const float right = (hi.x + margin) * pixelRatio;
    const float top = (lo.y - margin) * pixelRatio;
    const float bottom = (hi.y + margin) * pixelRatio;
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
