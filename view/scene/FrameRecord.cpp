#include "FrameRecord.h"

#include "Projection.h"
#include "Transform.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace scene {
namespace {

// Field by field, never whole structs: padding bytes would make equal
// records differ.
void put(std::string& s, float v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); }
void put(std::string& s, int v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); }
void put(std::string& s, unsigned v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); }
void put(std::string& s, bool v) { s.push_back(v ? '\1' : '\0'); }
void put(std::string& s, const glm::vec3& v)
{
    for (int i = 0; i < 3; ++i)
        put(s, v[i]);
}
void put(std::string& s, const glm::vec4& v)
{
    for (int i = 0; i < 4; ++i)
        put(s, v[i]);
}
void put(std::string& s, const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        put(s, m[c]);
}

void put(std::string& s, const TFaceProperties& f)
{
    put(s, f.Ambient);
    put(s, f.Diffuse);
    put(s, f.Specular);
    put(s, f.Emission);
    put(s, f.Shininess);
}

void put(std::string& s, const TMaterial& m)
{
    put(s, m.FrontProperties);
    put(s, m.BackProperties);
    put(s, int(m.BlendingMode));
    put(s, int(m.FaceCulling));
}

void put(std::string& s, const TXYZGridScale& g)
{
    put(s, g.Min);
    put(s, g.Max);
    put(s, g.Origin);
    put(s, g.Step);
}

// Everything of a node that drawing reads, apart from its frame.
std::string lookOf(const SceneNode& node)
{
    std::string s;
    put(s, int(node.kind()));
    put(s, node.Visible);
    put(s, node.ShowAxes);
    put(s, int(node.ObjectsSorting));
    switch (node.kind()) {
    case NodeKind::DummyCube: {
        const auto& d = static_cast<const TDummyCube&>(node);
        put(s, d.Material);
        put(s, d.CubeSize);
        put(s, d.VisibleAtRunTime);
        break;
    }
    case NodeKind::Sphere: {
        const auto& sp = static_cast<const TSphere&>(node);
        put(s, sp.Material);
        put(s, sp.Radius);
        for (int v : {sp.Slices, sp.Stacks, sp.Top, sp.Bottom, sp.Start, sp.Stop, int(sp.TopCap), int(sp.BottomCap)})
            put(s, v);
        break;
    }
    case NodeKind::Lines: {
        const auto& l = static_cast<const TLines&>(node);
        put(s, l.Material);
        put(s, unsigned(l.Nodes.size()));
        for (const TLinesNode& n : l.Nodes) {
            put(s, n.Position);
            put(s, n.Color);
        }
        put(s, l.LineColor);
        put(s, l.LineWidth);
        put(s, unsigned(l.LinePattern));
        put(s, l.AntiAliased);
        put(s, l.NodeColor);
        put(s, int(l.NodesAspect));
        put(s, l.NodeSize);
        put(s, l.Division);
        put(s, int(l.SplineMode));
        put(s, l.Options);
        break;
    }
    case NodeKind::XYZGrid: {
        const auto& g = static_cast<const TXYZGrid&>(node);
        put(s, g.Material);
        put(s, g.LineColor);
        put(s, g.LineWidth);
        put(s, g.AntiAliased);
        put(s, g.XSamplingScale);
        put(s, g.YSamplingScale);
        put(s, g.ZSamplingScale);
        put(s, g.Parts);
        put(s, int(g.LinesStyle));
        break;
    }
    case NodeKind::LightSource: {
        const auto& l = static_cast<const TGLLightSource&>(node);
        put(s, l.Shining);
        put(s, int(l.LightStyle));
        put(s, l.Ambient);
        put(s, l.Diffuse);
        put(s, l.Specular);
        for (float v : {l.ConstAttenuation, l.LinearAttenuation, l.QuadraticAttenuation, l.SpotCutOff, l.SpotExponent})
            put(s, v);
        put(s, l.SpotDirection);
        break;
    }
    case NodeKind::Points: {
        // Thousands of points: their data only while they are to be drawn,
        // and then every byte, so that no moved point is ever left stale.
        const auto& p = static_cast<const TPoints&>(node);
        put(s, p.Material);
        put(s, p.PointSize);
        put(s, unsigned(p.Count()));
        if (p.Visible) {
            s.append(reinterpret_cast<const char*>(p.Positions.data()), p.Count() * 3 * sizeof(float));
            s.append(reinterpret_cast<const char*>(p.Colors.data()), p.Count() * 3);
        }
        break;
    }
    case NodeKind::Camera:
        break;
    }
    return s;
}

