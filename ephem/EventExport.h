#pragma once
// The sky's events and the ephemeris as files for spreadsheets, scripts and
// calendars: CSV with a comma and a decimal point, CSV with a semicolon and a
// decimal comma (a Russian spreadsheet's), JSON, and iCalendar (RFC 5545) for
// events; the bodies and the events named in English or in Russian. The
// events window's export and the command-line tools write through it, so a
// file from either reads the same. Pure functions, no Qt.

#include "MoonEvents.h"
#include "SkyEvents.h"
#include "SmallBodyEvents.h"

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class ExportLanguage {
    English, // the command-line tools' names: "Mars", "opposition"
    Russian, // the viewer's: "Марс", "противостояние"; UTF-8
};

// The body's name from the body table (BodyRow::name or englishName), empty
// for a number outside it.
std::string_view ExportBodyName(int body, ExportLanguage language);

// An event's text: SkyEventName's or MoonEventName's in English, the events
// window's in Russian ("противостояние", "новолуние").
std::string_view SkyEventText(SkyEventKind kind, ExportLanguage language);
std::string_view MoonEventText(MoonEventKind kind, ExportLanguage language);
// A small body's: "opposition" as a planet's, "perihelion", "close
// approach"; in Russian "противостояние", "перигелий", "сближение с Землёй".
std::string_view SmallBodyEventText(SmallBodyEventKind kind, ExportLanguage language);

// A planet's event, one of the Moon's or one of a small body's.
using ExportEventKind = std::variant<SkyEventKind, MoonEventKind, SmallBodyEventKind>;
std::string_view ExportEventText(ExportEventKind kind, ExportLanguage language);

// One row of an events table: what the events window shows and
// planet-events prints. A figure that does not exist or is not known is NaN.
struct ExportEvent {
    double mjd = 0.0;                                           // the instant, MJD (days, UT)
    int body = -1;                                              // the body's number (Bodies.h)
    ExportEventKind kind = SkyEventKind::Opposition;            // what happens
    double earthAu = std::numeric_limits<double>::quiet_NaN();  // distance from the Earth, AU
    double elongationDeg = std::numeric_limits<double>::quiet_NaN(); // elongation from the Sun, degrees:
                                                                // for the greatest elongations only
    double magnitude = std::numeric_limits<double>::quiet_NaN(); // an eclipse's (a lunar one's umbral)
    double penumbralMagnitude = std::numeric_limits<double>::quiet_NaN(); // a lunar eclipse's
    double gamma = std::numeric_limits<double>::quiet_NaN();    // an eclipse's, Earth radii, signed
    double distanceKm = std::numeric_limits<double>::quiet_NaN(); // the Moon's distance, km, its MoonEvent's
    std::string smallBody;  // a small body's name column (body -1), in every language: SmallBodyLabel's
    int minorPlanet = 0;    // a small body's minor planet number, its planet column; 0 for none (empty)
    double sunAu = std::numeric_limits<double>::quiet_NaN();           // a small body's distance from the Sun, AU
    double visualMagnitude = std::numeric_limits<double>::quiet_NaN(); // a small body's estimated magnitude
};

// The row of a planet's event (the distance and elongation left NaN for the
// caller to fill), and of one of the Moon's: its figures, and its distance in
// AU from its km.
ExportEvent ExportEventOf(const SkyEvent& event);
ExportEvent ExportEventOf(const MoonEvent& event);
// The row of a small body's event, the body named `label` (SmallBodyLabel)
// with minor planet number `number` (0 for none), with its figures.
ExportEvent ExportEventOf(const SmallBodyEvent& event, const std::string& label, int number);

enum class ExportFormat {
    Csv,  // comma, decimal point; no BOM
    Ssv,  // semicolon, decimal comma, a space between date and time; UTF-8 with a BOM
    Json, // an array of objects, one object a line; NaN as null
    Ics,  // iCalendar: one VEVENT per event; for events only
};

// The format named "csv", "ssv", "json" or "ics" (as typed: lower case), or
// nothing.
std::optional<ExportFormat> ExportFormatByName(std::string_view name);

