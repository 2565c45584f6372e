#include "Renderer.h"

#include "DrawOrder.h"
#include "Geometry.h"
#include "Projection.h"
#include "Transform.h"

#include <GL/gl.h>

#include <glm/ext/matrix_projection.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace render {

using scene::NodeKind;
using scene::SceneNode;

namespace {

constexpr GLfloat kBackground[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // the viewer's black sky
constexpr GLfloat kGlobalAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f}; // OpenGL's default lighting model
constexpr GLushort kAxisPattern = 0xCCCC;                        // two pixels on, two off
constexpr GLushort kSolidPattern = 0xFFFF;

void drawStrips(GLenum mode, const std::vector<scene::Strip>& strips, bool withNormals)
{
    for (const scene::Strip& strip : strips) {
        glBegin(mode);
        for (const glm::vec3& v : strip) {
            if (withNormals)
                glNormal3fv(glm::value_ptr(v)); // a unit sphere's point is its own normal
            glVertex3fv(glm::value_ptr(v));
        }
        glEnd();
    }
}

// The first error flag that is set, clearing them all.
unsigned takeErrors()
{
    unsigned first = GL_NO_ERROR;
    // Bounded: without a current context glGetError may never report clean.
    for (int i = 0; i < 32; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR)
            break;
        if (first == GL_NO_ERROR)
            first = e;
    }
    return first;
}

// The name of an error flag as OpenGL's headers spell it; null if it has none.
const char* errorName(unsigned error)
{
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case 0x0506: // from OpenGL 3.0, so not in the 1.1 header
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return nullptr;
    }
}

// Line stipple factor for a pixel ratio: a dash keeps its length in logical
// pixels, in whole device pixels as the pipeline counts them.
GLint stippleFactor(float pixelRatio)
{
    return GLint(std::clamp(std::lround(pixelRatio), 1L, 256L));
}

void setViewport(int deviceWidth, int deviceHeight)
{
    glViewport(0, 0, std::max(deviceWidth, 1), std::max(deviceHeight, 1));
}

// Line colour of a polyline or grid: a translucent colour blends, an opaque
// one is set as R, G, B only.
void setLineColor(const scene::Color& c)
{
    if (c.a != 1.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4fv(glm::value_ptr(c));
    } else {
        glColor3f(c.r, c.g, c.b);
    }
}

void applyMaterial(const scene::TMaterial& material)
{
    const scene::TFaceProperties& front = material.FrontProperties;
    glMaterialf(GL_FRONT, GL_SHININESS, GLfloat(std::clamp(front.Shininess, 0, 128)));
    glMaterialfv(GL_FRONT, GL_EMISSION, glm::value_ptr(front.Emission));
    glMaterialfv(GL_FRONT, GL_AMBIENT, glm::value_ptr(front.Ambient));
    glMaterialfv(GL_FRONT, GL_DIFFUSE, glm::value_ptr(front.Diffuse));
    glMaterialfv(GL_FRONT, GL_SPECULAR, glm::value_ptr(front.Specular));
    switch (material.BlendingMode) {
    case scene::TBlendingMode::bmOpaque:
        glDisable(GL_BLEND);
        break;
    case scene::TBlendingMode::bmTransparency:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case scene::TBlendingMode::bmAdditive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
}

// Sends what `draw` sends, compiled into a display list the first time it is
// asked for under `key` and replayed from then on; sent directly when no
// list can be made.
template <class Key, class Draw>
void callCompiled(std::map<Key, unsigned>& lists, const Key& key, const Draw& draw)
{
    auto it = lists.find(key);
    if (it == lists.end()) {
        const GLuint list = glGenLists(1);
        if (list != 0) {
            glNewList(list, GL_COMPILE);
            draw();
            glEndList();
        }
        it = lists.emplace(key, list).first;
    }
    if (it->second != 0)
        glCallList(it->second);
    else
        draw();
}

// Blending is the only state a material leaves behind; the next object
// starts from the frame's default again.
void unapplyMaterial()
{
    glDisable(GL_BLEND);
}

} // namespace

