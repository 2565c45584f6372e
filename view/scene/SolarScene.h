#pragma once
// The solar system's scene tree, built once as the main window is created.
// The tree never changes shape afterwards; only node properties change.

#include "SceneNodes.h"

#include "Bodies.h"

#include <array>
#include <memory>

namespace scene {

// How many of the brightest small bodies in view are named beside the
// selected one.
inline constexpr int kBrightSmallBodyLabels = 8;

// Owns both roots and keeps, under their node names, the nodes other code uses.
struct TSolarScene {
    std::unique_ptr<TDummyCube> ObjectRoot; // everything that is drawn
    std::unique_ptr<TDummyCube> CameraRoot; // holds the camera; nothing under it is drawn

    TXYZGrid* XYZGrid1 = nullptr;           // grid in the scene's XY plane
    TDummyCube* dcSynSustem = nullptr;      // frame of the whole solar system
    TGLLightSource* GLLightSource1 = nullptr; // the Sun's light, at dc0's origin
    TDummyCube* dcOrbit = nullptr;          // holder of the orbit polylines
    TGLCamera* GLCamera1 = nullptr;         // the camera the viewer draws through
    TPoints* SmallBodies = nullptr;         // every asteroid and comet, in the planets' frame; hidden

    // By body number (Bodies.h): dc[k] holds body k's sphere glo[k] (Tag
    // BodyTag(k)); Lines[k] is its orbit, nullptr for a body without one.
    std::array<TDummyCube*, BodyCount> dc{};
    std::array<TSphere*, BodyCount> glo{};
    std::array<TLines*, BodyCount> Lines{};

    // Small bodies, in the planets' frame (positions in AU as the planets'
    // holders have them): dcSmallBodies holds dcSmallBody, where the selected
    // one is and what the camera looks at while it is selected, and the
    // holders the brightest few are named at. Holders draw nothing; the
    // selected body's orbit, LinesSmallBody, is the last of dcOrbit's
    // polylines and, like theirs, shown with the orbits switch.
    TDummyCube* dcSmallBodies = nullptr;
    TDummyCube* dcSmallBody = nullptr;
    std::array<TDummyCube*, kBrightSmallBodyLabels> dcSmallBodyLabel{};
    TLines* LinesSmallBody = nullptr; // empty and hidden while no small body is selected
};

// Builds the tree with every setting the main window starts with.
TSolarScene BuildSolarScene();

// Puts the camera (position, aim, Up, target) and the system's frame
// dcSynSustem back as the scene is built: the view the program starts with.
void SetStartView(TSolarScene& s);

// Calls f(node) for the node and its whole subtree, depth first in list order.
template <class F>
void ForEachNode(SceneNode& node, F&& f)
{
    f(node);
    for (const auto& child : node.children())
        ForEachNode(*child, f);
}

} // namespace scene
