#pragma once
// Reading the version out of an OpenGL GL_VERSION string. Pure; no GL.

namespace render {

// True when `glVersionString` ("<major>.<minor>[.<release>][ <vendor text>]",
// as glGetString(GL_VERSION) returns it) names version major.minor or later.
// A null, empty or malformed string (an OpenGL ES string included) is false.
bool OpenGLVersionAtLeast(const char* glVersionString, int major, int minor);

} // namespace render