void Renderer::initialize()
{
    // Lists of a previous context are gone with it.
    m_sphereLists.clear();
    m_gridLists.clear();
    GLint maxLights = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    m_maxLights = std::clamp(int(maxLights), 0, 8);
    takeErrors();
}

void Renderer::release()
{
    if (!m_imageTextures.empty())
        glDeleteTextures(GLsizei(m_imageTextures.size()), m_imageTextures.data());
    m_imageTextures.clear();
    m_imagesUploaded = m_images.empty();
    for (const auto& [key, list] : m_sphereLists)
        glDeleteLists(list, 1);
    for (const auto& [key, list] : m_gridLists)
        glDeleteLists(list, 1);
    m_sphereLists.clear();
    m_gridLists.clear();
    m_gridStrips.clear();
}

void Renderer::clear(int deviceWidth, int deviceHeight)
{
    beginFrame();
    setViewport(deviceWidth, deviceHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    endFrame(RenderPass::Clear);
}

void Renderer::setImages(std::vector<Image> images)
{
    m_images = std::move(images);
    m_imagesUploaded = false;
}

namespace {

// The least power of two not below n: textures of OpenGL 1.1 have such sides.
int powerOfTwoAbove(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

// With the context current: one texture per picture, its sides powers of two,
// the picture in its corner at texel (0, 0).
void Renderer::uploadImages()
{
    if (!m_imageTextures.empty())
        glDeleteTextures(GLsizei(m_imageTextures.size()), m_imageTextures.data());
    m_imageTextures.assign(m_images.size(), 0);
    m_imageExtent.assign(m_images.size(), {0.0f, 0.0f});
    if (!m_images.empty())
        glGenTextures(GLsizei(m_imageTextures.size()), m_imageTextures.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        const Image& image = m_images[i];
        const int w = powerOfTwoAbove(std::max(image.width, 1));
        const int h = powerOfTwoAbove(std::max(image.height, 1));
        glBindTexture(GL_TEXTURE_2D, m_imageTextures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (image.width > 0 && image.height > 0 &&
            image.rgba.size() >= std::size_t(image.width) * std::size_t(image.height) * 4)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            image.rgba.data());
        m_imageExtent[i] = {float(image.width) / float(w), float(image.height) / float(h)};
    }
    m_imagesUploaded = true;
}

void Renderer::drawImages(const std::vector<ImagePlace>& places, const std::vector<ImageLine>& lines,
                          int deviceWidth, int deviceHeight)
{
    if (places.empty() && lines.empty())
        return;
    takeErrors(); // the frame's own were read when it ended
    saveState();
    if (!m_imagesUploaded)
        uploadImages();
    setViewport(deviceWidth, deviceHeight);
    for (GLenum off : {GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_DITHER, GL_ALPHA_TEST, GL_FOG,
                       GL_STENCIL_TEST, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE,
                       GL_POLYGON_SMOOTH})
        glDisable(off);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
    // One unit per device pixel, y down, so that each texel lands on one pixel.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(std::max(deviceWidth, 1)), double(std::max(deviceHeight, 1)), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!lines.empty()) {
        // Plain lines, not smoothed: each frame sets the same whole pixels.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_LINE_STIPPLE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const bool edge : {true, false}) {
            for (const ImageLine& l : lines) {
                glLineWidth(edge ? l.width + 2.0f : l.width);
                if (edge)
                    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
                else
                    glColor4f(215.0f / 255.0f, 215.0f / 255.0f, 215.0f / 255.0f, 1.0f);
                glBegin(GL_LINES);
                glVertex2f(l.from.x, l.from.y);
                glVertex2f(l.to.x, l.to.y);
                glEnd();
            }
        }
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
    }
    for (const ImagePlace& p : places) {
        if (p.image >= m_images.size())
            continue;
        const Image& image = m_images[p.image];
        const auto [s, t] = m_imageExtent[p.image];
        const float x0 = float(p.x), y0 = float(p.y);
        const float x1 = x0 + float(image.width), y1 = y0 + float(image.height);
        glBindTexture(GL_TEXTURE_2D, m_imageTextures[p.image]);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(x0, y0);
        glTexCoord2f(s, 0.0f);
        glVertex2f(x1, y0);
        glTexCoord2f(s, t);
        glVertex2f(x1, y1);
        glTexCoord2f(0.0f, t);
        glVertex2f(x0, y1);
        glEnd();
    }
    restoreState();
    if (const unsigned error = takeErrors()) {
        m_lastError = error;
        m_lastPass = RenderPass::Names;
    }
}

void Renderer::render(const SceneNode& objectRoot, const scene::TGLCamera& camera, int logicalWidth,
                      int logicalHeight, int deviceWidth, int deviceHeight)
{
    beginFrame();
    drawFrame(objectRoot, camera, logicalWidth, logicalHeight, deviceWidth, deviceHeight, nullptr);
    endFrame(RenderPass::WholeFrame);
}

void Renderer::renderRegions(const SceneNode& objectRoot, const scene::TGLCamera& camera, int logicalWidth,
                             int logicalHeight, int deviceWidth, int deviceHeight,
                             const std::vector<scene::ScreenRect>& regions, const scene::FrameRecord& frame)
{
    beginFrame();
    // The whole frame is drawn again for each region, clipped to it by the
    // scissor: inside, every pixel comes out as a full frame draws it.
    // Spheres known to lie wholly outside the region are left out, as they
    // would give no pixel there; their vertices are most of a pass's work.
    m_regionFrame = &frame;
    for (const scene::ScreenRect& r : regions) {
        m_region = &r;
        if (!r.empty())
            drawFrame(objectRoot, camera, logicalWidth, logicalHeight, deviceWidth, deviceHeight, &r);
    }
    m_regionFrame = nullptr;
    m_region = nullptr;
    endFrame(RenderPass::Regions);
}

void Renderer::beginFrame()
{
    takeErrors(); // whatever the toolkit left is not this frame's
    saveState();
}

// Others may draw on this context too and expect back what they set. Saved
// once per frame, not per object: a few microseconds on llvmpipe. The
// matrices are read rather than pushed, so a caller may have used up the
// projection and texture stacks, which may hold only two.
void Renderer::saveState()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glGetFloatv(GL_PROJECTION_MATRIX, m_savedProjection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, m_savedModelview.data());
    glGetFloatv(GL_TEXTURE_MATRIX, m_savedTexture.data());
}

