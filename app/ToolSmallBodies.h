#pragma once
// The small bodies the command-line tools read: a user's element file
// (--elements FILE) or else the installed default set, read as a stream with
// each problem said on one line, and one body picked out of them by what a
// user calls it (--body NAME). No Qt.

#include "SmallBodies.h"
#include "SmallBodyFiles.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Where the tools look for small bodies.
struct ElementSource {
    std::vector<std::string> files;
    std::string name;        // as the messages name it: 'FILE', or the default set and its folder
    bool defaultSet = false; // the installed set, whose few known bad records are not news
};

// The file of --elements when given, else the default set.
ElementSource ElementSourceOf(const std::optional<std::string>& elementsFile);

// Reads every body of the source, handing each to `sink`; a bad record of a
// user's file is one line on err, in English, and skipped (the installed
// set's few records without elements are the same on every run and are left
// out without a word, as the viewer leaves them). False, after one line on
// err, when a user's file cannot be opened, no default set is installed, or
// no body at all could be read. `what` ends the line for the last case: what
// the bodies were wanted for ("no body to show").
bool ReadToolSmallBodies(const char* program, const ElementSource& source, const SmallBodySink& sink,
                         const char* what, std::ostream& err);

// The one body of the source that answers to `query` (SmallBodyAnswersTo);
// nothing, after one line on err, when the source cannot be read or when
// none or several bodies answer.
std::optional<SmallBodyElements> PickToolSmallBody(const char* program, const ElementSource& source,
                                                   const std::string& query, std::ostream& err);
