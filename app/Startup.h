#pragma once
// The start-up sequence, shared by the program and its window tests.

#include "Unit1.h"
#include "Unit2.h"

#include <memory>

// The settings window forwards to the main window, so it is declared last
// and destroyed first.
struct TApplicationWindows {
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
};

// Creates the main window (its FormCreate traces the orbits), then the hidden
// settings window, then applies the body sizes from the settings' fields.
// Throws what the main window throws when no OpenGL context can be made.
TApplicationWindows CreateApplicationWindows();

// Creates the windows, shows the main one and runs the event loop until it is
// closed; returns the loop's exit status. A failure to make the windows is
// shown in a message box and on standard error, and gives 1. Needs a
// QApplication.
int RunViewer();
