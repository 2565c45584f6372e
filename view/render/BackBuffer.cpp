#include "BackBuffer.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <map>
#include <string_view>

#ifndef GLX_BACK_BUFFER_AGE_EXT
#define GLX_BACK_BUFFER_AGE_EXT 0x20F4
#endif

namespace render {

namespace {

bool hasBufferAge(Display* display)
{
    // Asked once per display: the extension string does not change.
    static std::map<Display*, bool> known;
    const auto found = known.find(display);
    if (found != known.end())
        return found->second;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    bool has = false;
    for (std::string_view rest = extensions ? extensions : ""; !rest.empty();) {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == "GLX_EXT_buffer_age")
            has = true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    known.emplace(display, has);
    return has;
}

bool copiesOnSwap()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return false;
    const std::string_view name(renderer);
    return name.starts_with("llvmpipe") || name.starts_with("softpipe");
}

} // namespace

int CurrentBackBufferAge()
{
    // Another window system binding (EGL) leaves no GLX context current.
    if (!glXGetCurrentContext())
        return 0;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return 0;
    if (hasBufferAge(display)) {
        unsigned age = 0;
        glXQueryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
        return int(age);
    }
    return copiesOnSwap() ? 1 : 0;
}

std::vector<unsigned char> ReadBackBuffer(int width, int height)
{
    std::vector<unsigned char> pixels(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)) * 4);
    if (pixels.empty())
        return pixels;
    GLint readBuffer = 0;
    GLint alignment = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadBuffer(GLenum(readBuffer));
    return pixels;
}

} // namespace render