// The instant (MJD, UT) as the tables write it, to the second, in the
// calendars the viewer shows (Gregorian from 1582-10-15, Julian before): at
// least four digits of the year, '-' before year 0, "2027-02-11T05:31:44";
// with dateTimeSpace a space for the T. Empty beyond ModelDateLimit.
std::string ExportDateText(double mjd, bool dateTimeSpace = false);

// A table of CSV, semicolon CSV or JSON written a row at a time into a
// string, so that a long one goes out as it is made. Fields are given in the
// order of the columns. The CSVs quote a field holding the separator, a quote
// or a line break, doubling its quotes; the semicolon CSV writes numbers with
// a decimal comma.
class ExportTable {
public:
    // format is Csv, Ssv or Json (Ics is taken for Csv); columns are the
    // header's names and the JSON keys.
    ExportTable(ExportFormat format, std::vector<std::string> columns);

    // The header line (after the BOM for Ssv), or "[" and a line break.
    void begin(std::string& text) const;
    void beginRow(std::string& text);
    // A text field; JSON escapes it.
    void text(std::string& out, std::string_view value);
    // A number to `decimals` places, or with decimals < 0 in the shortest form
    // that reads back to the same double; empty (JSON null) where NaN or
    // infinite.
    void number(std::string& out, double value, int decimals = -1);
    void integer(std::string& out, long long value);
    void endRow(std::string& text);
    // Nothing for the CSVs; "]" and a line break for JSON.
    void end(std::string& text) const;

    ExportFormat format() const { return m_format; }

private:
    void separate(std::string& out);

    ExportFormat m_format = ExportFormat::Csv;
    std::vector<std::string> m_columns;
    std::size_t m_field = 0; // the next field's column
    bool m_firstRow = true;
};

struct EventExportOptions {
    ExportFormat format = ExportFormat::Csv;           // the file's format
    ExportLanguage language = ExportLanguage::English; // of the names and event texts
    bool distance = false;    // the columns distance_au, distance_mkm, elongation_deg
    bool moonFigures = false; // the columns magnitude, penumbral_magnitude, gamma, distance_km
    bool smallBodyFigures = false; // the columns distance_au, distance_ld, distance_km, sun_au,
                                   // magnitude, for a small body's rows; not with the two above
    double stampMjd = std::numeric_limits<double>::quiet_NaN(); // when the file is made (MJD, UT):
                                                                // iCalendar's DTSTAMP; NaN takes
                                                                // each event's own instant
};

// An events table: the columns mjd,date,planet,name,event, then those the
// options add, the distance ones before the Moon's. The MJD in the shortest
// form, the date to the second (ExportDateText), the body's number and name,
// the event's text; distance_au to 6 decimals, distance_mkm (million km) to 3,
// elongation_deg to 3, the Moon's figures to 4 and its distance_km whole.
// A small body's rows: the planet column its minor planet number or empty,
// the name its label; distance_au to 7 decimals, distance_ld (lunar
// distances, KmPerLunarDistance) to 3, distance_km whole, sun_au to 6 and
// the magnitude to 1.
// In iCalendar each event is a VEVENT of no duration (DURATION:PT0S) at its
// instant to the second in UTC in the proleptic Gregorian calendar, with UID
// "<MJD in whole minutes>-<English body name>-<English event text>@solar-system"
// in lower case, spaces as '-' (the same event has the same UID in every
// export), DTSTAMP, SUMMARY "<body>: <event>" in the language, lines ended
// in CRLF and folded at 75 octets; an event outside the years 1 to 9999 is
// left out (IcsCanWrite).
class EventExporter {
public:
    explicit EventExporter(EventExportOptions options);

    void begin(std::string& text) const;
    void add(std::string& text, const ExportEvent& event);
    void end(std::string& text) const;

private:
    EventExportOptions m_options;
    ExportTable m_table;
};

// Whether iCalendar can hold the instant (MJD, UT): the years 1 to 9999.
bool IcsCanWrite(double mjd);

// The UID an event gets in iCalendar.
std::string IcsUid(const ExportEvent& event);

// The whole file for `events`, in their order.
std::string ExportEvents(std::span<const ExportEvent> events, const EventExportOptions& options);
