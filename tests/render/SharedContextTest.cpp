// The renderer shares its context with whatever else draws on it: an OpenGL
// error in its frame is logged, once for each kind.

#include "RenderTestSupport.h"

#include "Navigation.h"
#include "Renderer.h"
#include "SolarModel.h"

#include <QTest>

#include <GL/gl.h>

namespace {

// The warnings that name an OpenGL error, logged while it lives.
class OpenGLErrorLog {
public:
    OpenGLErrorLog() { s_previous = qInstallMessageHandler(&record); }
    ~OpenGLErrorLog()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    QStringList lines() const { return s_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("OpenGL error")))
            s_lines << message;
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

class SharedContextTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { InstallViewerSurfaceFormat(); }

private slots:
    void anOpenGLErrorIsLoggedOncePerKind();
};

void SharedContextTest::anOpenGLErrorIsLoggedOncePerKind()
{
    const OpenGLErrorLog log;
    ViewerWindow w(241, 201);
    model::SetBodySizes(w.scene, 1000.0, 10.0);
    double mjd = 51545.0;
    model::BuildOrbits(w.scene, mjd);
    model::MovePlanets(w.scene, mjd);
    // No width below zero comes from the program; OpenGL refuses it with
    // GL_INVALID_VALUE each time the grid is drawn, in every pass.
    w.scene.XYZGrid1->LineWidth = -1.0f;
    QVERIFY(w.exposed());
    w.shot();
    const QString whole = QStringLiteral("OpenGL error GL_INVALID_VALUE (0x0501) while drawing the whole frame; the "
                                         "picture may be wrong. Later errors of this kind are not reported.");
    QCOMPARE(log.lines(), QStringList{whole});

    // The same error in the same pass again: read, not logged.
    scene::ScaleCameraDistance(*w.scene.GLCamera1, 0.9f);
    w.shot();
    QCOMPARE(w.viewer.renderer().lastError(), unsigned(GL_INVALID_VALUE));
    QCOMPARE(w.viewer.renderer().lastPass(), render::RenderPass::WholeFrame);
    QCOMPARE(log.lines(), QStringList{whole});

    // Only the planets moved: the frame is drawn in regions, a pass of its own.
    const QString regions = QStringLiteral("OpenGL error GL_INVALID_VALUE (0x0501) while drawing the changed regions "
                                           "of a frame; the picture may be wrong. Later errors of this kind are not "
                                           "reported.");
    for (int i = 0; i < 2; ++i) {
        mjd += 9.0;
        model::MovePlanets(w.scene, mjd);
        w.shot();
        QCOMPARE(w.viewer.renderer().lastError(), unsigned(GL_INVALID_VALUE));
        QCOMPARE(w.viewer.renderer().lastPass(), render::RenderPass::Regions);
        QCOMPARE(log.lines(), (QStringList{whole, regions}));
    }
}

QTEST_MAIN(SharedContextTest)
#include "SharedContextTest.moc"
