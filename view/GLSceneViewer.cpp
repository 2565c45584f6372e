#include "GLSceneViewer.h"

#include "GLVersion.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScopedValueRollback>

#include <chrono>

QSurfaceFormat ViewerSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(0);
    format.setSamples(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(0); // frames are drawn as fast as they come
    return format;
}

void InstallViewerSurfaceFormat()
{
    QSurfaceFormat::setDefaultFormat(ViewerSurfaceFormat());
}

namespace {

// What the checks read from a context made current on an off-screen surface.
struct ContextFacts {
    std::string version;       // GL_VERSION
    bool framebuffers = false; // framebuffer objects by extension
};

ContextFacts readContext(QOpenGLContext& context)
{
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        throw EOpenGLError(kNoContextMessage);
    ContextFacts facts;
    facts.version = render::CurrentOpenGLVersion();
    facts.framebuffers = context.hasExtension(QByteArrayLiteral("GL_ARB_framebuffer_object")) ||
                         context.hasExtension(QByteArrayLiteral("GL_EXT_framebuffer_object"));
    context.doneCurrent();
    return facts;
}

} // namespace

void CheckOpenGLContext()
{
    QOpenGLContext context;
    context.setFormat(ViewerSurfaceFormat());
    if (!context.create())
        throw EOpenGLError(kNoContextMessage);
    // From 3.0 on framebuffer objects are core. Older versions are looked at
    // now, before any window is shown: Qt's widget crashes when it resizes a
    // framebuffer object it could not make, which can happen before the
    // viewer's own check in initializeGL is reported.
    if (context.format().version() >= qMakePair(3, 0))
        return;
    const ContextFacts facts = readContext(context);
    if (!render::OpenGLVersionAtLeast(facts.version.c_str(), 1, 1))
        throw EOpenGLError(kOldOpenGLMessage);
    if (!facts.framebuffers)
        throw EOpenGLError(kNoFramebufferMessage);
}

TOpenGLContextCheck::TOpenGLContextCheck()
    : m_olderThan3(std::async(std::launch::async, [] {
          // Only created here: looking further needs a surface, which the
          // GUI thread must make.
          QOpenGLContext context;
          context.setFormat(ViewerSurfaceFormat());
          if (!context.create())
              throw EOpenGLError(kNoContextMessage);
          return context.format().version() < qMakePair(3, 0);
      }))
{
}

void TOpenGLContextCheck::Wait()
{
    // Rare: an old context is looked at again on this thread.
    if (m_olderThan3.valid() && m_olderThan3.get())
        CheckOpenGLContext();
}

void CheckOpenGL()
{
    QOpenGLContext context;
    context.setFormat(ViewerSurfaceFormat());
    if (!context.create())
        throw EOpenGLError(kNoContextMessage);
    if (!render::OpenGLVersionAtLeast(readContext(context).version.c_str(), 1, 1))
        throw EOpenGLError(kOldOpenGLMessage);
}

TGLSceneViewer::TGLSceneViewer(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(ViewerSurfaceFormat());
    // Moves without a button held are reported too; the main window reads them.
    setMouseTracking(true);
    connect(this, &QOpenGLWidget::frameSwapped, this, &TGLSceneViewer::framePresented);
    // Qt makes the framebuffer anew, cleared, on every resize (back to the
    // size it had, too) and when the pixel ratio changes: the frame it held
    // is gone, so the next one is drawn whole.
    connect(this, &QOpenGLWidget::resized, this, [this] { m_lastFrame.reset(); });
    RestartFrameRate();
}

TGLSceneViewer::~TGLSceneViewer()
{
    // ~QOpenGLWidget destroys the context after this part of the object is
    // gone; its aboutToBeDestroyed must not call back into it then.
    if (QOpenGLContext* ctx = context())
        disconnect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, &TGLSceneViewer::releaseGL);
    releaseGL();
}

void TGLSceneViewer::setScene(const scene::SceneNode* objectRoot, scene::TGLCamera* camera)
{
    m_objectRoot = objectRoot;
    m_camera = camera;
    update();
}

void TGLSceneViewer::initializeGL()
{
    // Runs again if the widget moves to another window and gets a new context.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLSceneViewer::releaseGL,
            Qt::UniqueConnection);
    // Checked on this context rather than on one made for the purpose, which
    // would cost the first frame a second context. Qt's widget draws into a
    // framebuffer object; without them the view would stay black.
    const std::string version = render::CurrentOpenGLVersion();
    if (!render::OpenGLVersionAtLeast(version.c_str(), 1, 1))
        m_failure = QString::fromUtf8(kOldOpenGLMessage);
    else if (!context()->functions()->hasOpenGLFeature(QOpenGLFunctions::Framebuffers))
        m_failure = QString::fromUtf8(kNoFramebufferMessage);
    if (!m_failure.isEmpty()) {
        // Reported from the event loop, not from inside Qt's initialisation.
        QMetaObject::invokeMethod(this, [this] { emit openGLFailed(m_failure); }, Qt::QueuedConnection);
        return;
    }
    m_renderer.initialize();
    m_glReady = true;
    m_lastFrame.reset(); // a new context draws into a new framebuffer
    // The framebuffer keeps the last frame, so a frame in which only the
    // planets moved is drawn again only around them. Set only once the
    // context is known to have framebuffer objects: Qt's widget keeps its
    // frame in one, and without them its resize would use one that is not.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

void TGLSceneViewer::paintGL()
{
    if (m_drawing || !m_failure.isEmpty())
        return;
    const QScopedValueRollback<bool> drawing(m_drawing, true);
    // The framebuffer Qt draws into has the widget's size in device pixels.
    const QSize device = size() * devicePixelRatio();
    if (!m_objectRoot || !m_camera) {
        m_renderer.clear(device.width(), device.height());
        m_lastFrame.reset();
        return;
    }
    scene::FrameRecord frame = scene::FrameRecord::Take(*m_objectRoot, *m_camera, width(), height(),
                                                        device.width(), device.height());
    std::optional<std::vector<scene::ScreenRect>> regions;
    if (m_partialRedraw && m_lastFrame)
        regions = m_lastFrame->ChangedRegions(frame);
    if (regions)
        m_renderer.renderRegions(*m_objectRoot, *m_camera, width(), height(), device.width(), device.height(),
                                 *regions, frame);
    else
        m_renderer.render(*m_objectRoot, *m_camera, width(), height(), device.width(), device.height());
    m_lastFrame = std::move(frame);
}

void TGLSceneViewer::releaseGL()
{
    if (!m_glReady)
        return;
    makeCurrent();
    m_renderer.release();
    doneCurrent();
    m_glReady = false;
}

void TGLSceneViewer::framePresented()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    m_frameRate.framePresented(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}
