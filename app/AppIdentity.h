// The names and the icon by which the application menu, task bars and docks
// know the program and match its windows to its desktop entry.

#pragma once

#include <QIcon>
#include <QString>

// The reverse-DNS id: the desktop entry's file name without ".desktop", the
// icon's theme name and the AppStream component id.
QString ApplicationId();

// The icon at every size it is installed in (16 to 256 px), embedded in the
// program so that a run from the build folder shows it too.
QIcon ApplicationIcon();