// A sphere without axes draws inside its own bounding cube, a polyline
// without axes inside the box of its nodes widened by its line's width, and
// a holder whose outline is never drawn draws nothing at all. Whatever else
// changes can touch pixels anywhere.
bool drawsOnlyLocally(const SceneNode& node)
{
    if (node.ShowAxes)
        return false;
    if (node.kind() == NodeKind::Sphere || node.kind() == NodeKind::Lines)
        return true;
    if (node.kind() == NodeKind::DummyCube)
        return !static_cast<const TDummyCube&>(node).VisibleAtRunTime;
    return false;
}

// The device pixels the box with these corners (scene coordinates) covers,
// `margin` pixels wider on every side than the projection says; none when
// the whole box lies on the camera's side of the near plane, which clips all
// of it; nullopt when only some corners do, where the projection says
// nothing useful.
std::optional<ScreenRect> boxRect(const std::array<glm::vec3, 8>& corners, const glm::mat4& toClip, int deviceWidth,
                                  int deviceHeight, int margin)
{
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = -x0, y1 = -x0;
    std::array<glm::vec4, 8> clips;
    for (std::size_t corner = 0; corner < 8; ++corner)
        clips[corner] = toClip * glm::vec4(corners[corner], 1.0f);
    if (std::all_of(clips.begin(), clips.end(), [](const glm::vec4& clip) {
            return std::isfinite(clip.z) && std::isfinite(clip.w) && clip.z < -clip.w;
        }))
        return ScreenRect{};
    for (const glm::vec4& clip : clips) {
        if (!(clip.w > 0.0f) || !(clip.z >= -clip.w) || !std::isfinite(clip.x) || !std::isfinite(clip.y))
            return std::nullopt;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * float(deviceWidth);
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * float(deviceHeight);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    const auto clampTo = [](float v, int hi) { return int(std::clamp(v, 0.0f, float(hi))); };
    const float m = float(margin);
    return ScreenRect{clampTo(std::floor(x0) - m, deviceWidth), clampTo(std::floor(y0) - m, deviceHeight),
                      clampTo(std::ceil(x1) + m, deviceWidth), clampTo(std::ceil(y1) + m, deviceHeight)};
}

// The device pixels the sphere's bounding cube covers, two pixels wider on
// every side than the projection says; none when the whole cube lies on the
// camera's side of the near plane, which clips all of it (a planet that has
// drifted behind the camera); nullopt when only some corners do, where the
// projection says nothing useful.
std::optional<ScreenRect> sphereRect(const TSphere& sphere, const glm::mat4& placement, const glm::mat4& toClip,
                                     int deviceWidth, int deviceHeight)
{
    const float scale = std::max({glm::length(glm::vec3(placement[0])), glm::length(glm::vec3(placement[1])),
                                  glm::length(glm::vec3(placement[2]))});
    const float r = std::fabs(sphere.Radius) * scale;
    const glm::vec3 c(placement[3]);
    std::array<glm::vec3, 8> corners;
    for (int corner = 0; corner < 8; ++corner)
        corners[std::size_t(corner)] = c + r * glm::vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
    return boxRect(corners, toClip, deviceWidth, deviceHeight, 2);
}

// The device pixels a polyline can touch: the box of its nodes, widened by
// its line's width in device pixels and two more for smoothing and
// rounding. Under two nodes it draws nothing, and where it will draw once it
// has them is not known here: a change of such a polyline asks for the
// whole frame.
std::optional<ScreenRect> linesRect(const TLines& lines, const glm::mat4& placement, const glm::mat4& toClip,
                                    int deviceWidth, int deviceHeight, float pixelRatio)
{
    if (lines.Nodes.size() < 2)
        return std::nullopt;
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (const TLinesNode& n : lines.Nodes) {
        lo = glm::min(lo, n.Position);
        hi = glm::max(hi, n.Position);
    }
    std::array<glm::vec3, 8> corners;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        corners[std::size_t(corner)] = glm::vec3(placement * glm::vec4(p, 1.0f));
    }
    const float width = std::fabs(lines.LineWidth) * pixelRatio;
    if (!std::isfinite(width) || width > 64.0f)
        return std::nullopt;
    return boxRect(corners, toClip, deviceWidth, deviceHeight, int(std::ceil(width)) + 2);
}

