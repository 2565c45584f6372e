#pragma once
// The solar system's scene tree, built once as the main window is created.
// The tree never changes shape afterwards; only node properties change.

#include "SceneNodes.h"

#include <array>
#include <memory>

namespace scene {

// Owns both roots and keeps, under their node names, the nodes other code uses.
struct TSolarScene {
    std::unique_ptr<TDummyCube> ObjectRoot; // everything that is drawn
    std::unique_ptr<TDummyCube> CameraRoot; // holds the camera; nothing under it is drawn

    TXYZGrid* XYZGrid1 = nullptr;           // grid in the scene's XY plane
    TDummyCube* dcSynSustem = nullptr;      // frame of the whole solar system
    TGLLightSource* GLLightSource1 = nullptr; // the Sun's light, at dc0's origin
    TDummyCube* dcOrbit = nullptr;          // holder of the nine orbit polylines
    TGLCamera* GLCamera1 = nullptr;         // the camera the viewer draws through

    std::array<TDummyCube*, 10> dc{};       // body holders: dc[0] the Sun, dc[k] planet k
    std::array<TSphere*, 10> glo{};         // body spheres, Tag 100 + k
    std::array<TLines*, 10> Lines{};        // orbit polylines; Lines[0] is unused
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
