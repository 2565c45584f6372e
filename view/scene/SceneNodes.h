#pragma once
// The scene graph's node kinds: plain data, no OpenGL, no Qt.
//
// Coordinates are single precision, in scene units (1 unit = 1 AU); angles in
// degrees. Operations over the tree (drawing, picking, scene positions) are
// traversals that live outside these classes.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scene {

using Color = glm::vec4; // R, G, B, A in 0 ... 1

enum class NodeKind { DummyCube, Sphere, Lines, XYZGrid, LightSource, Camera, Points };

enum class TObjectsSorting { osInherited, osNone, osRenderFarthestFirst, osRenderBlendedLast };
enum class TBlendingMode { bmOpaque, bmTransparency, bmAdditive };
enum class TFaceCulling { fcBufferDefault, fcCull, fcNoCull };

// Lighting response of one side of a surface.
struct TFaceProperties {
    Color Ambient{0.2f, 0.2f, 0.2f, 1.0f};  // reflects ambient light
    Color Diffuse{0.8f, 0.8f, 0.8f, 1.0f};  // reflects light by the normal's cosine
    Color Specular{0.0f, 0.0f, 0.0f, 1.0f}; // highlight colour (unused here)
    Color Emission{0.0f, 0.0f, 0.0f, 1.0f}; // light of its own
    int Shininess = 0;                      // 0 ... 128
};

struct TMaterial {
    TFaceProperties FrontProperties;                          // applied to drawn faces
    TFaceProperties BackProperties;                           // back faces are culled, so never shown
    TBlendingMode BlendingMode = TBlendingMode::bmOpaque;     // opaque, alpha blend or additive
    TFaceCulling FaceCulling = TFaceCulling::fcBufferDefault; // not read: back faces are always culled,
                                                              // as fcBufferDefault says for this viewer
};

// A node of the tree: a frame given by Position, Direction (local Z) and Up
// (local Y) in its parent's frame; local X is Up x Direction.
class SceneNode {
public:
    explicit SceneNode(NodeKind kind, std::string name) : Name(std::move(name)), m_kind(kind) {}
    virtual ~SceneNode() = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    NodeKind kind() const { return m_kind; }
    SceneNode* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneNode>>& children() const { return m_children; }

    // Appends a child and returns it with its concrete type.
    template <class T>
    T* addChild(std::unique_ptr<T> child)
    {
        T* raw = child.get();
        child->m_parent = this;
        m_children.push_back(std::move(child));
        return raw;
    }

    std::string Name;                                               // the node's name (dc0, glo3, Lines6 ...)
    std::int32_t Tag = 0;                                           // free number; spheres carry 100 + body
    glm::vec3 Position{0.0f, 0.0f, 0.0f};                           // frame origin in the parent's frame
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};                          // local Z axis, unit length
    glm::vec3 Up{0.0f, 1.0f, 0.0f};                                 // local Y axis, unit length
    glm::vec3 Scale{1.0f, 1.0f, 1.0f};                              // scale of local X, Y, Z
    bool Visible = true;                                            // false hides the whole subtree
    bool ShowAxes = false;                                          // draw dashed axes at the origin
    TObjectsSorting ObjectsSorting = TObjectsSorting::osInherited;  // drawing order of the children

private:
    NodeKind m_kind;
    SceneNode* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneNode>> m_children;
};

// Any node that may draw; carries a material even if its kind ignores it.
class TGLSceneObject : public SceneNode {
public:
    using SceneNode::SceneNode;
    TMaterial Material;
};

// A holder: draws nothing at run time.
class TDummyCube : public TGLSceneObject {
public:
    explicit TDummyCube(std::string name) : TGLSceneObject(NodeKind::DummyCube, std::move(name)) {}
    float CubeSize = 1.0f;         // edge of the cube outline; no effect, the outline is not drawn
    bool VisibleAtRunTime = false; // not honoured when true: no holder here shows its outline
};

enum class TCapType { ctNone, ctFlat };

// A lit, smooth-shaded sphere around the node's origin, poles on local +-Y.
class TSphere : public TGLSceneObject {
public:
    explicit TSphere(std::string name) : TGLSceneObject(NodeKind::Sphere, std::move(name)) {}
    float Radius = 0.5f;              // scene units
    int Slices = 16;                  // columns around the local Y axis
    int Stacks = 16;                  // rows from Top to Bottom
    int Top = 90;                     // degrees of latitude, -90 ... 90
    int Bottom = -90;                 // degrees of latitude, -90 ... 90
    int Start = 0;                    // degrees of longitude, 0 ... 360
    int Stop = 360;                   // degrees of longitude, 0 ... 360
    // Caps are not drawn. A cap would close a sphere cut short (Top < 90 or
    // Bottom > -90); every sphere here is whole, so the Sun's ctFlat shows nothing.
    TCapType TopCap = TCapType::ctNone;
    TCapType BottomCap = TCapType::ctNone;
};

enum class TLineNodesAspect { lnaInvisible, lnaAxes };
enum class TLineSplineMode { lsmLines }; // straight segments, the only kind drawn

// Options of a polyline, as bit flags.
enum TLinesOption : unsigned { loUseNodeColorForLines = 1u << 0 };

