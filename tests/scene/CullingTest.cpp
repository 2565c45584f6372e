// Which segments of a line the renderer may leave out: only ones that give
// no pixel inside the clip volume. The pixels themselves are compared in
// tests/render.

#include "Culling.h"
#include "Geometry.h"
#include "SolarScene.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace scene;

namespace {

bool inside(const glm::vec4& c)
{
    return ClipOutcode(c) == 0;
}

// Whether any of many points along the segment lies inside the volume.
bool reachesIn(const glm::vec3& a, const glm::vec3& b, const glm::mat4& clipFrom)
{
    for (int i = 0; i <= 256; ++i) {
        const float t = float(i) / 256.0f;
        if (inside(clipFrom * glm::vec4(a + t * (b - a), 1.0f)))
            return true;
    }
    return false;
}

struct View {
    const char* what;
    glm::vec3 eye;
    glm::vec3 target;
    glm::vec4 region; // pick window: centre x, y and size w, h in a 637 x 583 view; 0 size: the whole view
};

glm::mat4 clipFromScene(const View& v)
{
    const glm::ivec4 viewport(0, 0, 637, 583);
    glm::mat4 clip = glm::perspective(glm::radians(60.0f), 637.0f / 583.0f, 0.1f, 200.0f) *
                     glm::lookAt(v.eye, v.target, glm::vec3(0, 0, 1));
    if (v.region.z > 0.0f)
        clip = glm::pickMatrix(glm::vec2(v.region), glm::vec2(v.region.z, v.region.w), viewport) * clip;
    return clip;
}

const View kViews[] = {
    {"start-up view", {11, 11, 11}, {0, 0, 0}, {}},
    {"a small region", {11, 11, 11}, {0, 0, 0}, {300, 200, 24, 24}},
    {"a region at the view's edge", {11, 11, 11}, {0, 0, 0}, {3, 580, 20, 20}},
    {"eye just above the grid", {3, 4, 0.05f}, {-5, -2, 0}, {}},
    {"eye in the grid's plane", {3, 4.5f, 0}, {-5, 4.5f, 0}, {}},
    {"looking straight down", {0.5f, 0.5f, 30}, {0.5f, 0.5f, 0}, {320, 290, 50, 40}},
    {"grid behind the eye", {0, 0, 5}, {0, 0, 50}, {}},
};

} // namespace

TEST(VisibleRunOfStraightLine, LeavesOutOnlySegmentsOutsideTheVolume)
{
    TXYZGrid grid("grid");
    grid.XSamplingScale = {-55.0f, 55.0f, 0.0f, 1.0f};
    grid.YSamplingScale = {-55.0f, 55.0f, 0.0f, 1.0f};
    const std::vector<Strip> lines = GridStrips(grid);
    ASSERT_EQ(lines.size(), 222u);
    for (const View& v : kViews) {
        SCOPED_TRACE(v.what);
        const glm::mat4 clip = clipFromScene(v);
        std::size_t sent = 0;
        std::size_t reaching = 0;
        for (const Strip& line : lines) {
            const auto run = VisibleRunOfStraightLine(line, clip);
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const bool reaches = reachesIn(line[i], line[i + 1], clip);
                const bool kept = run && i >= run->first && i + 1 < run->first + run->count;
                reaching += reaches;
                sent += kept;
                ASSERT_TRUE(kept || !reaches) << "segment " << i << " left out of a line through " << line[0].x
                                              << ", " << line[0].y;
            }
        }
        // Sampling can miss a segment that only grazes the volume: at most one
        // such at each end of each line.
        EXPECT_LE(sent, reaching + 2 * lines.size());
    }
}

TEST(VisibleRuns, SplitsAPolylineWhereItLeavesTheVolume)
{
    // Looking down at the square -1..1 around the origin.
    const glm::mat4 clip = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    const std::vector<glm::vec3> line = {
        {-3, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {3, 0, 0}, // in through the left, out at the right
        {3, 3, 0},  {0, 3, 0},                                   // around, above the square
        {0, 0.5f, 0}, {0, -3, 0},                                // down through it
        {0, -4, 0},
    };
    std::vector<VertexRun> runs;
    VisibleRuns(line.size(), [&](std::size_t i) { return line[i]; }, clip, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 1u);
    EXPECT_EQ(runs[0].count, 3u); // -2 .. 2
    EXPECT_EQ(runs[1].first, 6u);
    EXPECT_EQ(runs[1].count, 3u); // (0, 3) .. (0, -3)

    VisibleRuns(line.size(), [&](std::size_t i) { return line[i] + glm::vec3(0, 0, 5); }, clip, runs);
    EXPECT_TRUE(runs.empty()) << "out of the depth range";
}

TEST(VisibleRunOfStraightLine, HoldsExactlyTheSegmentsThatReachIn)
{
    // Looking down at the square -1..1 around the origin; lines of unit
    // segments along X at y = 0, forward and backward.
    const glm::mat4 clip = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    const auto along = [](float from, float to) {
        std::vector<glm::vec3> line;
        const float step = from < to ? 1.0f : -1.0f;
        for (float x = from; step * (to - x) >= 0.0f; x += step)
            line.emplace_back(x, 0.0f, 0.0f);
        return line;
    };
    const struct {
        const char* what;
        std::vector<glm::vec3> line;
        std::size_t first;
        std::size_t count;
    } cases[] = {
        {"vertices on the edges", along(-5, 5), 4, 3},               // -1, 0, 1
        {"edges inside segments", along(-4.5f, 5.5f), 3, 4},         // -1.5 ... 1.5
        {"backward", along(5.5f, -4.5f), 4, 4},                      // 1.5 ... -1.5
        {"starting inside", along(0.5f, 6.5f), 0, 2},                // 0.5, 1.5
        {"wholly inside", along(-0.5f, 0.5f), 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = VisibleRunOfStraightLine(c.line, clip);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->first, c.first);
        EXPECT_EQ(run->count, c.count);
    }
    EXPECT_FALSE(VisibleRunOfStraightLine(along(1.5f, 9.5f), clip)) << "beside the square";
    std::vector<glm::vec3> above = along(-5, 5);
    for (glm::vec3& p : above)
        p.y = 2.0f;
    EXPECT_FALSE(VisibleRunOfStraightLine(above, clip)) << "above the square";
}
