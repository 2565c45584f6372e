#pragma once
// A viewer in a window of its own over the solar scene, and helpers that
// read its picture back and find where scene points land on it.

#include "GLSceneViewer.h"
#include "Projection.h"
#include "SolarScene.h"
#include "Transform.h"

#include <QImage>
#include <QMetaType>
#include <QTest>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <cstdlib>

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Q_DECLARE_METATYPE(Rgb)
Q_DECLARE_METATYPE(glm::vec3)

inline Rgb pixel(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return {qRed(c), qGreen(c), qBlue(c)};
}

inline bool sameColor(const Rgb& a, const Rgb& b, int tolerance = 1)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline bool isBlack(const Rgb& c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}

inline QByteArray describe(const Rgb& c, int x, int y)
{
    return QByteArray::number(c.r) + "," + QByteArray::number(c.g) + "," + QByteArray::number(c.b) +
           " at (" + QByteArray::number(x) + ", " + QByteArray::number(y) + ")";
}

// The solar scene with everything at its start-up settings, shown through a
// viewer of the given logical size.
class ViewerWindow {
public:
    ViewerWindow(int width, int height)
    {
        viewer.setScene(scene.ObjectRoot.get(), scene.GLCamera1);
        viewer.resize(width, height);
        viewer.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&viewer); }

    // Puts the camera at `eye` looking at `target`.
    void lookFrom(const glm::vec3& eye, scene::SceneNode* target)
    {
        scene.GLCamera1->Position = eye;
        scene.GLCamera1->TargetObject = target;
    }

    // Draws a frame and reads it back, one pixel per device pixel.
    QImage shot() { return viewer.grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    // Where a scene point lands on the picture, in device pixels from the top
    // left corner (the pixel holding it is the integer part).
    glm::vec2 project(const glm::vec3& scenePoint)
    {
        const double ratio = viewer.devicePixelRatio();
        const glm::mat4 m = scene::FrustumMatrix(scene::PerspectiveFrustum(*scene.GLCamera1, viewer.width(),
                                                                           viewer.height())) *
                            scene::ViewMatrix(*scene.GLCamera1);
        const glm::vec4 clip = m * glm::vec4(scenePoint, 1.0f);
        const float w = float(viewer.width() * ratio);
        const float h = float(viewer.height() * ratio);
        return {(clip.x / clip.w + 1.0f) * 0.5f * w, (1.0f - clip.y / clip.w) * 0.5f * h};
    }

    // A sphere's radius on the picture, in device pixels, seen from afar.
    float projectedRadius(const scene::TSphere& sphere)
    {
        const glm::vec3 centre = scene::ScenePosition(sphere);
        const float distance = glm::length(centre - scene::ScenePosition(*scene.GLCamera1));
        const float focalPixels = 2.0f * scene.GLCamera1->FocalLength * scene::kRenderDpi / 25.4f;
        return sphere.Radius / distance * focalPixels * float(viewer.devicePixelRatio());
    }

    scene::TSolarScene scene = scene::BuildSolarScene();
    TGLSceneViewer viewer;
};
