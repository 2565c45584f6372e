#pragma once
// The viewer's command-line options carried out on the windows as they are
// made, before the main window is shown.

#include "Startup.h"
#include "ViewerOptions.h"

// Does what each option given asks, through the same commands as its key,
// menu item or field: the size first, then the date, the step, the play
// switch, the positions, the names, the selected body, the view from above
// (which looks down on that body at that date) and full screen; then the
// element files are queued to load after the default set. Options not
// given change nothing.
void ApplyViewerOptions(TApplicationWindows& windows, const ViewerOptions& options);