ScreenRect unite(const ScreenRect& a, const ScreenRect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

} // namespace

FrameRecord FrameRecord::Take(const SceneNode& objectRoot, const TGLCamera& camera, int logicalWidth,
                              int logicalHeight, int deviceWidth, int deviceHeight)
{
    const int dw = std::max(deviceWidth, 1);
    const int dh = std::max(deviceHeight, 1);
    const glm::mat4 toClip =
        FrustumMatrix(PerspectiveFrustum(camera, logicalWidth, logicalHeight)) * ViewMatrix(camera);
    const float pixelRatio = float(dw) / float(std::max(logicalWidth, 1));

    FrameRecord record;
    put(record.m_view, toClip);
    put(record.m_view, dw);
    put(record.m_view, dh);
    put(record.m_view, std::max(logicalWidth, 1));
    put(record.m_view, camera.DepthOfView); // the axes' length

    auto visit = [&](auto&& self, const SceneNode& node, const glm::mat4& parentToScene, bool parentDrawn) -> void {
        NodeRecord r;
        r.node = &node;
        r.look = lookOf(node);
        r.placement = parentToScene * LocalMatrix(node);
        r.drawn = parentDrawn && node.Visible;
        r.local = drawsOnlyLocally(node);
        if (node.kind() == NodeKind::Sphere)
            r.rect = sphereRect(static_cast<const TSphere&>(node), r.placement, toClip, dw, dh);
        else if (node.kind() == NodeKind::Lines)
            r.rect = linesRect(static_cast<const TLines&>(node), r.placement, toClip, dw, dh, pixelRatio);
        else if (r.local)
            r.rect = ScreenRect{}; // draws nothing of its own
        const glm::mat4 placement = r.placement;
        const bool drawn = r.drawn;
        record.m_nodes.push_back(std::move(r));
        for (const auto& child : node.children())
            self(self, *child, placement, drawn);
    };
    const glm::mat4 rootToScene = SceneMatrix(objectRoot);
    for (const auto& child : objectRoot.children())
        visit(visit, *child, rootToScene, true);
    return record;
}

std::optional<std::vector<ScreenRect>> FrameRecord::ChangedRegions(const FrameRecord& next) const
{
    if (m_view != next.m_view || m_nodes.size() != next.m_nodes.size())
        return std::nullopt;
    std::vector<ScreenRect> rects;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const NodeRecord& a = m_nodes[i];
        const NodeRecord& b = next.m_nodes[i];
        if (a.node != b.node)
            return std::nullopt;
        if (a.look == b.look && a.placement == b.placement && a.drawn == b.drawn)
            continue;
        // Lights shine on everything, drawn or not.
        if (!a.drawn && !b.drawn && a.node->kind() != NodeKind::LightSource)
            continue;
        if (!a.local || !b.local)
            return std::nullopt;
        for (const NodeRecord* r : {&a, &b}) {
            if (!r->drawn)
                continue;
            if (!r->rect)
                return std::nullopt;
            if (!r->rect->empty())
                rects.push_back(*r->rect);
        }
    }
    return MergeRects(std::move(rects));
}

std::optional<ScreenRect> FrameRecord::RectOf(const SceneNode& node) const
{
    for (const NodeRecord& r : m_nodes) {
        if (r.node == &node)
            return r.local && node.kind() == NodeKind::Sphere ? r.rect : std::nullopt;
    }
    return std::nullopt;
}

std::vector<ScreenRect> MergeRects(std::vector<ScreenRect> rects)
{
    // A merge may add up to a quarter of the two areas plus a small margin:
    // each rectangle costs a pass over the whole scene's vertices.
    constexpr long long kSlack = 64 * 64;
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const ScreenRect u = unite(rects[i], rects[j]);
                const long long both = rects[i].area() + rects[j].area();
                if (u.area() <= both + both / 4 + kSlack) {
                    rects[i] = u;
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
            }
        }
    }
    return rects;
}

} // namespace scene
