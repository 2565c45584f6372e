#include "Picking.h"

#include "Geometry.h"
#include "Projection.h"
#include "Transform.h"

#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace scene {
namespace {

constexpr float kNoHit = std::numeric_limits<float>::infinity();

// Which of the six clip planes a clip-space point lies outside of.
unsigned outcode(const glm::vec4& p)
{
    return (p.x < -p.w ? 1u : 0u) | (p.x > p.w ? 2u : 0u) | (p.y < -p.w ? 4u : 0u) | (p.y > p.w ? 8u : 0u) |
           (p.z < -p.w ? 16u : 0u) | (p.z > p.w ? 32u : 0u);
}

// Signed distance-like value of p from clip plane i; inside when >= 0.
float planeValue(const glm::vec4& p, int i)
{
    switch (i) {
    case 0: return p.w + p.x;
    case 1: return p.w - p.x;
    case 2: return p.w + p.y;
    case 3: return p.w - p.y;
    case 4: return p.w + p.z;
    default: return p.w - p.z;
    }
}

// The nearest depth (clip w, which is the eye depth) of the part of segment ab
// inside the volume, or kNoHit. Points are in clip space.
float segmentDepth(const glm::vec4& a, const glm::vec4& b, unsigned codeA, unsigned codeB)
{
    if (codeA & codeB)
        return kNoHit;
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int i = 0; i < 6; ++i) {
        const float da = planeValue(a, i);
        const float db = planeValue(b, i);
        if (da < 0.0f && db < 0.0f)
            return kNoHit;
        if (da < 0.0f)
            t0 = std::max(t0, da / (da - db));
        else if (db < 0.0f)
            t1 = std::min(t1, da / (da - db));
        if (t0 > t1)
            return kNoHit;
    }
    // w is linear along the segment, so the nearest point is an end of the clipped part.
    const float w0 = a.w + t0 * (b.w - a.w);
    const float w1 = a.w + t1 * (b.w - a.w);
    return std::min(w0, w1);
}

// The nearest depth of the part of triangle abc inside the volume, or kNoHit:
// the triangle is clipped against each plane in turn (Sutherland-Hodgman in
// homogeneous coordinates), and since depth is linear over the flat clipped
// polygon its minimum lies at one of the polygon's corners.
float triangleDepth(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, unsigned codeA, unsigned codeB,
                    unsigned codeC)
{
    if (codeA & codeB & codeC)
        return kNoHit;
    if ((codeA | codeB | codeC) == 0)
        return std::min({a.w, b.w, c.w});

    // Each plane adds at most one corner: 3 + 6.
    std::array<glm::vec4, 9> polygon{a, b, c};
    std::array<glm::vec4, 9> next;
    int count = 3;
    for (int i = 0; i < 6 && count > 0; ++i) {
        int kept = 0;
        for (int k = 0; k < count; ++k) {
            const glm::vec4& p = polygon[k];
            const glm::vec4& q = polygon[(k + 1) % count];
            const float dp = planeValue(p, i);
            const float dq = planeValue(q, i);
            if (dp >= 0.0f)
                next[kept++] = p;
            if ((dp >= 0.0f) != (dq >= 0.0f))
                next[kept++] = p + (q - p) * (dp / (dp - dq));
        }
        polygon = next;
        count = kept;
    }
    float depth = kNoHit;
    for (int k = 0; k < count; ++k)
        depth = std::min(depth, polygon[k].w);
    return depth;
}

// The six planes of the pick volume in some frame, from that frame's
// transform into clip space: a point p is inside when plane . (p, 1) >= 0 for
// all six.
using Planes = std::array<glm::vec4, 6>;

Planes clipPlanes(const glm::mat4& toClip)
{
    const glm::mat4 rows = glm::transpose(toClip);
    Planes planes;
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = rows[3] + rows[i];
        planes[2 * i + 1] = rows[3] - rows[i];
    }
    return planes;
}

