// The renderer shares its context with whatever else draws on it: it hands
// back the state and matrices it found, and an OpenGL error in its frame is
// logged, once for each kind.

#include "RenderTestSupport.h"

#include "FrameRecord.h"
#include "Navigation.h"
#include "Renderer.h"
#include "SolarModel.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

Q_DECLARE_METATYPE(render::RenderPass)

namespace {

// One piece of the context's state as glGet reads it.
struct StateValue {
    const char* name;
    std::vector<double> values;
};

#define GL_NAMED(x) #x, x

struct Capability {
    const char* name;
    GLenum cap;
};

// Switches a frame turns on or off, or that a frame must not find on.
constexpr Capability kCapabilities[] = {
    {GL_NAMED(GL_LIGHTING)},       {GL_NAMED(GL_LIGHT0)},          {GL_NAMED(GL_LIGHT1)},
    {GL_NAMED(GL_NORMALIZE)},      {GL_NAMED(GL_DEPTH_TEST)},      {GL_NAMED(GL_CULL_FACE)},
    {GL_NAMED(GL_BLEND)},          {GL_NAMED(GL_SCISSOR_TEST)},    {GL_NAMED(GL_DITHER)},
    {GL_NAMED(GL_FOG)},            {GL_NAMED(GL_TEXTURE_2D)},      {GL_NAMED(GL_COLOR_MATERIAL)},
    {GL_NAMED(GL_ALPHA_TEST)},     {GL_NAMED(GL_LINE_SMOOTH)},     {GL_NAMED(GL_LINE_STIPPLE)},
    {GL_NAMED(GL_POLYGON_OFFSET_FILL)}, {GL_NAMED(GL_COLOR_LOGIC_OP)}, {GL_NAMED(GL_VERTEX_ARRAY)},
    {GL_NAMED(GL_COLOR_ARRAY)},    {GL_NAMED(GL_NORMAL_ARRAY)},    {GL_NAMED(GL_POINT_SMOOTH)},
};

struct Parameter {
    const char* name;
    GLenum pname;
    int count;
};

// Values a frame sets, the three matrices and the depth of every stack.
constexpr Parameter kParameters[] = {
    {GL_NAMED(GL_VIEWPORT), 4},
    {GL_NAMED(GL_SCISSOR_BOX), 4},
    {GL_NAMED(GL_COLOR_CLEAR_VALUE), 4},
    {GL_NAMED(GL_COLOR_WRITEMASK), 4},
    {GL_NAMED(GL_DEPTH_WRITEMASK), 1},
    {GL_NAMED(GL_DEPTH_FUNC), 1},
    {GL_NAMED(GL_DEPTH_RANGE), 2},
    {GL_NAMED(GL_BLEND_SRC), 1},
    {GL_NAMED(GL_BLEND_DST), 1},
    {GL_NAMED(GL_CULL_FACE_MODE), 1},
    {GL_NAMED(GL_FRONT_FACE), 1},
    {GL_NAMED(GL_SHADE_MODEL), 1},
    {GL_NAMED(GL_POLYGON_MODE), 2},
    {GL_NAMED(GL_LINE_WIDTH), 1},
    {GL_NAMED(GL_POINT_SIZE), 1},
    {GL_NAMED(GL_LINE_STIPPLE_PATTERN), 1},
    {GL_NAMED(GL_LINE_STIPPLE_REPEAT), 1},
    {GL_NAMED(GL_PERSPECTIVE_CORRECTION_HINT), 1},
    {GL_NAMED(GL_CURRENT_COLOR), 4},
    {GL_NAMED(GL_CURRENT_NORMAL), 3},
    {GL_NAMED(GL_LIGHT_MODEL_AMBIENT), 4},
    {GL_NAMED(GL_LIGHT_MODEL_TWO_SIDE), 1},
    {GL_NAMED(GL_LIGHT_MODEL_LOCAL_VIEWER), 1},
    {GL_NAMED(GL_VERTEX_ARRAY_SIZE), 1},
    {GL_NAMED(GL_VERTEX_ARRAY_STRIDE), 1},
    {GL_NAMED(GL_COLOR_ARRAY_SIZE), 1},
    {GL_NAMED(GL_COLOR_ARRAY_TYPE), 1},
    {GL_NAMED(GL_MATRIX_MODE), 1},
    {GL_NAMED(GL_PROJECTION_MATRIX), 16},
    {GL_NAMED(GL_MODELVIEW_MATRIX), 16},
    {GL_NAMED(GL_TEXTURE_MATRIX), 16},
    {GL_NAMED(GL_PROJECTION_STACK_DEPTH), 1},
    {GL_NAMED(GL_MODELVIEW_STACK_DEPTH), 1},
    {GL_NAMED(GL_TEXTURE_STACK_DEPTH), 1},
    {GL_NAMED(GL_ATTRIB_STACK_DEPTH), 1},
    {GL_NAMED(GL_CLIENT_ATTRIB_STACK_DEPTH), 1},
};

// What the Sun's light slot and the front material hold.
constexpr Parameter kLight0[] = {
    {GL_NAMED(GL_POSITION), 4}, {GL_NAMED(GL_AMBIENT), 4}, {GL_NAMED(GL_DIFFUSE), 4},
    {GL_NAMED(GL_SPOT_CUTOFF), 1}, {GL_NAMED(GL_CONSTANT_ATTENUATION), 1},
};
constexpr Parameter kFrontMaterial[] = {
    {GL_NAMED(GL_EMISSION), 4}, {GL_NAMED(GL_AMBIENT), 4}, {GL_NAMED(GL_DIFFUSE), 4},
    {GL_NAMED(GL_SHININESS), 1},
};

std::vector<StateValue> readState()
{
    std::vector<StateValue> state;
    for (const Capability& c : kCapabilities)
        state.push_back({c.name, {double(glIsEnabled(c.cap))}});
    GLdouble d[16];
    for (const Parameter& p : kParameters) {
        glGetDoublev(p.pname, d);
        state.push_back({p.name, {d, d + p.count}});
    }
    GLfloat f[4];
    for (const Parameter& p : kLight0) {
        glGetLightfv(GL_LIGHT0, p.pname, f);
        state.push_back({p.name, {f, f + p.count}});
    }
    for (const Parameter& p : kFrontMaterial) {
        glGetMaterialfv(GL_FRONT, p.pname, f);
        state.push_back({p.name, {f, f + p.count}});
    }
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    state.push_back({"GL_VERTEX_ARRAY_POINTER", {double(reinterpret_cast<std::uintptr_t>(pointer))}});
    return state;
}

QByteArray describe(const std::vector<double>& values)
{
    QByteArray text;
    for (double v : values)
        text += (text.isEmpty() ? "" : " ") + QByteArray::number(v);
    return text;
}

// State as another user of the context might leave it, unlike both OpenGL's
// defaults and what a frame sets, with a matrix pushed onto each stack.
void setForeignState(const GLfloat* vertices)
{
    glViewport(3, 4, 50, 60);
    glScissor(1, 2, 30, 40);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_GREATER);
    glDepthRange(0.25, 0.75);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(5.0f);
    glLineStipple(3, 0x0F0F);
    glLineWidth(2.5f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glEnable(GL_FOG);
    glEnable(GL_LIGHT1);
    glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    const GLfloat ambient[4] = {0.5f, 0.4f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const GLfloat position[4] = {1.0f, 2.0f, 3.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, ambient);
    glMaterialfv(GL_FRONT, GL_EMISSION, ambient);
    glMaterialf(GL_FRONT, GL_SHININESS, 7.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 12, vertices);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 3.0, -4.0, 5.0, -6.0, 7.0);
    glPushMatrix();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    glMatrixMode(GL_TEXTURE);
    glScalef(2.0f, 3.0f, 4.0f);
    glPushMatrix();
    glTranslatef(0.5f, 0.25f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    glPushMatrix();
    glRotatef(30.0f, 1.0f, 1.0f, 0.0f);
    glMatrixMode(GL_TEXTURE); // left as another user may leave it
}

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
    void aFrameLeavesStateAndMatricesAsFound_data();
    void aFrameLeavesStateAndMatricesAsFound();
    void anOpenGLErrorIsLoggedOncePerKind();
};

void SharedContextTest::aFrameLeavesStateAndMatricesAsFound_data()
{
    QTest::addColumn<render::RenderPass>("pass");
    QTest::addColumn<bool>("culling");
    QTest::newRow("clear") << render::RenderPass::Clear << true;
    QTest::newRow("whole frame") << render::RenderPass::WholeFrame << true;
    QTest::newRow("whole frame, every segment") << render::RenderPass::WholeFrame << false;
    QTest::newRow("regions") << render::RenderPass::Regions << true;
    QTest::newRow("names") << render::RenderPass::Names << true;
}

void SharedContextTest::aFrameLeavesStateAndMatricesAsFound()
{
    QFETCH(render::RenderPass, pass);
    QFETCH(bool, culling);
    QOpenGLContext context;
    context.setFormat(ViewerSurfaceFormat());
    QVERIFY(context.create());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    QVERIFY(context.makeCurrent(&surface));

    constexpr int kWidth = 241;
    constexpr int kHeight = 201;
    scene::TSolarScene solar = scene::BuildSolarScene();
    // Small bodies' points too, drawn from arrays of positions and colours.
    solar.SmallBodies->Positions = {1.0f, 2.0f, 0.0f, -3.0f, 1.0f, 0.5f};
    solar.SmallBodies->Colors = {255, 128, 32, 80, 230, 80};
    solar.SmallBodies->Visible = true;
    render::Renderer renderer;
    renderer.initialize();
    renderer.setCulling(culling);
    const GLfloat vertices[9] = {};
    setForeignState(vertices);
    QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<StateValue> before = readState();

    const scene::SceneNode& root = *solar.ObjectRoot;
    const scene::TGLCamera& camera = *solar.GLCamera1;
    switch (pass) {
    case render::RenderPass::Clear:
        renderer.clear(kWidth, kHeight);
        break;
    case render::RenderPass::WholeFrame:
        renderer.render(root, camera, kWidth, kHeight, kWidth, kHeight);
        break;
    case render::RenderPass::Regions: {
        const scene::FrameRecord frame = scene::FrameRecord::Take(root, camera, kWidth, kHeight, kWidth, kHeight);
        renderer.renderRegions(root, camera, kWidth, kHeight, kWidth, kHeight,
                               {{0, 0, 120, 100}, {100, 80, kWidth, kHeight}}, frame);
        break;
    }
    case render::RenderPass::Names:
        // Drawn over a frame, twice: the second time from the texture the
        // first made; with the leaders' lines.
        renderer.render(root, camera, kWidth, kHeight, kWidth, kHeight);
        renderer.setImages({{3, 2, std::vector<unsigned char>(3 * 2 * 4, 200)}});
        for (int i = 0; i < 2; ++i)
            renderer.drawImages({{0, 10, 20}, {0, 238, 199}}, {{{5.5f, 5.5f}, {40.5f, 30.5f}, 2.0f}}, kWidth, kHeight);
        break;
    }
    QCOMPARE(renderer.lastError(), 0u);
    // Names drawn without an error leave the frame's pass.
    QCOMPARE(renderer.lastPass(), pass == render::RenderPass::Names ? render::RenderPass::WholeFrame : pass);

    const std::vector<StateValue> after = readState();
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        QVERIFY2(after[i].values == before[i].values,
                 QByteArray(before[i].name) + " was " + describe(before[i].values) + ", is " +
                     describe(after[i].values));
    }
    renderer.release();
    context.doneCurrent();
}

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
