#pragma once
// Reading asteroids' and comets' elements (SmallBodies.h) from the files that
// publish them: JPL's Small-Body Database query JSON, the MPC's one-line
// minor-planet orbits (MPCORB.DAT, NEA.txt) and its comet orbits
// (CometEls.txt). Streamed, one body at a time; a record that cannot be read
// is reported with its file and line and skipped, and reading goes on. No Qt.

#include "SmallBodies.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SmallBodyFileFormat {
    JplJson,   // {"signature":…, "fields":[…], "data":[[…],…]}, as JPL's query API writes it
    MpcOrbits, // the MPC's export format for minor-planet orbits, with or without MPCORB.DAT's header
    MpcComets, // the MPC's comet orbits, one a line, as in CometEls.txt
    Unknown,   // none of these: nothing is read
};

// What is wrong with a record, or with the file.
enum class SmallBodyFault {
    None,           // read
    CutShort,       // the line ends before the field named
    NotANumber,     // the field named is not a number
    OutOfRange,     // a number no orbit has: e below 0, q or a not above 0, an ellipse's e not below 1
    BadDesignation, // the packed designation does not unpack
    BadDate,        // the field named is not a date: a packed epoch, a perihelion date, a calendar epoch
    MissingField,   // JSON: the column named is missing or null in this row
    BadRecord,      // JSON: a row that is not a list of as many plain values as there are fields
    BadJson,        // JSON that does not parse: reading stops there, what came before stays
    UnknownFormat,  // the file is none of the formats above
    EmptyFile,      // nothing but white space
    ReadFailed,     // the stream failed before its end
    CannotOpen,     // the file could not be opened (SmallBodyData.h); never from a stream
};

// One bad record, or why a file gave nothing.
struct SmallBodyFileProblem {
    std::string file; // the name the caller gave for the stream
    int line = 0;     // 1-based line of the file where the record starts; 0 for an empty file
    int record = 0;   // JSON: 1-based row of "data"; 0 in the one-line formats, where the line says it
    SmallBodyFault fault = SmallBodyFault::None;
    std::string field; // the field or column at fault ("e", "epoch_mjd"); empty where the whole record is
};

// The problem as a user reads it, in Russian: "NEA.txt, строка 12: в поле e не число".
std::string SmallBodyProblemText(const SmallBodyFileProblem& problem);

// The same in English, for the command-line tools: "NEA.txt, line 12: field e
// is not a number".
std::string SmallBodyProblemTextEnglish(const SmallBodyFileProblem& problem);

// What a reading gave.
struct SmallBodyFileSummary {
    SmallBodyFileFormat format = SmallBodyFileFormat::Unknown;
    std::size_t bodies = 0;   // records read and handed on
    std::size_t problems = 0; // problems reported
};

using SmallBodySink = std::function<void(SmallBodyElements&& body)>;
using SmallBodyProblemSink = std::function<void(SmallBodyFileProblem&& problem)>;

// Reads a whole element file of any of the formats, told apart by its first
// bytes: '{' is JPL's JSON, a comet line the MPC's comets, anything else the
// MPC's minor-planet orbits, whose lines before MPCORB.DAT's line of dashes
// are its header when the first line is not an orbit. Each body goes to
// onBody as soon as it is read, each problem to onProblem; nothing is kept.
// The one-line formats are read a line at a time; the JSON a value at a time
// (nlohmann's SAX parser), so neither is held whole in memory.
SmallBodyFileSummary ReadSmallBodyFile(
    std::istream& in, std::string_view fileName, const SmallBodySink& onBody, const SmallBodyProblemSink& onProblem);

// The same, appending to the vectors.
SmallBodyFileSummary ReadSmallBodyFile(std::istream& in, std::string_view fileName,
    std::vector<SmallBodyElements>& bodies, std::vector<SmallBodyFileProblem>& problems);

// One record of the one-line formats, the line without its line break.
// Fault None and `out` filled, or the fault and the field at fault, with
// `out` in some partly filled state.
struct SmallBodyRecordFault {
    SmallBodyFault fault = SmallBodyFault::None;
    std::string_view field; // a literal: "e", "эпоха", "обозначение"
};
SmallBodyRecordFault ReadMpcOrbitLine(std::string_view line, SmallBodyElements& out);
SmallBodyRecordFault ReadMpcCometLine(std::string_view line, SmallBodyElements& out);

// Whether a line has the shape of an MPC minor-planet orbit line, or of an
// MPC comet line: the columns that tell them apart, not every field.
bool LooksLikeMpcOrbitLine(std::string_view line);
bool LooksLikeMpcCometLine(std::string_view line);

// A minor planet's packed designation, unpacked.
struct UnpackedDesignation {
    int number = 0;          // the minor planet number; 0 for a provisional designation
    std::string designation; // the provisional or survey designation, "2022 AB", "2040 P-L"; empty for a number
};

// Unpacks the MPC's packed minor-planet designations, trailing blanks
// allowed: numbers ("00001", "A0345" = 100345, "~0000" = 620000),
// provisional designations ("K22A00B" = 2022 AB, "J95X00A" = 1995 XA, years
// before 1925 written with the MPC's A: "I01A00A" = A801 AA), the extended
// form for cycle counts above 619 ("_OA004S" = 2024 AB631) and survey
// designations ("PLS2040" = 2040 P-L, "T1S3138" = 3138 T-1). Nothing for
// anything else.
std::optional<UnpackedDesignation> UnpackMinorPlanetDesignation(std::string_view packed);

// The MJD (TT, 0h) of the MPC's packed date "K2555" = 2025-05-05; nothing
// for anything else.
std::optional<double> UnpackMpcEpoch(std::string_view packed);

// A body's name as JPL's full_name or the MPC's readable columns write it,
// taken apart: "     1 Ceres (A801 AA)" gives 1, "Ceres", "A801 AA";
// "(2022 AB)" gives 0, "", "2022 AB"; "1P/Halley" gives 0, "Halley", "1P";
// "C/2020 F3 (NEOWISE)" gives 0, "NEOWISE", "C/2020 F3". `comet` tells
// whether it is a comet's (or interstellar object's) designation.
struct SmallBodyName {
    int number = 0;
    std::string name;
    std::string designation;
    bool comet = false;
};
SmallBodyName ParseSmallBodyName(std::string_view text);

// The class of one of JPL's orbit class codes ("MBA", "TJN", "JFc"); Other
// for a code it does not know.
SmallBodyClass SmallBodyClassFromJpl(std::string_view code);

// The class of an orbit, for the files that give none: a perihelion under
// 1.3 AU is near-Earth; otherwise, for an ellipse, a semi-major axis within
// 5.05-5.35 AU with e below 0.3 is one of Jupiter's Trojans, within
// 2.0-3.3 AU the main belt, within 5.5-30.1 AU a centaur and from 30.1 AU on
// trans-Neptunian; anything else, an open orbit included, is Other.
SmallBodyClass SmallBodyClassFromOrbit(double qAu, double e);