// Whether the box lo ... hi lies wholly outside one of the planes, so that
// nothing in it can meet the volume.
bool boxOutside(const Planes& planes, const glm::vec3& lo, const glm::vec3& hi)
{
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const glm::vec3 half = (hi - lo) * 0.5f;
    for (const glm::vec4& plane : planes) {
        const glm::vec3 n(plane);
        if (glm::dot(n, centre) + glm::dot(glm::abs(n), half) + plane.w < 0.0f)
            return true;
    }
    return false;
}

// Points of a strip per bounding-box test: the thin pick volume misses most
// boxes, which spares transforming their points.
constexpr std::size_t kChunk = 16;

// Walks the tree once, keeping the nearest depth of every node it meets.
class Picker {
public:
    Picker(const glm::mat4& pickVolume, float axisLength) : m_volume(pickVolume), m_axisLength(axisLength) {}

    void visit(SceneNode& node, const glm::mat4& parentToScene)
    {
        if (!node.Visible)
            return;
        const glm::mat4 toScene = parentToScene * LocalMatrix(node);
        m_toClip = m_volume * toScene;
        m_planes = clipPlanes(m_toClip);

        float depth = kNoHit;
        if (node.ShowAxes)
            depth = std::min(depth, axesDepth());
        switch (node.kind()) {
        case NodeKind::Sphere:
            depth = std::min(depth, sphereDepth(static_cast<const TSphere&>(node)));
            break;
        case NodeKind::Lines:
            depth = std::min(depth, linesDepth(static_cast<const TLines&>(node)));
            break;
        case NodeKind::XYZGrid:
            for (const Strip& strip : GridStrips(static_cast<const TXYZGrid&>(node)))
                depth = std::min(depth, stripDepth(strip, [](const glm::vec3& p) { return p; }));
            break;
        case NodeKind::Points:
            break; // a few pixels each, not surfaces a click lands on
        case NodeKind::DummyCube:
        case NodeKind::LightSource:
        case NodeKind::Camera:
            break; // they draw nothing
        }
        if (depth != kNoHit)
            m_hits.push_back({&node, depth});

        for (const auto& child : node.children())
            visit(*child, toScene);
    }

    std::vector<PickHit> takeHits() { return std::move(m_hits); }

private:
    float axesDepth() const
    {
        float depth = kNoHit;
        for (const AxisSegment& s : AxisSegments(m_axisLength)) {
            const glm::vec4 a = m_toClip * glm::vec4(s.from, 1.0f);
            const glm::vec4 b = m_toClip * glm::vec4(s.to, 1.0f);
            depth = std::min(depth, segmentDepth(a, b, outcode(a), outcode(b)));
        }
        return depth;
    }

    // Every facet counts, those turned away from the camera too: the drawn
    // picture culls them, but along any line through a closed sphere the front
    // facet comes before the back one, so the nearest depth is the same. Only
    // where the near plane cuts a sphere open does its far side, seen from
    // within, decide.
    float sphereDepth(const TSphere& sphere)
    {
        // The facets lie inside the cube around the sphere; most spheres end here.
        const float r = std::abs(sphere.Radius);
        if (boxOutside(m_planes, glm::vec3(-r), glm::vec3(r)))
            return kNoHit;

        const glm::mat4 unitToClip = glm::scale(m_toClip, glm::vec3(sphere.Radius));
        float depth = kNoHit;
        for (const Strip& strip : UnitSphereStrips(sphere)) {
            toClipSpace(strip.begin(), strip.end(), unitToClip, [](const glm::vec3& p) { return p; });
            for (std::size_t i = 2; i < m_clip.size(); ++i) {
                depth = std::min(depth, triangleDepth(m_clip[i - 2], m_clip[i - 1], m_clip[i], m_codes[i - 2],
                                                      m_codes[i - 1], m_codes[i]));
            }
        }
        return depth;
    }

    float linesDepth(const TLines& lines)
    {
        // One node or none draws nothing.
        if (lines.Nodes.size() < 2)
            return kNoHit;
        return stripDepth(lines.Nodes, [](const TLinesNode& n) { return n.Position; });
    }

