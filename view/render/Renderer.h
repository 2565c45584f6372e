#pragma once
// Draws a scene tree through a camera with the OpenGL 1.1 fixed-function
// pipeline. This is the only code of the program that calls OpenGL; every
// member needs the same current compatibility-profile context.

#include "Culling.h"
#include "FrameRecord.h"
#include "Geometry.h"
#include "SceneNodes.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace render {

// The part of a frame that raised an OpenGL error.
enum class RenderPass {
    Clear,      // clear(): the background of a viewer with nothing to show
    WholeFrame, // render()
    Regions,    // renderRegions()
    Names,      // drawImages(): the bodies' names over a frame
};

// An OpenGL error in plain words: "OpenGL error GL_INVALID_VALUE (0x0501)
// while drawing the whole frame".
std::string FrameErrorText(unsigned error, RenderPass pass);

// A frame (clear, render, renderRegions) leaves the context's state and its
// projection, modelview and texture matrices as it found them, the error
// flags excepted, which it reads: whatever else draws on the same context
// starts from what it set itself.
class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Reads the context's limits. Call with the context current, before the
    // first frame and again after the context has been replaced.
    void initialize();

    // Draws one frame of the tree under objectRoot (the root itself is not
    // drawn) as the camera sees it, and flushes. The projection takes the
    // viewer's size in logical pixels, the viewport its framebuffer's size in
    // device pixels, so a high-density screen shows the same picture sharper.
    // Sizes below 1 count as 1.
    void render(const scene::SceneNode& objectRoot, const scene::TGLCamera& camera, int logicalWidth,
                int logicalHeight, int deviceWidth, int deviceHeight);

    // Draws the same frame only inside the given rectangles of the
    // framebuffer (device pixels, from its bottom-left corner) and leaves
    // every other pixel as it is: for a framebuffer that still holds the
    // previous frame, where FrameRecord says only these rectangles changed.
    void renderRegions(const scene::SceneNode& objectRoot, const scene::TGLCamera& camera, int logicalWidth,
                       int logicalHeight, int deviceWidth, int deviceHeight,
                       const std::vector<scene::ScreenRect>& regions, const scene::FrameRecord& frame);

    // Fills the viewport with the background colour only: a viewer with no
    // camera has nothing to show.
    void clear(int deviceWidth, int deviceHeight);

    // A picture put on the framebuffer pixel for pixel: the bodies' names.
    struct Image {
        int width = 0;                   // pixels
        int height = 0;                  // pixels
        std::vector<unsigned char> rgba; // premultiplied RGBA bytes, top row first
    };
    // Where drawImages puts one: its top-left corner at device pixel (x, y),
    // counted from the framebuffer's top-left corner.
    struct ImagePlace {
        std::size_t image = 0; // index into the images given to setImages
        int x = 0;
        int y = 0;
    };
    // A line drawn with the pictures, under them: a name's leader, light
    // grey on a dark edge, like the names' letters.
    struct ImageLine {
        glm::vec2 from{0.0f}; // device pixels from the framebuffer's top-left corner
        glm::vec2 to{0.0f};
        float width = 1.0f;   // of the light line, device pixels; the dark edge adds one each side
    };
    // Replaces the pictures; they become textures at the next drawImages.
    void setImages(std::vector<Image> images);
    // Draws the lines, then blends the pictures over what the framebuffer
    // holds, each pixel onto one device pixel, whole (no scissor), leaving
    // every other pixel as it is. An error here is the last frame's, of the
    // Names pass; without one lastError() and lastPass() stay the frame's.
    void drawImages(const std::vector<ImagePlace>& places, const std::vector<ImageLine>& lines, int deviceWidth,
                    int deviceHeight);

    // On (the default), the grid, the polylines and the axes send only the
    // segments that can give a pixel: those not wholly outside the view
    // volume, or outside the region being drawn. Off, every segment goes
    // through OpenGL's own clipping, which drops the same ones.
    void setCulling(bool on) { m_cull = on; }

    // Frees the compiled geometry. Call with the context current, before it
    // goes away.
    void release();

    // The first OpenGL error raised while the last frame was drawn, 0 if none,
    // and the pass that drew that frame. Errors left by others before the
    // frame are dropped, not counted.
    unsigned lastError() const { return m_lastError; }
    RenderPass lastPass() const { return m_lastPass; }

private:
    void beginFrame();
    void endFrame(RenderPass pass);
    void saveState();
    void restoreState();
    void drawFrame(const scene::SceneNode& objectRoot, const scene::TGLCamera& camera, int logicalWidth,
                   int logicalHeight, int deviceWidth, int deviceHeight, const scene::ScreenRect* scissor);
    void setFrameState();
    void setupLights(const scene::SceneNode& objectRoot, const glm::mat4& view);
    void drawChildren(const scene::SceneNode& parent, const glm::mat4& eyeFromParent);
    void drawNode(const scene::SceneNode& node, const glm::mat4& eyeFromParent);
    void drawAxes(const glm::mat4& eyeFromNode);
    void drawSphere(const scene::TSphere& sphere);
    void drawLines(const scene::TLines& lines, const glm::mat4& eyeFromLines);
    void drawGrid(const scene::TXYZGrid& grid, const glm::mat4& eyeFromGrid);
    void drawPoints(const scene::TPoints& points);
    void uploadImages();

    using SphereKey = std::array<int, 6>; // Slices, Stacks, Top, Bottom, Start, Stop
    using GridKey = std::array<float, 14>; // the three sampling scales, Parts and style

    int m_maxLights = 8;        // light slots used: at most 8, at most what OpenGL offers
    float m_axisLength = 1.0f;  // the drawing camera's DepthOfView, scene units
    float m_pixelRatio = 1.0f;  // device pixels per logical pixel of the frame being drawn
    const scene::FrameRecord* m_regionFrame = nullptr; // while drawing one region: the frame's record
    const scene::ScreenRect* m_region = nullptr;        // and the region
    unsigned m_lastError = 0;   // see lastError()
    RenderPass m_lastPass = RenderPass::WholeFrame; // see lastPass()
    std::array<float, 16> m_savedProjection{}; // the context's matrices, kept over a frame
    std::array<float, 16> m_savedModelview{};
    std::array<float, 16> m_savedTexture{};
    std::map<SphereKey, unsigned> m_sphereLists; // display list per unit-sphere tessellation
    std::map<GridKey, unsigned> m_gridLists;     // display list per grid layout
    std::map<GridKey, std::vector<scene::Strip>> m_gridStrips; // the same grids' strips, for culling
    bool m_cull = true;                          // see setCulling()
    glm::mat4 m_cullFromEye{1.0f};               // eye -> the clip space that culling tests against
    std::vector<scene::VertexRun> m_runs;        // the runs of the polyline being drawn
    std::vector<Image> m_images;                 // see setImages()
    std::vector<unsigned> m_imageTextures;       // one texture per image, once uploaded
    std::vector<std::array<float, 2>> m_imageExtent; // the part of each texture the image fills
    bool m_imagesUploaded = true;                // m_imageTextures hold m_images
};

// The GL_VERSION string of the current context.
std::string CurrentOpenGLVersion();

} // namespace render
