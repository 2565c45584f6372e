#include "DrawOrder.h"
#include "GLVersion.h"
#include "Renderer.h"
#include "SolarScene.h"

#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace scene;
using render::ChildDrawOrder;

namespace {

std::vector<std::string> names(const std::vector<const SceneNode*>& nodes)
{
    std::vector<std::string> out;
    for (const SceneNode* n : nodes)
        out.push_back(n->Name);
    return out;
}

// A holder with four children along the eye's -Z axis: a near opaque sphere,
// a far blended sphere, a middle opaque polyline and a nearer blended sphere.
struct SortingFixture {
    TDummyCube root{"root"};
    TSphere* nearOpaque = root.addChild(std::make_unique<TSphere>("nearOpaque"));
    TSphere* farBlended = root.addChild(std::make_unique<TSphere>("farBlended"));
    TLines* midOpaque = root.addChild(std::make_unique<TLines>("midOpaque"));
    TSphere* midBlended = root.addChild(std::make_unique<TSphere>("midBlended"));

    SortingFixture()
    {
        nearOpaque->Position = {0, 0, -1};
        farBlended->Position = {0, 0, -9};
        farBlended->Material.BlendingMode = TBlendingMode::bmTransparency;
        midOpaque->Position = {0, 0, -5};
        midBlended->Position = {0, 0, -4};
        midBlended->Material.BlendingMode = TBlendingMode::bmAdditive;
    }
};

} // namespace

TEST(ChildDrawOrder, FollowsTheResolvedSortingMode)
{
    SortingFixture f;
    const glm::mat4 eye(1.0f);
    EXPECT_EQ(names(ChildDrawOrder(f.root, TObjectsSorting::osNone, eye)),
              (std::vector<std::string>{"nearOpaque", "farBlended", "midOpaque", "midBlended"}));
    EXPECT_EQ(names(ChildDrawOrder(f.root, TObjectsSorting::osRenderBlendedLast, eye)),
              (std::vector<std::string>{"nearOpaque", "midOpaque", "farBlended", "midBlended"}));
    EXPECT_EQ(names(ChildDrawOrder(f.root, TObjectsSorting::osRenderFarthestFirst, eye)),
              (std::vector<std::string>{"farBlended", "midOpaque", "midBlended", "nearOpaque"}));
}

TEST(ChildDrawOrder, MeasuresDistanceFromTheEyeAndSkipsHiddenChildren)
{
    SortingFixture f;
    f.nearOpaque->Visible = false;
    // An eye that has moved to z = -10 sees the order of distances reversed.
    const glm::mat4 eye = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10));
    EXPECT_EQ(names(ChildDrawOrder(f.root, TObjectsSorting::osRenderFarthestFirst, eye)),
              (std::vector<std::string>{"midBlended", "midOpaque", "farBlended"}));
    EXPECT_EQ(names(ChildDrawOrder(f.root, TObjectsSorting::osRenderBlendedLast, eye)),
              (std::vector<std::string>{"midOpaque", "midBlended", "farBlended"}));
}

TEST(ResolvedSorting, TakesTheNearestAncestorThatSetsAMode)
{
    TDummyCube root("root");
    auto* a = root.addChild(std::make_unique<TDummyCube>("a"));
    auto* b = a->addChild(std::make_unique<TDummyCube>("b"));
    auto* c = b->addChild(std::make_unique<TSphere>("c"));

    EXPECT_EQ(render::ResolvedSorting(*c), TObjectsSorting::osRenderBlendedLast); // nothing set anywhere
    root.ObjectsSorting = TObjectsSorting::osNone;
    EXPECT_EQ(render::ResolvedSorting(*c), TObjectsSorting::osNone);
    a->ObjectsSorting = TObjectsSorting::osRenderFarthestFirst;
    EXPECT_EQ(render::ResolvedSorting(*c), TObjectsSorting::osRenderFarthestFirst);
    c->ObjectsSorting = TObjectsSorting::osRenderBlendedLast;
    EXPECT_EQ(render::ResolvedSorting(*c), TObjectsSorting::osRenderBlendedLast);
    EXPECT_EQ(render::ResolvedSorting(*b), TObjectsSorting::osRenderFarthestFirst);
}