void Renderer::endFrame(RenderPass pass)
{
    restoreState();
    glFlush();
    m_lastError = takeErrors();
    m_lastPass = pass;
}

void Renderer::restoreState()
{
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m_savedTexture.data());
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_savedProjection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_savedModelview.data());
    glPopClientAttrib();
    glPopAttrib(); // the matrix mode too
}

void Renderer::drawFrame(const SceneNode& objectRoot, const scene::TGLCamera& camera, int logicalWidth,
                         int logicalHeight, int deviceWidth, int deviceHeight, const scene::ScreenRect* scissor)
{
    setViewport(deviceWidth, deviceHeight);
    setFrameState();
    if (scissor) {
        glEnable(GL_SCISSOR_TEST); // the clear below keeps to it too
        glScissor(scissor->x0, scissor->y0, scissor->x1 - scissor->x0, scissor->y1 - scissor->y0);
    }
    m_pixelRatio = float(std::max(deviceWidth, 1)) / float(std::max(logicalWidth, 1));

    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The projection follows the logical size, so the scene keeps its scale
    // on screens of any pixel density.
    const scene::Frustum frustum = scene::PerspectiveFrustum(camera, logicalWidth, logicalHeight);
    const glm::mat4 projection = scene::FrustumMatrix(frustum);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(glm::value_ptr(projection));
    // Culling tests against the region's own view volume, or the whole
    // view's, a few pixels wider so that no part of a wide or smoothed line
    // inside it is dropped.
    {
        const float margin = 4.0f + 4.0f * m_pixelRatio;
        const scene::ScreenRect whole{0, 0, deviceWidth, deviceHeight};
        const scene::ScreenRect& r = scissor ? *scissor : whole;
        const glm::vec2 centre(0.5f * float(r.x0 + r.x1), 0.5f * float(r.y0 + r.y1));
        const glm::vec2 size(float(r.x1 - r.x0) + 2.0f * margin, float(r.y1 - r.y0) + 2.0f * margin);
        m_cullFromEye = glm::pickMatrix(centre, size,
                                        glm::ivec4(0, 0, std::max(deviceWidth, 1), std::max(deviceHeight, 1))) *
                        projection;
    }
    const glm::mat4 view = scene::ViewMatrix(camera);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(glm::value_ptr(view));

    setupLights(objectRoot, view);

    glDisable(GL_FOG);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    m_axisLength = camera.DepthOfView;
    drawChildren(objectRoot, view);
}