    // An open line strip through the points of a container: consecutive points
    // joined, the last not to the first. positionOf gives a point's position.
    template <class Points, class PositionOf>
    float stripDepth(const Points& points, PositionOf positionOf)
    {
        float depth = kNoHit;
        // Chunks share their end points, so every segment lies in one of them.
        for (std::size_t first = 0; first + 1 < points.size(); first += kChunk) {
            const std::size_t end = std::min(first + kChunk + 1, points.size());
            glm::vec3 lo = positionOf(points[first]);
            glm::vec3 hi = lo;
            for (std::size_t i = first + 1; i < end; ++i) {
                lo = glm::min(lo, positionOf(points[i]));
                hi = glm::max(hi, positionOf(points[i]));
            }
            if (boxOutside(m_planes, lo, hi))
                continue;
            toClipSpace(points.begin() + first, points.begin() + end, m_toClip, positionOf);
            for (std::size_t i = 1; i < m_clip.size(); ++i)
                depth = std::min(depth, segmentDepth(m_clip[i - 1], m_clip[i], m_codes[i - 1], m_codes[i]));
        }
        return depth;
    }

    template <class Iterator, class PositionOf>
    void toClipSpace(Iterator begin, Iterator end, const glm::mat4& toClip, PositionOf positionOf)
    {
        m_clip.clear();
        m_codes.clear();
        for (Iterator it = begin; it != end; ++it) {
            m_clip.push_back(toClip * glm::vec4(positionOf(*it), 1.0f));
            m_codes.push_back(outcode(m_clip.back()));
        }
    }

    glm::mat4 m_volume;            // scene -> pick clip space
    float m_axisLength;            // length of each axis segment
    glm::mat4 m_toClip{1.0f};      // the current node's frame -> pick clip space
    Planes m_planes{};             // the volume's planes in the current node's frame
    std::vector<PickHit> m_hits;
    std::vector<glm::vec4> m_clip; // scratch: points in clip space
    std::vector<unsigned> m_codes; // scratch: their outcodes
};

// The transform from scene coordinates into the clip space of the pick volume,
// where a point is inside when -w <= x, y, z <= w; false when the pick square
// lies wholly outside the viewer, or when the camera has no line of sight (it
// stands on its target, or looks along its Up) and so shows nothing.
bool pickVolume(const TGLCamera& camera, int width, int height, float x, float y, glm::mat4& volume)
{
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    // The square in OpenGL window coordinates, whose rows count from the
    // bottom edge, cut to the viewport: the frustum's side planes are its edges.
    const float yUp = float(h) - y;
    const glm::vec2 lo(std::max(x - 1.0f, 0.0f), std::max(yUp - 1.0f, 0.0f));
    const glm::vec2 hi(std::min(x + 1.0f, float(w)), std::min(yUp + 1.0f, float(h)));
    if (!(lo.x < hi.x && lo.y < hi.y))
        return false;
    const glm::mat4 pick = glm::pickMatrix((lo + hi) * 0.5f, hi - lo, glm::ivec4(0, 0, w, h));
    volume = pick * FrustumMatrix(PerspectiveFrustum(camera, w, h)) * ViewMatrix(camera);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(volume[c][r]))
                return false;
        }
    }
    return true;
}

} // namespace

std::vector<PickHit> PickHitsAt(const SceneNode& objectRoot, const TGLCamera& camera, int width, int height,
                                float x, float y)
{
    glm::mat4 volume;
    if (!pickVolume(camera, width, height, x, y, volume))
        return {};
    Picker picker(volume, camera.DepthOfView);
    const glm::mat4 rootToScene = SceneMatrix(objectRoot);
    for (const auto& child : objectRoot.children())
        picker.visit(*child, rootToScene);
    std::vector<PickHit> hits = picker.takeHits();
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PickHit& a, const PickHit& b) { return a.depth < b.depth; });
    return hits;
}

SceneNode* PickObjectAt(const SceneNode& objectRoot, const TGLCamera& camera, int width, int height, float x,
                        float y)
{
    const std::vector<PickHit> hits = PickHitsAt(objectRoot, camera, width, height, x, y);
    return hits.empty() ? nullptr : hits.front().node;
}

} // namespace scene
