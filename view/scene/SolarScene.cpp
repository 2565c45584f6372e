#include "SolarScene.h"

#include <string>

namespace scene {
namespace {

Color colourOf(const BodyColour& c)
{
    return {c.r, c.g, c.b, c.a};
}

// Body k's holder under the system's frame and its sphere, as its row draws
// them at start-up.
void addBody(TSolarScene& s, const BodyRow& row)
{
    const std::string number = std::to_string(row.number);
    auto* holder = s.dcSynSustem->addChild(std::make_unique<TDummyCube>("dc" + number));
    holder->Tag = row.holderTag;
    // A moon is shown only when asked for: hidden, it is neither drawn,
    // picked nor named.
    holder->Visible = row.kind != BodyKind::Moon;
    s.dc[std::size_t(row.number)] = holder;

    if (row.kind == BodyKind::Star) {
        // The star shows its axes and carries the scene's only light.
        holder->ShowAxes = true;
        auto* light = holder->addChild(std::make_unique<TGLLightSource>("GLLightSource1"));
        light->Ambient = {1.0f, 1.0f, 0.0f, 1.0f};
        light->Diffuse = {1.0f, 1.0f, 0.0f, 1.0f};
        light->ConstAttenuation = 1.0f;
        light->SpotCutOff = 180.0f;
        s.GLLightSource1 = light;
    }

    auto* sphere = holder->addChild(std::make_unique<TSphere>("glo" + number));
    sphere->Tag = BodyTag(row.number);
    sphere->Radius = row.startRadius;
    sphere->Slices = row.slices;
    TFaceProperties& front = sphere->Material.FrontProperties;
    if (row.ambient)
        front.Ambient = colourOf(*row.ambient);
    if (row.diffuse)
        front.Diffuse = colourOf(*row.diffuse);
    if (row.emission)
        front.Emission = colourOf(*row.emission);
    if (row.kind == BodyKind::Star) {
        // A glowing ball seen through from behind: yellow on both faces.
        sphere->TopCap = TCapType::ctFlat;
        sphere->Material.BlendingMode = TBlendingMode::bmTransparency;
        sphere->Material.BackProperties.Ambient = {1.0f, 1.0f, 0.0f, 1.0f};
        sphere->Material.BackProperties.Emission = {1.0f, 1.0f, 0.0f, 1.0f};
    }
    s.glo[std::size_t(row.number)] = sphere;
}

void addOrbit(TSolarScene& s, const BodyRow& row)
{
    auto* line = s.dcOrbit->addChild(std::make_unique<TLines>("Lines" + std::to_string(row.number)));
    line->NodesAspect = TLineNodesAspect::lnaInvisible;
    line->Options = 0;
    switch (row.orbitLook) {
    case OrbitLook::Plain:
        break;
    case OrbitLook::DarkNodes:
        line->NodeColor = {0.0f, 0.0f, 0.0f, 1.0f};
        break;
    case OrbitLook::Highlighted:
        line->Options = loUseNodeColorForLines;
        line->AntiAliased = true;
        line->NodeSize = 0.5f;
        line->ObjectsSorting = TObjectsSorting::osNone;
        break;
    case OrbitLook::AroundParent:
        line->LineColor = {0.5f, 0.5f, 0.5f, 1.0f};
        break;
    }
    // A moon's path is shown with the moon.
    line->Visible = row.kind != BodyKind::Moon;
    s.Lines[std::size_t(row.number)] = line;
}

} // namespace

TSolarScene BuildSolarScene()
{
    TSolarScene s;
    s.ObjectRoot = std::make_unique<TDummyCube>("ObjectRoot");
    s.CameraRoot = std::make_unique<TDummyCube>("CameraRoot");
    // The scene sorts by blending, which every node below inherits.
    s.ObjectRoot->ObjectsSorting = TObjectsSorting::osRenderBlendedLast;

    auto* grid = s.ObjectRoot->addChild(std::make_unique<TXYZGrid>("XYZGrid1"));
    grid->LineColor = {0.3f, 0.3f, 0.3f, 1.0f};
    grid->LineWidth = 0.1f;
    grid->XSamplingScale.Min = -55.0f;
    grid->XSamplingScale.Max = 55.0f;
    grid->XSamplingScale.Step = 1.0f;
    grid->YSamplingScale.Min = -55.0f;
    grid->YSamplingScale.Max = 55.0f;
    grid->YSamplingScale.Step = 1.0f;
    grid->ZSamplingScale.Step = 0.1f;
    grid->LinesSmoothing = false;
    s.XYZGrid1 = grid;

    auto* system = s.ObjectRoot->addChild(std::make_unique<TDummyCube>("dcSynSustem"));
    s.dcSynSustem = system;

    for (const BodyRow& row : Bodies)
        addBody(s, row);

    auto* orbits = system->addChild(std::make_unique<TDummyCube>("dcOrbit"));
    s.dcOrbit = orbits;
    // In the order of their places among the holder's children, which the
    // table numbers without gaps.
    for (int child = 0; child < BodyCount; ++child)
        for (const BodyRow& row : Bodies)
            if (row.orbitChild == child)
                addOrbit(s, row);

    // In the planets' frame, so that the system's turn turns them too;
    // shown only when asked for.
    auto* points = system->addChild(std::make_unique<TPoints>("SmallBodies"));
    points->Visible = false;
    s.SmallBodies = points;
    auto* smallBodies = system->addChild(std::make_unique<TDummyCube>("dcSmallBodies"));
    s.dcSmallBodies = smallBodies;
    s.dcSmallBody = smallBodies->addChild(std::make_unique<TDummyCube>("dcSmallBody"));
    for (int k = 0; k < kBrightSmallBodyLabels; ++k)
        s.dcSmallBodyLabel[std::size_t(k)] =
            smallBodies->addChild(std::make_unique<TDummyCube>("dcSmallBodyLabel" + std::to_string(k)));
    auto* smallOrbit = orbits->addChild(std::make_unique<TLines>("LinesSmallBody"));
    smallOrbit->NodesAspect = TLineNodesAspect::lnaInvisible;
    smallOrbit->Visible = false;
    s.LinesSmallBody = smallOrbit;

    auto* camera = s.CameraRoot->addChild(std::make_unique<TGLCamera>("GLCamera1"));
    camera->FocalLength = 222.0f;
    camera->DepthOfView = 1111.0f;
    s.GLCamera1 = camera;
    SetStartView(s);

    return s;
}

void SetStartView(TSolarScene& s)
{
    SceneNode& system = *s.dcSynSustem;
    system.Position = {0.0f, 0.0f, 0.0f};
    system.Direction = {0.0f, 0.0f, 1.0f};
    system.Up = {0.0f, 1.0f, 0.0f};

    TGLCamera& camera = *s.GLCamera1;
    camera.Position = {11.0f, 11.0f, 11.0f};
    camera.Direction = {0.0f, 0.0f, 1.0f};
    camera.Up = {0.0f, 1.0f, 0.0f};
    camera.TargetObject = s.dcSynSustem;
}

} // namespace scene
