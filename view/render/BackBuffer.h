#pragma once
// What a window's back buffer holds when a frame begins, and reading it back.
// A view that keeps its last frame draws the next one only where it changed,
// which is only sound while the buffer it draws into still holds an earlier
// frame of its own.

#include <vector>

namespace render {

// How many frames ago the back buffer of the current context's window was
// drawn into: 1 for the frame just presented, 2 for the one before it, 0 when
// its content is not known (a new or resized window, or a driver that does not
// say). Drivers with GLX_EXT_buffer_age say so frame by frame. Mesa's software
// rasterisers on X without it present by copying the back buffer to the window,
// which leaves it as drawn: always 1. Any other driver: 0.
int CurrentBackBufferAge();

// The back buffer of the current context's window, `width` x `height` device
// pixels from its bottom-left corner, as RGBA bytes, rows bottom to top.
std::vector<unsigned char> ReadBackBuffer(int width, int height);

} // namespace render
