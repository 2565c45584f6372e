#pragma once
// What a drawn frame depends on: the view (camera, projection, viewport) and
// every node's placement and look. Two records tell where the later frame can
// differ from the earlier one, so that a viewer whose framebuffer keeps its
// pixels redraws only there. While the model plays, only the planets move,
// and the Moon with its path when it is shown; everything else (grid,
// orbits, axes) stays exactly as it was drawn. Shown small bodies move all
// over the view at once: a frame in which they moved is drawn whole.

#include "SceneNodes.h"

#include <glm/mat4x4.hpp>

#include <optional>
#include <string>
#include <vector>

namespace scene {

// A rectangle of the framebuffer in device pixels, counted as OpenGL counts
// window coordinates: x0, y0 from the bottom-left corner, x1, y1 exclusive.
struct ScreenRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool intersects(const ScreenRect& o) const
    {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class FrameRecord {
public:
    // Records the frame that the tree under objectRoot gives through the
    // camera, for the viewer's logical and device sizes.
    static FrameRecord Take(const SceneNode& objectRoot, const TGLCamera& camera, int logicalWidth,
                            int logicalHeight, int deviceWidth, int deviceHeight);

    // The rectangles outside which `next` draws every pixel exactly as this
    // frame did; empty when nothing changed. No answer (nullopt) when the
    // whole frame must be drawn again: the view changed, or anything other
    // than a sphere or a polyline without axes (or a holder that draws
    // nothing) changed, or a changed sphere or polyline reaches behind the
    // near plane, or a changed polyline has fewer than two nodes.
    std::optional<std::vector<ScreenRect>> ChangedRegions(const FrameRecord& next) const;

    // Where the node can draw in this frame, if that is known: so far only
    // for spheres without axes.
    std::optional<ScreenRect> RectOf(const SceneNode& node) const;

private:
    struct NodeRecord {
        const SceneNode* node = nullptr;
        std::string look;        // every field the renderer reads, but the placement
        glm::mat4 placement{1};  // node frame -> scene
        bool drawn = false;      // the node and all its ancestors are visible
        bool local = false;      // a change of it shows only inside its own rectangle
        std::optional<ScreenRect> rect; // where it can draw; nullopt when that is unknown
    };

    std::string m_view; // camera matrices, viewport and axis length
    std::vector<NodeRecord> m_nodes;
};

// Fewer, larger rectangles covering the same ones: two are merged when their
// union costs little more area than both, so each pass over the scene pays off.
std::vector<ScreenRect> MergeRects(std::vector<ScreenRect> rects);

} // namespace scene