void Renderer::setFrameState()
{
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kGlobalAmbient);
    glEnable(GL_NORMALIZE); // spheres are unit geometry scaled by their radius
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_LIGHTING);
    glDisable(GL_FOG);
    GLint blueBits = 8;
    glGetIntegerv(GL_BLUE_BITS, &blueBits);
    if (blueBits < 8)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glShadeModel(GL_SMOOTH);

    // The toolkit shares this context for its own drawing; put back every
    // default the tree relies on.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_COLOR_LOGIC_OP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Polylines and the grid are drawn from arrays of positions, and colours
    // for some; an array left on by others would be read along with them.
    for (const GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY,
                               GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY})
        glDisableClientState(array);
}

void Renderer::setupLights(const SceneNode& objectRoot, const glm::mat4& view)
{
    const std::vector<const scene::TGLLightSource*> lights = LightSlots(objectRoot, m_maxLights);
    glMatrixMode(GL_MODELVIEW);
    for (int slot = 0; slot < m_maxLights; ++slot) {
        const GLenum id = GL_LIGHT0 + slot;
        // A light shines whether or not its holder is shown: hiding a node
        // hides what it draws, and a light draws nothing.
        const scene::TGLLightSource* light = slot < int(lights.size()) ? lights[slot] : nullptr;
        if (!light || !light->Shining) {
            glDisable(id);
            continue;
        }
        // OpenGL carries position and spot direction through the current
        // modelview, so load the light's own frame seen from the eye.
        glPushMatrix();
        glLoadMatrixf(glm::value_ptr(view * scene::SceneMatrix(*light)));
        const GLfloat origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(id, GL_POSITION, origin);
        glLightfv(id, GL_AMBIENT, glm::value_ptr(light->Ambient));
        glLightfv(id, GL_DIFFUSE, glm::value_ptr(light->Diffuse));
        glLightfv(id, GL_SPECULAR, glm::value_ptr(light->Specular));
        // Every light is of the spot style; a cut-off of 180 makes it shine every way.
        const bool spot = light->SpotCutOff != 180.0f;
        if (spot) {
            glLightfv(id, GL_SPOT_DIRECTION, glm::value_ptr(light->SpotDirection));
            glLightf(id, GL_SPOT_EXPONENT, light->SpotExponent);
        }
        glLightf(id, GL_SPOT_CUTOFF, spot ? light->SpotCutOff : 180.0f);
        glLightf(id, GL_CONSTANT_ATTENUATION, light->ConstAttenuation);
        glLightf(id, GL_LINEAR_ATTENUATION, light->LinearAttenuation);
        glLightf(id, GL_QUADRATIC_ATTENUATION, light->QuadraticAttenuation);
        glPopMatrix();
        glEnable(id);
    }
}

void Renderer::drawChildren(const SceneNode& parent, const glm::mat4& eyeFromParent)
{
    for (const SceneNode* child : ChildDrawOrder(parent, ResolvedSorting(parent), eyeFromParent))
        drawNode(*child, eyeFromParent);
}

