#pragma once
// Where the bodies' names go on the view: which labels are drawn and where,
// from the scene, the camera and the viewer's size. Logical pixels from the
// view's top-left corner, y downward, as the text is painted; device pixels
// from the bottom-left corner only where the framebuffer is meant.

#include "FrameRecord.h"
#include "SceneNodes.h"

#include <glm/vec2.hpp>

#include <vector>

namespace scene {

// A body that may be named.
struct LabelSubject {
    // The body's sphere, or a holder at a small body's place, named as a
    // point with no disc after every sphere; it and its ancestors must be Visible.
    const SceneNode* sphere = nullptr;
    glm::vec2 size{0.0f};            // the label's box (text and its backing), logical pixels
};

// A label to draw: a box beside its body's disc, or at the end of a short
// leader line from the disc where the disc's corners have no room.
struct BodyLabel {
    int body = 0;               // index of its subject (0 the Sun)
    glm::vec2 anchor{0.0f};     // top-left corner of the label's box (text and backing), logical pixels
    glm::vec2 size{0.0f};       // the label's box, logical pixels
    glm::vec2 leaderFrom{0.0f}; // the leader's end by the disc, logical pixels; equal to leaderTo: no leader
    glm::vec2 leaderTo{0.0f};   // its end on the box's edge
    bool hasLeader() const { return leaderFrom != leaderTo; }
    friend bool operator==(const BodyLabel&, const BodyLabel&) = default;
};

// Logical pixels between a body's disc and the corner of its label's box.
inline constexpr float kLabelGap = 2.0f;

// The labels to draw for a viewer of width x height logical pixels, in the
// order of their subjects; subject 0 is the Sun. None for a body whose
// centre lies behind the camera or outside the depth the view draws, for a
// hidden body (its sphere or an ancestor not Visible), for a planet whose
// centre falls inside the Sun's disc on the view, nor for a box wholly
// outside the view.
//
// Labels are placed one by one, the planets nearest to the camera first and
// the Sun last, its name yielding to theirs; each takes the first free
// place of: the upper right, lower right, upper left and lower left corners
// of its disc, then (for a body inside the view) the ends of leader lines
// of one to four box heights from the disc, in sixteen directions, the
// diagonals first. A place is free when its box lies wholly inside the
// view and covers no label or leader, its leader crosses no label, and,
// where some place allows, its box covers no other body's disc. Where none
// is free, as when far too many bodies crowd a small view, the label takes
// its first corner inside the view (or its upper right one) when that
// covers no label or leader, and is dropped otherwise: the nearer body keeps
// its name. A planet left without a name then tries once more ahead of the
// others, which is kept where it names more planets. Points (subjects that
// are no sphere) come after the Sun, nearest first, and take what room the
// spheres' names leave: they change no sphere's name or place.
std::vector<BodyLabel> PlaceBodyLabels(const std::vector<LabelSubject>& subjects, const TGLCamera& camera,
                                       int width, int height);

// The framebuffer pixels painting the label may touch: its box and its
// leader, widened by margin logical pixels, in device pixels (pixelRatio per logical pixel),
// rounded outward and cut to the framebuffer of deviceWidth x deviceHeight.
ScreenRect LabelDeviceRect(const BodyLabel& label, float margin, float pixelRatio, int deviceWidth,
                           int deviceHeight);

// The regions a frame drawn over the last one must draw again when labels
// are painted over the scene: the scene's changed regions, where every label
// that moved, came or went was and is, and the whole of every label reaching
// into any of them, since a label is painted whole or not at all. Outside
// them every pixel holds the same scene under the same labels as before,
// and a label of `now` reaching into them lies wholly inside them: paint
// those labels, and only those, over a frame drawn in these regions.
std::vector<ScreenRect> RegionsWithLabels(std::vector<ScreenRect> changed, const std::vector<BodyLabel>& before,
                                          const std::vector<BodyLabel>& now, float margin, float pixelRatio,
                                          int deviceWidth, int deviceHeight);

} // namespace scene
