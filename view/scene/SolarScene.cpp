#include "SolarScene.h"

#include <string>

namespace scene {
namespace {

// The scene's colours are given as 8-bit channels (0..255), each taken as a
// fraction of 255 in single precision.
Color rgba255(int r, int g, int b, int a = 255)
{
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}

struct BodyLook {
    float radius;
    const Color* ambient;  // nullptr keeps the default
    const Color* diffuse;
    const Color* emission;
};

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

    auto* sunHolder = system->addChild(std::make_unique<TDummyCube>("dc0"));
    sunHolder->ShowAxes = true;
    s.dc[0] = sunHolder;

    auto* light = sunHolder->addChild(std::make_unique<TGLLightSource>("GLLightSource1"));
    light->Ambient = {1.0f, 1.0f, 0.0f, 1.0f};
    light->Diffuse = {1.0f, 1.0f, 0.0f, 1.0f};
    light->ConstAttenuation = 1.0f;
    light->SpotCutOff = 180.0f;
    s.GLLightSource1 = light;

    static const Color sunAmbient = rgba255(255, 233, 255);
    static const Color sunEmission = rgba255(184, 208, 0);
    static const Color mercuryAmbient = rgba255(0, 4, 0);
    static const Color mercuryEmission = rgba255(0, 4, 12);
    static const Color venusEmission = rgba255(63, 36, 0);
    static const Color earthAmbient = rgba255(99, 109, 117);
    static const Color earthEmission = rgba255(0, 14, 162);
    static const Color marsAmbient = rgba255(198, 73, 93);
    static const Color marsDiffuse = rgba255(255, 73, 71);
    static const Color marsEmission = rgba255(239, 0, 32);
    static const Color jupiterAmbient{75.0f / 255.0f, 67.0f / 255.0f, 83.0f / 255.0f, 0.73f};
    static const Color jupiterDiffuse = rgba255(6, 204, 204);

    const BodyLook looks[10] = {
        {0.09f, &sunAmbient, nullptr, &sunEmission},
        {0.02f, &mercuryAmbient, nullptr, &mercuryEmission},
        {0.05f, nullptr, nullptr, &venusEmission},
        {0.05f, &earthAmbient, nullptr, &earthEmission},
        {0.04f, &marsAmbient, &marsDiffuse, &marsEmission},
        {0.03f, &jupiterAmbient, &jupiterDiffuse, nullptr},
        {0.1f, nullptr, nullptr, nullptr},
        {0.1f, nullptr, nullptr, nullptr},
        {0.1f, nullptr, nullptr, nullptr},
        {0.1f, nullptr, nullptr, nullptr},
    };

    for (int k = 0; k <= 9; ++k) {
        TDummyCube* holder = sunHolder;
        if (k > 0) {
            holder = system->addChild(std::make_unique<TDummyCube>("dc" + std::to_string(k)));
            if (k == 5 || k == 8 || k == 9)
                holder->Tag = 100 + k;
            s.dc[k] = holder;
        }
        auto* sphere = holder->addChild(std::make_unique<TSphere>("glo" + std::to_string(k)));
        sphere->Tag = 100 + k;
        sphere->Radius = looks[k].radius;
        sphere->Slices = k == 0 ? 40 : 16;
        TFaceProperties& front = sphere->Material.FrontProperties;
        if (looks[k].ambient)
            front.Ambient = *looks[k].ambient;
        if (looks[k].diffuse)
            front.Diffuse = *looks[k].diffuse;
        if (looks[k].emission)
            front.Emission = *looks[k].emission;
        s.glo[k] = sphere;
    }
    TSphere* sun = s.glo[0];
    sun->TopCap = TCapType::ctFlat;
    sun->Material.BlendingMode = TBlendingMode::bmTransparency;
    sun->Material.BackProperties.Ambient = {1.0f, 1.0f, 0.0f, 1.0f};
    sun->Material.BackProperties.Emission = {1.0f, 1.0f, 0.0f, 1.0f};

    auto* orbits = system->addChild(std::make_unique<TDummyCube>("dcOrbit"));
    s.dcOrbit = orbits;
    for (int k : {6, 1, 2, 3, 4, 5, 7, 8, 9}) {
        auto* line = orbits->addChild(std::make_unique<TLines>("Lines" + std::to_string(k)));
        line->NodesAspect = TLineNodesAspect::lnaInvisible;
        line->Options = 0;
        if (k >= 6)
            line->NodeColor = {0.0f, 0.0f, 0.0f, 1.0f};
        s.Lines[k] = line;
    }
    TLines* earthOrbit = s.Lines[3];
    earthOrbit->Options = loUseNodeColorForLines;
    earthOrbit->AntiAliased = true;
    earthOrbit->NodeSize = 0.5f;
    earthOrbit->ObjectsSorting = TObjectsSorting::osNone;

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
