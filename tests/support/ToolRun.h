#pragma once
// Runs a command-line tool's entry function in the test's own process, with
// its standard output and error caught as text.

#include <iosfwd>
#include <string>
#include <vector>

// What one run of a tool gave.
struct ToolRun {
    int status = 0;  // the entry function's return value, the exit status
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
};

// The entry function of a tool: RunPlanetPositions, RunEphemAccuracy.
using ToolEntry = int (*)(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Calls entry with the command line "program args...".
ToolRun RunTool(ToolEntry entry, const char* program, std::vector<const char*> args);
