#include "PointPicking.h"

#include "Projection.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstddef>

namespace scene {

namespace {

// Points within this many logical pixels of the nearest share its place.
constexpr float kSamePlace = 1.0f;

glm::mat4 toClipOf(const TGLCamera& camera, int w, int h, const glm::mat4& toScene)
{
    return FrustumMatrix(PerspectiveFrustum(camera, w, h)) * ViewMatrix(camera) * toScene;
}

// Whether the camera draws the point: in front of it, within its depth and
// inside the view.
bool drawn(const glm::vec4& clip)
{
    return clip.w > 0.0f && clip.z >= -clip.w && clip.z <= clip.w && clip.x >= -clip.w && clip.x <= clip.w &&
           clip.y >= -clip.w && clip.y <= clip.w;
}

} // namespace

PointPick PickPointAt(const std::vector<float>& xyz, const glm::mat4& toScene, const TGLCamera& camera, int width,
                      int height, float x, float y, float radius)
{
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    const glm::mat4 toClip = toClipOf(camera, w, h, toScene);

    struct Candidate {
        int index;
        float depth;
        float offset;
    };
    std::vector<Candidate> near;
    const std::size_t count = xyz.size() / 3;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec4 clip = toClip * glm::vec4(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 1.0f);
        if (!drawn(clip))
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

std::vector<int> FirstPointsInView(const std::vector<float>& xyz, const std::vector<int>& order,
                                   const glm::mat4& toScene, const TGLCamera& camera, int width, int height,
                                   std::size_t count)
{
    const glm::mat4 toClip = toClipOf(camera, std::max(width, 1), std::max(height, 1), toScene);
    std::vector<int> found;
    for (const int i : order) {
        if (found.size() >= count)
            break;
        const std::size_t at = 3 * std::size_t(i);
        if (i < 0 || at + 3 > xyz.size())
            continue;
        if (drawn(toClip * glm::vec4(xyz[at], xyz[at + 1], xyz[at + 2], 1.0f)))
            found.push_back(i);
    }
    return found;
}

} // namespace scene