// One vertex of a polyline: a point in the polyline's frame and its colour.
struct TLinesNode {
    glm::vec3 Position; // scene units, in the polyline's frame
    scene::Color Color; // the polyline's NodeColor when the node was added
};

// An open line strip through its nodes.
class TLines : public TGLSceneObject {
public:
    explicit TLines(std::string name) : TGLSceneObject(NodeKind::Lines, std::move(name)) {}

    // Appends a node that takes the current NodeColor.
    void AddNode(const glm::vec3& p) { Nodes.push_back({p, NodeColor}); }

    std::vector<TLinesNode> Nodes;                              // empty until traced
    Color LineColor{1.0f, 1.0f, 1.0f, 1.0f};                    // line colour unless node colours are used
    float LineWidth = 1.0f;                                     // pixels
    std::uint16_t LinePattern = 0xFFFF;                         // stipple; 0xFFFF is solid
    bool AntiAliased = false;                                   // line smoothing
    Color NodeColor{0.0f, 0.0f, 1.0f, 1.0f};                    // colour given to new nodes
    TLineNodesAspect NodesAspect = TLineNodesAspect::lnaAxes;   // markers are not drawn: every polyline
                                                                // here hides them (lnaInvisible)
    float NodeSize = 1.0f;                                      // marker size; no effect, as above
    int Division = 10;                                          // spline subdivision; no effect on lines
    TLineSplineMode SplineMode = TLineSplineMode::lsmLines;     // straight segments
    unsigned Options = 0;                                       // TLinesOption flags
};

// Sampling of one grid axis: values from Min to Max in steps of Step.
struct TXYZGridScale {
    float Min = 0.0f;
    float Max = 0.0f;
    float Origin = 0.0f;
    float Step = 0.1f;
};

enum TXYZGridPart : unsigned { gpX = 1u << 0, gpY = 1u << 1, gpZ = 1u << 2 };
enum class TXYZGridLinesStyle { glsSegments }; // each line a strip through its samples

// Straight lines parallel to the axes.
class TXYZGrid : public TGLSceneObject {
public:
    explicit TXYZGrid(std::string name) : TGLSceneObject(NodeKind::XYZGrid, std::move(name)) {}
    Color LineColor{1.0f, 1.0f, 1.0f, 1.0f};   // line colour
    float LineWidth = 1.0f;                    // pixels (OpenGL draws at least one)
    bool AntiAliased = false;                  // line smoothing
    TXYZGridScale XSamplingScale;              // sample values along X
    TXYZGridScale YSamplingScale;              // sample values along Y
    TXYZGridScale ZSamplingScale;              // no effect: lines lie in the plane z = 0
    unsigned Parts = gpX | gpY;                // gpX, gpY: lines parallel to X, to Y; gpZ is not drawn
    TXYZGridLinesStyle LinesStyle = TXYZGridLinesStyle::glsSegments;
    bool LinesSmoothing = false;               // stored only; AntiAliased smooths the lines
};

// Unlit points of a few pixels each, all in one draw: the small bodies.
// Positions[3i ... 3i+2] is point i in the node's frame (scene units),
// Colors[3i ... 3i+2] its opaque R, G, B (0 ... 255); a point without both
// is not drawn.
class TPoints : public TGLSceneObject {
public:
    explicit TPoints(std::string name) : TGLSceneObject(NodeKind::Points, std::move(name)) {}

    // How many points have both a position and a colour.
    std::size_t Count() const { return std::min(Positions.size() / 3, Colors.size() / 3); }

    std::vector<float> Positions;       // x, y, z a point; empty until placed
    std::vector<std::uint8_t> Colors;   // R, G, B a point; empty until coloured
    float PointSize = 2.0f;             // logical pixels across a point
};

enum class TLightStyle { lsSpot }; // a point light, a spot when SpotCutOff < 180

// A light at the node's origin; draws nothing.
class TGLLightSource : public SceneNode {
public:
    explicit TGLLightSource(std::string name) : SceneNode(NodeKind::LightSource, std::move(name)) {}
    bool Shining = true;
    TLightStyle LightStyle = TLightStyle::lsSpot;
    Color Ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Color Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Color Specular{0.0f, 0.0f, 0.0f, 1.0f};
    float ConstAttenuation = 1.0f;
    float LinearAttenuation = 0.0f;
    float QuadraticAttenuation = 0.0f;
    float SpotCutOff = 180.0f;       // degrees; 180 shines in every direction
    float SpotExponent = 0.0f;
    glm::vec3 SpotDirection{0.0f, 0.0f, -1.0f};
};

enum class TGLCameraStyle { csPerspective }; // the only projection drawn

// The eye. With a target it looks at the target's scene position, Up as hint.
class TGLCamera : public SceneNode {
public:
    explicit TGLCamera(std::string name) : SceneNode(NodeKind::Camera, std::move(name))
    {
        Direction = {0.0f, 0.0f, -1.0f};
    }
    float FocalLength = 50.0f;              // millimetres at the viewer's 96 dpi
    float DepthOfView = 100.0f;             // scene units from the near to the far plane
    SceneNode* TargetObject = nullptr;      // what the camera looks at
    TGLCameraStyle CameraStyle = TGLCameraStyle::csPerspective;
    float SceneScale = 1.0f;                // zoom of the frustum
};

} // namespace scene
