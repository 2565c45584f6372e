#include "PointPicking.h"

#include "Projection.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstddef>

namespace scene {

namespace {

// Points within this many logical pixels of the nearest share its place.
constexpr float kSamePlace = 1.0f;

} // namespace

PointPick PickPointAt(const std::vector<float>& xyz, const glm::mat4& toScene, const TGLCamera& camera, int width,
                      int height, float x, float y, float radius)
{
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    const glm::mat4 toClip = FrustumMatrix(PerspectiveFrustum(camera, w, h)) * ViewMatrix(camera) * toScene;

    struct Candidate {
        int index;
        float depth;
        float offset;
    };
    std::vector<Candidate> near;
    const std::size_t count = xyz.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec4 clip = toClip * glm::vec4(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 1.0f);
        if (!(clip.w > 0.0f) || clip.z < -clip.w || clip.z > clip.w || clip.x < -clip.w || clip.x > clip.w ||
            clip.y < -clip.w || clip.y > clip.w)
            continue;
        const glm::vec2 onView((clip.x / clip.w + 1.0f) * 0.5f * float(w), (1.0f - clip.y / clip.w) * 0.5f * float(h));
        const float offset = glm::distance(onView, glm::vec2(x, y));
        if (offset <= radius)
            near.push_back({int(i), clip.w, offset});
    }
    if (near.empty())
        return {};
    float nearest = near.front().offset;
    for (const Candidate& c : near)
        nearest = std::min(nearest, c.offset);
    const Candidate* best = nullptr;
    for (const Candidate& c : near) {
        if (c.offset <= nearest + kSamePlace && (!best || c.depth < best->depth))
            best = &c;
    }
    return {best->index, best->depth, best->offset};
}

bool PointWinsOver(const std::vector<PickHit>& hits, float depth)
{
    return std::none_of(hits.begin(), hits.end(), [depth](const PickHit& hit) {
        return hit.node && hit.node->kind() == NodeKind::Sphere && hit.depth < depth;
    });
}

} // namespace scene
