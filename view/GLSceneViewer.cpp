#include "GLSceneViewer.h"

#include "GLVersion.h"

#include <QFontMetricsF>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Logical pixels around a label's box that its outline may reach: the outline
// is one pixel wide and the box is put on whole device pixels.
constexpr float kLabelMargin = 3.0f;

} // namespace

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

// Why the current context cannot draw the viewer, or nullptr when it can.
// Qt's widget draws into a framebuffer object, and tells whether it can make
// one by the same feature test.
const char* currentContextFailure()
{
    if (!render::OpenGLVersionAtLeast(render::CurrentOpenGLVersion().c_str(), 1, 1))
        return kOldOpenGLMessage;
    if (!QOpenGLContext::currentContext()->functions()->hasOpenGLFeature(QOpenGLFunctions::Framebuffers))
        return kNoFramebufferMessage;
    return nullptr;
}

// Where a check runs: a thread other than the GUI thread may create a
// context, but not the surface that making it current needs.
enum class CheckThread { Gui, Worker };

// Creates a context of the viewer's format and judges it, throwing
// EOpenGLError with what the user is told. From 3.0 on its version alone
// passes it: framebuffer objects are core. An older one must be made current
// to be read; on a worker thread that is left undone and the answer is
// false, meaning "check again on the GUI thread". True when it passed.
// Older versions are looked at before any window is shown, not left to the
// viewer's own check in initializeGL: Qt's widget crashes when it resizes a
// framebuffer object it could not make, which can happen before that check
// is reported.
bool checkViewerContext(CheckThread thread)
{
    QOpenGLContext context;
    context.setFormat(ViewerSurfaceFormat());
    if (!context.create())
        throw EOpenGLError(kNoContextMessage);
    if (context.format().version() >= qMakePair(3, 0))
        return true;
    if (thread == CheckThread::Worker)
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        throw EOpenGLError(kNoContextMessage);
    const char* failure = currentContextFailure();
    context.doneCurrent();
    if (failure)
        throw EOpenGLError(failure);
    return true;
}

} // namespace

void CheckOpenGLContext()
{
    checkViewerContext(CheckThread::Gui);
}

TOpenGLContextCheck::TOpenGLContextCheck()
    : m_olderThan3(std::async(std::launch::async, [] { return !checkViewerContext(CheckThread::Worker); }))
{
}

void TOpenGLContextCheck::Wait()
{
    // Rare: an old context is looked at again on this thread.
    if (m_olderThan3.valid() && m_olderThan3.get())
        CheckOpenGLContext();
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
    // would cost the first frame a second context. Without framebuffer
    // objects the view would stay black.
    if (const char* failure = currentContextFailure())
        m_failure = QString::fromUtf8(failure);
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
        reportOpenGLError();
        m_lastFrame.reset();
        return;
    }
    scene::FrameRecord frame = scene::FrameRecord::Take(*m_objectRoot, *m_camera, width(), height(),
                                                        device.width(), device.height());
    std::vector<scene::BodyLabel> labels;
    if (!m_labelSubjects.empty())
        labels = scene::PlaceBodyLabels(m_labelSubjects, *m_camera, width(), height());
    std::optional<std::vector<scene::ScreenRect>> regions;
    if (m_partialRedraw && m_lastFrame)
        regions = m_lastFrame->ChangedRegions(frame);
    if (regions && !(labels.empty() && m_lastLabels.empty()))
        regions = scene::RegionsWithLabels(std::move(*regions), m_lastLabels, labels, kLabelMargin,
                                           float(devicePixelRatio()), device.width(), device.height());
    if (regions)
        m_renderer.renderRegions(*m_objectRoot, *m_camera, width(), height(), device.width(), device.height(),
                                 *regions, frame);
    else
        m_renderer.render(*m_objectRoot, *m_camera, width(), height(), device.width(), device.height());
    reportOpenGLError();
    if (!labels.empty())
        paintLabels(labels, regions ? &*regions : nullptr);
    m_lastFrame = std::move(frame);
    m_lastLabels = std::move(labels);
}

void TGLSceneViewer::setLabels(const std::vector<LabelledBody>& bodies)
{
    m_labelSubjects.clear();
    m_labelNames.clear();
    // A size in logical pixels: the same on every screen, sharper where
    // there are more device pixels to each.
    m_labelFont = font();
    m_labelFont.setPixelSize(13);
    const QFontMetricsF metrics(m_labelFont);
    for (const LabelledBody& b : bodies) {
        m_labelSubjects.push_back({b.sphere, {float(metrics.horizontalAdvance(b.name)), float(metrics.height())}});
        m_labelNames.push_back(b.name);
    }
    m_lastFrame.reset();
    m_lastLabels.clear();
    update();
}

// Light grey letters with a black outline, legible on the black of space
// and on a bright disc alike. Over a frame drawn in regions only, only the
// labels inside them: the others are on the framebuffer already, and text
// painted twice over itself comes out bolder. The painter draws with shader
// programs and buffers of its own; when it ends, it leaves neither bound,
// so the next frame's fixed-function drawing starts as it would without
// labels (a test draws frames after labels against frames never labelled).
void TGLSceneViewer::paintLabels(const std::vector<scene::BodyLabel>& labels,
                                 const std::vector<scene::ScreenRect>* regions)
{
    const QSize device = size() * devicePixelRatio();
    const qreal ratio = devicePixelRatio();
    QPainter painter(this);
    painter.setFont(m_labelFont);
    const qreal ascent = QFontMetricsF(m_labelFont).ascent();
    for (const scene::BodyLabel& label : labels) {
        if (regions) {
            const scene::ScreenRect r =
                scene::LabelDeviceRect(label, kLabelMargin, float(ratio), device.width(), device.height());
            if (std::none_of(regions->begin(), regions->end(), [&](const scene::ScreenRect& g) { return g.intersects(r); }))
                continue;
        }
        // On whole device pixels, so the letters are as sharp as the screen allows.
        const QPointF at(std::round(label.anchor.x * ratio) / ratio,
                         std::round((label.anchor.y + ascent) * ratio) / ratio);
        const QString& name = m_labelNames[std::size_t(label.body)];
        painter.setPen(Qt::black);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0)
                    painter.drawText(at + QPointF(dx, dy), name);
            }
        }
        painter.setPen(QColor(215, 215, 215));
        painter.drawText(at, name);
    }
}

void TGLSceneViewer::reportOpenGLError()
{
    const unsigned error = m_renderer.lastError();
    if (error == 0)
        return;
    // Once per kind: a fault in the scene or the driver repeats every frame.
    if (!m_reportedErrors.emplace(error, m_renderer.lastPass()).second)
        return;
    qWarning("%s; the picture may be wrong. Later errors of this kind are not reported.",
             render::FrameErrorText(error, m_renderer.lastPass()).c_str());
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