void Renderer::drawNode(const SceneNode& node, const glm::mat4& eyeFromParent)
{
    const glm::mat4 local = scene::LocalMatrix(node);
    glPushMatrix();
    glMultMatrixf(glm::value_ptr(local));

    if (node.ShowAxes)
        drawAxes(eyeFromParent * local);

    switch (node.kind()) {
    case NodeKind::Sphere: {
        const auto& sphere = static_cast<const scene::TSphere&>(node);
        if (m_region) {
            const std::optional<scene::ScreenRect> where = m_regionFrame->RectOf(node);
            if (where && !where->intersects(*m_region))
                break;
        }
        applyMaterial(sphere.Material);
        drawSphere(sphere);
        unapplyMaterial();
        break;
    }
    case NodeKind::Lines: {
        const auto& lines = static_cast<const scene::TLines&>(node);
        applyMaterial(lines.Material);
        drawLines(lines, eyeFromParent * local);
        unapplyMaterial();
        break;
    }
    case NodeKind::XYZGrid: {
        const auto& grid = static_cast<const scene::TXYZGrid&>(node);
        applyMaterial(grid.Material);
        drawGrid(grid, eyeFromParent * local);
        unapplyMaterial();
        break;
    }
    case NodeKind::Points:
        applyMaterial(static_cast<const scene::TPoints&>(node).Material);
        drawPoints(static_cast<const scene::TPoints&>(node));
        unapplyMaterial();
        break;
    case NodeKind::DummyCube:   // a holder: its outline is never drawn while running
    case NodeKind::LightSource: // placed before the tree is drawn
    case NodeKind::Camera:
        break;
    }

    drawChildren(node, eyeFromParent * local);
    glPopMatrix();
}

void Renderer::drawAxes(const glm::mat4& eyeFromNode)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // One logical pixel wide, dashes of two logical pixels.
    glLineWidth(m_pixelRatio);
    glLineStipple(stippleFactor(m_pixelRatio), kAxisPattern);
    glEnable(GL_LINE_STIPPLE);
    // Each segment starts its own dash pattern, so one left out changes no
    // other. They reach as far as the camera sees: a dashed, smoothed line
    // that long is hundreds of pieces to the rasteriser, even when none of
    // them falls inside the region being drawn.
    const glm::mat4 clipFromNode = m_cullFromEye * eyeFromNode;
    glBegin(GL_LINES);
    for (const scene::AxisSegment& s : scene::AxisSegments(m_axisLength)) {
        if (m_cull && !scene::SegmentMayBeVisible(s.from, s.to, clipFromNode))
            continue;
        glColor3fv(glm::value_ptr(s.color));
        glVertex3fv(glm::value_ptr(s.from));
        glVertex3fv(glm::value_ptr(s.to));
    }
    glEnd();
    glPopAttrib();
}

void Renderer::drawSphere(const scene::TSphere& sphere)
{
    const SphereKey key{sphere.Slices, sphere.Stacks, sphere.Top, sphere.Bottom, sphere.Start, sphere.Stop};
    glPushMatrix();
    glScalef(sphere.Radius, sphere.Radius, sphere.Radius);
    callCompiled(m_sphereLists, key,
                 [&] { drawStrips(GL_TRIANGLE_STRIP, scene::UnitSphereStrips(sphere), true); });
    glPopMatrix();
}

void Renderer::drawLines(const scene::TLines& lines, const glm::mat4& eyeFromLines)
{
    const std::vector<scene::TLinesNode>& nodes = lines.Nodes;
    if (nodes.size() < 2)
        return;
    const bool stippled = lines.LinePattern != kSolidPattern;
    if (m_cull) {
        scene::VisibleRuns(
            nodes.size(), [&](std::size_t i) { return nodes[i].Position; }, m_cullFromEye * eyeFromLines, m_runs);
        if (m_runs.empty())
            return;
        // The dash pattern runs on along the whole strip: a dashed one is
        // drawn whole, or its dashes would shift.
        if (stippled)
            m_runs.assign(1, {0, nodes.size()});
    } else {
        m_runs.assign(1, {0, nodes.size()});
    }

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(lines.LineWidth * m_pixelRatio); // logical pixels
    if (lines.AntiAliased)
        glEnable(GL_LINE_SMOOTH);
    else
        glDisable(GL_LINE_SMOOTH);
    if (stippled) {
        glLineStipple(stippleFactor(m_pixelRatio), lines.LinePattern);
        glEnable(GL_LINE_STIPPLE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    setLineColor(lines.LineColor);

    const bool nodeColors = (lines.Options & scene::loUseNodeColorForLines) != 0;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(scene::TLinesNode), glm::value_ptr(nodes.front().Position));
    if (nodeColors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, sizeof(scene::TLinesNode), glm::value_ptr(nodes.front().Color));
    }
    // Each segment of a strip is drawn on its own, so a strip cut into the
    // runs that reach the view gives the pixels the whole strip gives.
    for (const scene::VertexRun& run : m_runs)
        glDrawArrays(GL_LINE_STRIP, GLint(run.first), GLsizei(run.count));
    glPopClientAttrib();
    glPopAttrib();
}

