// The names and the icon by which the application menu, task bars and docks
// know the program and match its windows to its desktop entry.

#pragma once

#include <QIcon>
#include <QString>

// The reverse-DNS id: the desktop entry's file name without ".desktop", the
// icon's theme name and the AppStream component id.
QString ApplicationId();

// The version, as the package and the tools give it ("0.1").
QString ApplicationVersion();

// The accuracy report, where it is installed next to the program: its
// share/doc folder, /usr/share/doc/solar-system/accuracy.md for /usr/bin. A
// build lays the same folder out, so it is there for a run from the build too.
QString AccuracyReportPath();

// The icon at every size it is installed in (16 to 256 px), embedded in the
// program so that a run from the build folder shows it too.
QIcon ApplicationIcon();
