#include "GLVersion.h"

#include <cctype>

namespace render {
namespace {

// Reads a run of decimal digits at p; false if there is none.
bool readNumber(const char*& p, long& value)
{
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (value < 100000)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return true;
}

} // namespace

bool OpenGLVersionAtLeast(const char* glVersionString, int major, int minor)
{
    if (!glVersionString)
        return false;
    const char* p = glVersionString;
    long haveMajor = 0;
    long haveMinor = 0;
    if (!readNumber(p, haveMajor) || *p++ != '.' || !readNumber(p, haveMinor))
        return false;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

} // namespace render
