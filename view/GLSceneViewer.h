#pragma once
// The 3D view of the main window: an OpenGL surface that draws the scene
// through its camera and measures the rate of presented frames.

#include "FrameRate.h"
#include "FrameRecord.h"
#include "Labels.h"
#include "Renderer.h"
#include "SceneNodes.h"

#include <QFont>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <future>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

// The surface the viewer needs: desktop OpenGL with the fixed-function
// pipeline (compatibility profile), 8-bit RGB without alpha, a 24-bit depth
// buffer, no stencil, double-buffered, no vertical sync, no multisampling.
QSurfaceFormat ViewerSurfaceFormat();

// Makes ViewerSurfaceFormat() the application's default. Call before the
// QApplication is created, so the window that composes the viewer matches it.
void InstallViewerSurfaceFormat();

// OpenGL cannot draw the viewer on this machine.
class EOpenGLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the user is told when OpenGL cannot draw the viewer.
inline constexpr const char* kNoContextMessage = "Failed to create RenderingContext.";
inline constexpr const char* kOldOpenGLMessage = "Need at least OpenGL version 1.1";
inline constexpr const char* kNoFramebufferMessage =
    "Need OpenGL framebuffer objects (OpenGL 3.0 or GL_ARB_framebuffer_object)";

// Creates a context of the viewer's format, so that a window system without
// OpenGL is found before any window is shown. Cheap: loading the driver, its
// main cost, serves the viewer's own context too. Only a context older than
// 3.0 is made current, to read its version and look for framebuffer objects.
// Throws EOpenGLError kNoContextMessage, kOldOpenGLMessage or
// kNoFramebufferMessage. Needs a QGuiApplication; call it on the GUI thread.
void CheckOpenGLContext();

// CheckOpenGLContext begun on a thread of its own: loading the driver takes
// longer than building both windows, which can go on meanwhile. Begin it once
// Qt has loaded its OpenGL integration (a QOpenGLWidget has been made), which
// two threads must not do at once. Wait() ends it and throws what
// CheckOpenGLContext throws; call it before any window is shown, so that the
// driver is not loaded twice at once. A check never waited for is waited
// for, its result dropped, on destruction.
class TOpenGLContextCheck {
public:
    TOpenGLContextCheck();
    void Wait();

private:
    std::future<bool> m_olderThan3; // the context must be made current to tell more
};

class TGLSceneViewer : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit TGLSceneViewer(QWidget* parent = nullptr);
    ~TGLSceneViewer() override;

    // The tree to draw (its root is not drawn) and the camera to draw it
    // through; both stay owned by the caller. Without both the view stays black.
    void setScene(const scene::SceneNode* objectRoot, scene::TGLCamera* camera);
    scene::TGLCamera* Camera() const { return m_camera; }

    // Average frames per second since the last restart; 0 until two frames
    // have been presented after it.
    float FrameRate() const { return m_frameRate.frameRate(); }
    // Starts a new average; the time of the last frame is kept.
    void RestartFrameRate() { m_frameRate.restart(); }

    // Its lastError() is the last frame's; each kind of error (its code and
    // the pass that raised it) is also logged once as a warning.
    const render::Renderer& renderer() const { return m_renderer; }

    // On (the default), a frame in which only spheres moved is drawn again
    // only where they were and are, the other pixels staying from the frame
    // before, which drew them the same; and the grid sends only segments
    // that can give a pixel. Off, every frame is drawn whole, every segment
    // sent: the same picture, at a higher cost.
    void setDrawingShortcuts(bool on)
    {
        m_partialRedraw = on;
        m_renderer.setCulling(on);
        m_lastFrame.reset();
    }

    // A body to name on the view, and its name.
    struct LabelledBody {
        const scene::TSphere* sphere = nullptr; // not owned
        QString name;                          // drawn as it stands
    };
    // Names drawn next to the bodies, over the scene (a grabbed frame
    // holds them too); the first body is the Sun. Which are drawn, and
    // where: scene::PlaceBodyLabels. Empty, the default: no names, and
    // every frame is drawn as if they had never been.
    void setLabels(const std::vector<LabelledBody>& bodies);
    // The names given, in the order given.
    const std::vector<QString>& labelNames() const { return m_labelNames; }

    // Why OpenGL cannot draw this view, found when it got its context
    // (kOldOpenGLMessage, kNoFramebufferMessage); empty while it can.
    QString openGLFailure() const { return m_failure; }

signals:
    // Raised once, from the event loop after the context was made, when
    // OpenGL cannot draw this view; nothing is drawn from then on.
    void openGLFailed(const QString& message);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void releaseGL();
    void framePresented();
    void reportOpenGLError();
    void paintLabels(const std::vector<scene::BodyLabel>& labels, const std::vector<scene::ScreenRect>* regions);

    render::Renderer m_renderer;
    const scene::SceneNode* m_objectRoot = nullptr; // tree to draw; not owned
    scene::TGLCamera* m_camera = nullptr;           // camera to draw through; not owned
    scene::FrameRateMeter m_frameRate{1'000'000'000}; // steady_clock nanoseconds
    bool m_drawing = false;                         // a frame is being drawn
    bool m_glReady = false;                         // the renderer holds GL resources
    bool m_partialRedraw = true;                    // see setDrawingShortcuts
    std::optional<scene::FrameRecord> m_lastFrame;  // what the framebuffer holds, if known
    std::vector<scene::LabelSubject> m_labelSubjects; // bodies to name, the Sun first; none: no labels
    std::vector<QString> m_labelNames;              // their names, in the same order
    QFont m_labelFont;                              // the names' font, its size in logical pixels
    std::vector<scene::BodyLabel> m_lastLabels;     // the labels the framebuffer holds
    QString m_failure;                              // see openGLFailure()
    std::set<std::pair<unsigned, render::RenderPass>> m_reportedErrors; // kinds of OpenGL error logged
};
