#pragma once
// The 3D view of the main window: a widget holding the native window the
// scene is drawn in through its camera, which measures the rate of presented
// frames.

#include "CornerText.h"
#include "FrameRate.h"
#include "FrameRecord.h"
#include "LabelPicking.h"
#include "Labels.h"
#include "Renderer.h"
#include "SceneNodes.h"

#include <QFont>
#include <QImage>
#include <QSurfaceFormat>
#include <QWidget>

#include <deque>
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
// QApplication is created, so that every OpenGL surface matches the viewer's.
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
// longer than building both windows, which can go on meanwhile. Wait() ends
// it and throws what CheckOpenGLContext throws; call it before any window is
// shown, so that the driver is not loaded twice at once. A check never
// waited for is waited for, its result dropped, on destruction.
class TOpenGLContextCheck {
public:
    TOpenGLContextCheck();
    void Wait();

private:
    std::future<bool> m_olderThan3; // the context must be made current to tell more
};

class TViewSurface;

class TGLSceneViewer : public QWidget {
    Q_OBJECT

public:
    explicit TGLSceneViewer(QWidget* parent = nullptr);
    ~TGLSceneViewer() override;

    // Asks for the next frame; frames asked for before it is drawn are one.
    // (The widget itself paints nothing: its window draws the view.)
    void update();

    // Draws a frame as the next one would be drawn and reads it back, one
    // pixel per device pixel; null while OpenGL cannot draw the view.
    QImage grabFramebuffer();
    // The back buffer as the last frame left it, read without drawing; where
    // the driver presents by copying it (render::CurrentBackBufferAge), the
    // picture on the screen. Null while OpenGL cannot draw the view.
    QImage backBuffer();

    // The native window the view is drawn in, which fills this widget. The
    // window system hands it the pointer and, once clicked, the keys.
    QWindow* surface() const;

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
        m_drawn.clear();
    }

    // A body to name on the view, and its name.
    struct LabelledBody {
        const scene::SceneNode* sphere = nullptr; // its sphere, or a small body's holder (named as a point); not owned
        QString name;                          // drawn as it stands
    };
    // Names drawn next to the bodies, over the scene (a grabbed frame
    // holds them too); the first body is the Sun. Which are drawn, and
    // where: scene::PlaceBodyLabels. Empty, the default: no names, and
    // every frame is drawn as if they had never been.
    void setLabels(const std::vector<LabelledBody>& bodies);
    // The names given, in the order given.
    const std::vector<QString>& labelNames() const { return m_labelNames; }
    // The names on the screen as the last presented frame drew them, each
    // with the sphere of its body, in the order drawn; none while names are
    // off or before a frame has shown them.
    std::vector<scene::DrawnLabel> drawnLabels() const;
    // The names' letters about twice as tall, for a room that sees the view
    // from afar (on), or as they start (off, the default).
    void setLargeLabels(bool on);
    bool largeLabels() const { return m_largeLabels; }
    // The bodies given, each with the box its name is drawn in (text and
    // backing): what scene::PlaceBodyLabels places.
    const std::vector<scene::LabelSubject>& labelSubjects() const { return m_labelSubjects; }

    // A line of text in the view's lower-left corner over an opaque black
    // backing, in the names' font: the model date. Drawn over the scene and
    // the names, so a grabbed frame holds it too. Its box hides what lies
    // under it, so a new text is put on every frame without drawing the
    // scene under it again. Empty, the default: none.
    void setCornerText(const QString& text);
    const QString& cornerText() const { return m_cornerText; }

    // Why OpenGL cannot draw this view, found when it got its context
    // (kOldOpenGLMessage, kNoFramebufferMessage); empty while it can.
    QString openGLFailure() const { return m_failure; }

signals:
    // Raised once, from the event loop after the context was made or could
    // not be, when OpenGL cannot draw this view; nothing is drawn from then on.
    void openGLFailed(const QString& message);
    // After each frame presented on the screen.
    void frameSwapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A frame the back buffer may still hold: what was drawn, and where the
    // names were.
    struct DrawnFrame {
        scene::FrameRecord frame;
        std::vector<scene::BodyLabel> labels;
        unsigned buffer = 0; // the surface's buffersMadeAnew() when it was drawn
        QString cornerText;  // the corner text drawn; empty: none
        std::optional<scene::ScreenRect> cornerRect; // where its backing was
    };

    void initializeGL();
    void paintGL();
    void fail(const char* message);
    void releaseGL();
    void framePresented();
    void reportOpenGLError();
    const DrawnFrame* frameInBackBuffer() const;
    QImage readBackBuffer();
    void makeLabelImages(qreal ratio);
    void measureLabels();
    void paintLabels(const std::vector<scene::BodyLabel>& labels, const std::vector<scene::ScreenRect>* regions);
    std::optional<scene::ScreenRect> cornerRect(qreal ratio);
    void addCornerRegions(std::vector<scene::ScreenRect>& regions, const DrawnFrame& held,
                          const std::optional<scene::ScreenRect>& corner);
    void makeCornerGlyphs(qreal ratio);
    void paintCornerText();

    TViewSurface* m_surface = nullptr;              // owned by m_container
    QWidget* m_container = nullptr;                 // child widget holding m_surface
    render::Renderer m_renderer;
    const scene::SceneNode* m_objectRoot = nullptr; // tree to draw; not owned
    scene::TGLCamera* m_camera = nullptr;           // camera to draw through; not owned
    scene::FrameRateMeter m_frameRate{1'000'000'000}; // steady_clock nanoseconds
    bool m_drawing = false;                         // a frame is being drawn
    bool m_glReady = false;                         // the renderer holds GL resources
    bool m_partialRedraw = true;                    // see setDrawingShortcuts
    std::deque<DrawnFrame> m_drawn;                 // the last frames drawn, newest first
    bool m_drawnUnpresented = false;                // a grab drew into the back buffer after the last swap
    std::vector<scene::LabelSubject> m_labelSubjects; // bodies to name, the Sun first; none: no labels
    std::vector<QString> m_labelNames;              // their names, in the same order
    QFont m_labelFont;                              // the names' font, its size in logical pixels
    bool m_largeLabels = false;                     // see setLargeLabels
    qreal m_labelRatio = 0.0;                       // pixel ratio the renderer's name images were made for; 0: none
    QString m_failure;                              // see openGLFailure()
    std::set<std::pair<unsigned, render::RenderPass>> m_reportedErrors; // kinds of OpenGL error logged
    // The corner text is put together from one image per character, made
    // once: the text changes every frame while the model plays.
    render::Renderer m_cornerRenderer;  // draws the corner text's one image only
    QString m_cornerText;               // see setCornerText
    QFont m_cornerFont;                 // its font, the names' own
    QString m_cornerChars;              // the character of each glyph image
    std::vector<float> m_cornerAdvance; // and its advance, logical pixels
    std::vector<render::Renderer::Image> m_cornerGlyphs; // and its image, for m_cornerRatio
    qreal m_cornerRatio = 0.0;          // pixel ratio the glyph images were made for; 0: none
    QString m_cornerImageText;          // the text m_cornerRenderer's image shows; empty: none made
    scene::CornerBox m_cornerBox;       // where the box goes in the frame being drawn
};