TEST(ChildDrawOrder, DrawsTheSolarSceneInListOrder)
{
    // The Sun is the only blending body and its only sibling, the light,
    // draws nothing: sorting must not reorder anything visible.
    const TSolarScene s = BuildSolarScene();
    const auto order = ChildDrawOrder(*s.dc[0], render::ResolvedSorting(*s.dc[0]), glm::mat4(1.0f));
    EXPECT_EQ(names(order), (std::vector<std::string>{"GLLightSource1", "glo0"}));
    const auto planets = ChildDrawOrder(*s.dcSynSustem, render::ResolvedSorting(*s.dcSynSustem), glm::mat4(1.0f));
    ASSERT_EQ(planets.size(), 12u);
    EXPECT_EQ(planets[10]->Name, "dcOrbit");
    EXPECT_EQ(planets.back()->Name, "dcSmallBodies");
}

TEST(LightSlots, NumbersLightsInTreeOrderUpToTheLimit)
{
    TDummyCube root("root");
    auto* holder = root.addChild(std::make_unique<TDummyCube>("holder"));
    holder->addChild(std::make_unique<TGLLightSource>("deep"));
    holder->Visible = false; // hidden holders keep their light's slot
    root.addChild(std::make_unique<TGLLightSource>("second"));
    root.addChild(std::make_unique<TGLLightSource>("third"));

    std::vector<std::string> slots;
    for (const TGLLightSource* l : render::LightSlots(root, 8))
        slots.push_back(l->Name);
    EXPECT_EQ(slots, (std::vector<std::string>{"deep", "second", "third"}));
    EXPECT_EQ(render::LightSlots(root, 2).size(), 2u);

    const TSolarScene s = BuildSolarScene();
    const auto solar = render::LightSlots(*s.ObjectRoot, 8);
    ASSERT_EQ(solar.size(), 1u);
    EXPECT_EQ(solar[0], s.GLLightSource1);
}

TEST(OpenGLVersionAtLeast, ReadsMajorAndMinorFromTheVersionString)
{
    struct Case {
        const char* version;
        int major;
        int minor;
        bool expected;
    };
    const Case cases[] = {
        {"1.1.0", 1, 1, true},
        {"1.0", 1, 1, false},
        {"1.0.3 Vendor 7.2", 1, 1, false},
        {"1.10", 1, 2, true}, // minor numbers compare as numbers, not digits
        {"2.1 Mesa 22.3.6", 1, 1, true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 1, 1, true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 6, false},
        {"10.0", 9, 9, true},
        {"OpenGL ES 3.2 Mesa 22.3.6", 1, 1, false},
        {"1", 1, 1, false},
        {"1.", 1, 0, false},
        {"", 1, 1, false},
        {nullptr, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(null)");
        EXPECT_EQ(render::OpenGLVersionAtLeast(c.version, c.major, c.minor), c.expected);
    }
}

TEST(FrameErrorText, NamesTheErrorByNameAndCodeAndThePass)
{
    struct Case {
        unsigned error;
        render::RenderPass pass;
        const char* expected;
    };
    const Case cases[] = {
        {0x0500, render::RenderPass::Clear, "OpenGL error GL_INVALID_ENUM (0x0500) while clearing the view"},
        {0x0503, render::RenderPass::Regions,
         "OpenGL error GL_STACK_OVERFLOW (0x0503) while drawing the changed regions of a frame"},
        {0x0506, render::RenderPass::WholeFrame,
         "OpenGL error GL_INVALID_FRAMEBUFFER_OPERATION (0x0506) while drawing the whole frame"},
        {0x8031, render::RenderPass::WholeFrame, "OpenGL error 0x8031 while drawing the whole frame"}, // a code of no name
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::FrameErrorText(c.error, c.pass), c.expected);
}
