#pragma once
// planet-events: the oppositions, conjunctions and greatest elongations of
// the model's planets in a span of dates, and the Moon's quarters, apsides
// and eclipses, as CSV, JSON or an iCalendar file.

#include <iosfwd>

// Runs the tool with the command line argv[0..argc-1]: "FROM TO [PLANET
// ...]". FROM and TO are each a Modified Julian Date (days), a calendar date
// in UT as ParseModelDate reads it ("2030-01-01", "2030-01-01T12:30:00") or
// "now", the system clock's time to the second, as the date window takes it;
// FROM <= TO, at most PlanetEventsMaxSpanDays apart, both within
// +-ModelDateLimit days. A PLANET is a planet's body number (Bodies.h) other
// than the Earth's, or its English name ("mars", "Mars"); none means every
// planet but the Earth. "moon" in any case or "10" (MoonBody) adds the
// Moon's events of FindMoonEvents, all three sets; asked alone, only those.
// Writes the
// header "mjd,date,planet,name,event", then one line per event of
// FindSkyEvents with FROM <= mjd <= TO, in time order: the MJD in the
// shortest form that reads back to the same double, the date in UT to the
// second ("2027-02-11T05:31:44"), the planet's number and English name and
// SkyEventName. With the Moon asked for, the header goes on
// ",magnitude,penumbral_magnitude,gamma,distance_km" and every row has those
// four fields: the Moon's rows (planet 10, name "Moon", MoonEventName) the
// figures of its MoonEvent (4 decimals; the distance in whole km), empty
// where NaN; the planets' rows empty.
// A YEAR alone, one to four digits with '-' before a year before 1
// ("2027", "-44"), stands for FROM and TO: its 1 January 00:00 UT up to the
// next year's, an event at that end left out. It is a year when no second
// date follows it, or a planet's number smaller than it does (as two MJDs
// they would run backwards); two numbers are FROM and TO as before.
// "--format csv|ssv|json|ics" (or "--format=...") writes the rows through
// EventExporter (EventExport.h) in that format, csv being the table above;
// ics refuses FROM or TO outside the years 1 to 9999. "--names ru" names the
// bodies and events in Russian, "--names en" (the default) in English. "--"
// ends the options. The table is written as it is made, in pieces of some
// 64 KiB (ToolOutputStream).
// "--body NAME" lists instead one small body's FindSmallBodyEvents, the
// body picked by SmallBodyAnswersTo from the installed set
// (DefaultSmallBodyFiles) or from "--elements FILE"; "--close-approaches"
// lists FindCloseApproaches of every body of the set under 0.05 AU or
// "--max-distance AU" (above 0, at most 1). Their rows are ExportEventOf's
// of a small body with the columns of smallBodyFigures; a bad record of a
// user's file is one line on err, in English, and skipped. Planets or the
// Moon with them, the two together, --elements or --max-distance without
// them, a file that cannot be opened or gives no body, or a NAME that no
// body or several answer to: one line, 2.
// "-h"/"--help" writes the usage and "--version" the version to out instead.
// Returns 0; 2 for a bad command line (a date that cannot be read, FROM after
// TO, a span too long, an unknown planet or option, a missing or extra
// date), after one line naming it on err and nothing on out; 1 when out
// cannot be written, after one line on err saying why.
int RunPlanetEvents(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The longest span the tool searches, days: a thousand Julian years, some
// 26000 events found in about a second.
inline constexpr double PlanetEventsMaxSpanDays = 365250.0;
