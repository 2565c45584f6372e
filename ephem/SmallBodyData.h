#pragma once
// The default set of small bodies installed with the program: JPL
// Small-Body Database exports of 7,099 asteroids (elements at MJD 59800,
// 2022-08-09 TT) and 3,768 comets (each at its own epoch), as Debian's
// kstars-data ships them (data/small-bodies/README.md). Where they are, and
// reading them. No Qt.

#include "SmallBodies.h"
#include "SmallBodyFiles.h"

#include <string>
#include <vector>

// The folder holding the default set: $SOLAR_SYSTEM_DATA_DIR/small-bodies
// where that variable is set, else share/solar-system/small-bodies beside
// the running program's bin folder (/usr/bin -> /usr/share/...; in the build
// tree, build/app -> build/share/...). The path is given whether or not it
// exists.
std::string DefaultSmallBodyDir();

// The default set's files, asteroids first: those of DefaultSmallBodyDir()
// named asteroids.json and comets.json.
std::vector<std::string> DefaultSmallBodyFiles();

// What reading element files gave.
struct SmallBodyLoad {
    std::vector<SmallBodyElements> bodies;
    std::vector<SmallBodyFileProblem> problems; // each bad record, and each file that could not be opened (CannotOpen, line 0)
};

// Reads the files in order, each with ReadSmallBodyFile; a file that cannot
// be opened is a problem of its own and the others are still read.
SmallBodyLoad LoadSmallBodyFiles(const std::vector<std::string>& paths);
