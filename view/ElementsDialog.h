#pragma once
// The dialog that asks for an element file of asteroids or comets, and the
// message that says what loading it did.

#include <QString>

#include <functional>

class QWidget;

// Opens a window-modal file dialog over `parent` for an existing element
// file (JPL's JSON, MPCORB.DAT or NEA.txt lines, CometEls.txt lines) and
// calls `chosen` with the file chosen; Cancel calls nothing. Opened, not
// run: the frame clock and the other windows keep going. It starts in the
// folder the last file was chosen from, home at first.
void OpenElementsDialog(QWidget* parent, const std::function<void(const QString& path)>& chosen);

// Opens a window-modal message over `parent` with `text`: information when
// every record was read, a warning when some were skipped or nothing was.
void ShowElementsLoadMessage(QWidget* parent, const QString& text, bool warning);