void Renderer::drawGrid(const scene::TXYZGrid& grid, const glm::mat4& eyeFromGrid)
{
    const auto scale = [](const scene::TXYZGridScale& s) { return std::array{s.Min, s.Max, s.Origin, s.Step}; };
    const auto x = scale(grid.XSamplingScale);
    const auto y = scale(grid.YSamplingScale);
    const auto z = scale(grid.ZSamplingScale);
    const GridKey key{x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3], z[0], z[1], z[2], z[3],
                      float(grid.Parts), float(grid.LinesStyle)};
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    // Logical pixels; a width below one device pixel still draws one.
    glLineWidth(grid.LineWidth * m_pixelRatio);
    if (grid.AntiAliased)
        glEnable(GL_LINE_SMOOTH);
    else
        glDisable(GL_LINE_SMOOTH);
    setLineColor(grid.LineColor);
    if (m_cull) {
        auto strips = m_gridStrips.find(key);
        if (strips == m_gridStrips.end())
            strips = m_gridStrips.emplace(key, scene::GridStrips(grid)).first;
        // Tens of thousands of vertices, most of them outside the view or
        // the region being drawn: each grid line sends only the part that
        // reaches in, found from its two ends.
        const glm::mat4 clipFromGrid = m_cullFromEye * eyeFromGrid;
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        for (const scene::Strip& line : strips->second) {
            if (const std::optional<scene::VertexRun> run = scene::VisibleRunOfStraightLine(line, clipFromGrid)) {
                glVertexPointer(3, GL_FLOAT, 0, line.data());
                glDrawArrays(GL_LINE_STRIP, GLint(run->first), GLsizei(run->count));
            }
        }
        glPopClientAttrib();
    } else {
        // Every segment, compiled once: OpenGL's clipper drops what is out of view.
        callCompiled(m_gridLists, key, [&] { drawStrips(GL_LINE_STRIP, scene::GridStrips(grid), false); });
    }
    glPopAttrib();
}

// Thousands of points in one call from the node's own arrays: no copy, and
// nothing culled here, since OpenGL's clipper drops a point as cheaply as a
// test would. Unlit, each point its class's flat colour; depth-tested, so a
// sphere in front hides it.
void Renderer::drawPoints(const scene::TPoints& points)
{
    const std::size_t count = points.Count();
    if (count == 0)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_POINT_SMOOTH);
    glPointSize(std::max(1.0f, points.PointSize * m_pixelRatio)); // logical pixels
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, points.Positions.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, points.Colors.data());
    glDrawArrays(GL_POINTS, 0, GLsizei(count));
    glPopClientAttrib();
    glPopAttrib();
}

std::string FrameErrorText(unsigned error, RenderPass pass)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    std::string text = "OpenGL error ";
    if (const char* name = errorName(error))
        text += std::string(name) + " (" + code + ")";
    else
        text += code;
    switch (pass) {
    case RenderPass::Clear:
        return text + " while clearing the view";
    case RenderPass::WholeFrame:
        return text + " while drawing the whole frame";
    case RenderPass::Regions:
        return text + " while drawing the changed regions of a frame";
    case RenderPass::Names:
        return text + " while drawing the bodies' names";
    }
    return text;
}

std::string CurrentOpenGLVersion()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? std::string(version) : std::string();
}

} // namespace render
