#include "EventExport.h"

#include "Bodies.h"
#include "BodyInfo.h"
#include "ModelDate.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Lets a Russian spreadsheet that opens a file by a double click (Excel,
// which otherwise reads it in the system's code page) take it as UTF-8;
// LibreOffice and Python's csv with encoding "utf-8-sig" skip it.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

void appendNumber(std::string& out, double value, int decimals, bool decimalComma)
{
    const std::size_t start = out.size();
    if (decimals < 0) {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        out.append(text, static_cast<std::size_t>(result.ptr - text));
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        out += text;
    }
    if (decimalComma) {
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] == '.')
                out[i] = ',';
    }
}

void appendJsonString(std::string& out, std::string_view value)
{
    out += '"';
    for (const char c : value) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += code;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// A proleptic Gregorian date and time of day, to the second.
struct CivilTime {
    long long year;
    int month, day, hour, minute, second;
};

// The instant mjd (UT) to the nearest second in the proleptic Gregorian
// calendar, which iCalendar counts in whatever the year.
CivilTime civilTime(double mjd)
{
    const long long seconds = std::llround(mjd * 86400.0);
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days from 1970-01-01 to a civil date (H. Hinnant's days_from_civil, inverted).
    const long long z = days - 40587 + 719468; // 40587: 1970-01-01
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, int(rest / 3600), int(rest / 60 % 60), int(rest % 60)};
}

std::string icsTime(double mjd)
{
    const CivilTime t = civilTime(mjd);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// RFC 5545's TEXT: a backslash before a backslash, ';' and ','; a line
// break as "\n".
std::string icsText(std::string_view value)
{
    std::string text;
    for (const char c : value) {
        if (c == '\\' || c == ';' || c == ',')
            text += '\\';
        if (c == '\n') {
            text += "\\n";
            continue;
        }
        if (c != '\r')
            text += c;
    }
    return text;
}

// One content line, folded so that no line holds more than 75 octets before
// its CRLF, never inside a UTF-8 sequence; a continuation starts with a
// space.
void appendIcsLine(std::string& out, std::string_view line)
{
    std::size_t room = 75;
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        room = 74;
    }
    out.append(line);
    out += "\r\n";
}

// Lower case, spaces as '-': "greatest elongation east" -> "greatest-elongation-east".
std::string uidWord(std::string_view text)
{
    std::string word;
    for (const char c : text)
        word += c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

std::vector<std::string> eventColumns(const EventExportOptions& options)
{
    std::vector<std::string> columns {"mjd", "date", "planet", "name", "event"};
    if (options.distance)
        columns.insert(columns.end(), {"distance_au", "distance_mkm", "elongation_deg"});
    if (options.moonFigures)
        columns.insert(columns.end(), {"magnitude", "penumbral_magnitude", "gamma", "distance_km"});
    if (options.smallBodyFigures)
        columns.insert(columns.end(), {"distance_au", "distance_ld", "distance_km", "sun_au", "magnitude"});
    return columns;
}

// The row's body as the name column and the calendar name it: a small
// body's label, or the table's name.
std::string_view rowBodyName(const ExportEvent& event, ExportLanguage language)
{
    return event.body < 0 && !event.smallBody.empty() ? std::string_view(event.smallBody)
                                                      : ExportBodyName(event.body, language);
}

} // namespace

std::string_view ExportBodyName(int body, ExportLanguage language)
{
    if (!IsBody(body))
        return {};
    return language == ExportLanguage::Russian ? BodyOf(body).name : BodyOf(body).englishName;
}

std::string_view SkyEventText(SkyEventKind kind, ExportLanguage language)
{
    if (language == ExportLanguage::English)
        return SkyEventName(kind);
    switch (kind) {
    case SkyEventKind::Opposition: return "противостояние";
    case SkyEventKind::Conjunction: return "соединение";
    case SkyEventKind::InferiorConjunction: return "нижнее соединение";
    case SkyEventKind::SuperiorConjunction: return "верхнее соединение";
    case SkyEventKind::GreatestElongationEast: return "наибольшая восточная элонгация";
    case SkyEventKind::GreatestElongationWest: return "наибольшая западная элонгация";
    }
    return {};
}

std::string_view MoonEventText(MoonEventKind kind, ExportLanguage language)
{
    if (language == ExportLanguage::English)
        return MoonEventName(kind);
    switch (kind) {
    case MoonEventKind::NewMoon: return "новолуние";
    case MoonEventKind::FirstQuarter: return "первая четверть";
    case MoonEventKind::FullMoon: return "полнолуние";
    case MoonEventKind::LastQuarter: return "последняя четверть";
    case MoonEventKind::Perigee: return "перигей";
    case MoonEventKind::Apogee: return "апогей";
    case MoonEventKind::TotalSolarEclipse: return "полное солнечное затмение";
    case MoonEventKind::AnnularSolarEclipse: return "кольцеобразное солнечное затмение";
    case MoonEventKind::HybridSolarEclipse: return "гибридное солнечное затмение";
    case MoonEventKind::PartialSolarEclipse: return "частное солнечное затмение";
    case MoonEventKind::TotalLunarEclipse: return "полное лунное затмение";
    case MoonEventKind::PartialLunarEclipse: return "частное лунное затмение";
    case MoonEventKind::PenumbralLunarEclipse: return "полутеневое лунное затмение";
    }
    return {};
}

std::string_view SmallBodyEventText(SmallBodyEventKind kind, ExportLanguage language)
{
    const bool english = language == ExportLanguage::English;
    switch (kind) {
    case SmallBodyEventKind::Opposition: return SkyEventText(SkyEventKind::Opposition, language);
    case SmallBodyEventKind::Perihelion: return english ? "perihelion" : "перигелий";
    case SmallBodyEventKind::CloseApproach: return english ? "close approach" : "сближение с Землёй";
    }
    return {};
}

std::string_view ExportEventText(ExportEventKind kind, ExportLanguage language)
{
    if (const auto* sky = std::get_if<SkyEventKind>(&kind))
        return SkyEventText(*sky, language);
    if (const auto* small = std::get_if<SmallBodyEventKind>(&kind))
        return SmallBodyEventText(*small, language);
    return MoonEventText(std::get<MoonEventKind>(kind), language);
}

ExportEvent ExportEventOf(const SkyEvent& event)
{
    ExportEvent row;
    row.mjd = event.mjd;
    row.body = event.planet;
    row.kind = event.kind;
    return row;
}

ExportEvent ExportEventOf(const MoonEvent& event)
{
    ExportEvent row;
    row.mjd = event.mjd;
    row.body = MoonBody;
    row.kind = event.kind;
    row.earthAu = event.distanceKm / KmPerAu;
    row.magnitude = event.magnitude;
    row.penumbralMagnitude = event.penumbralMagnitude;
    row.gamma = event.gamma;
    row.distanceKm = event.distanceKm;
    return row;
}

ExportEvent ExportEventOf(const SmallBodyEvent& event, const std::string& label, int number)
{
    ExportEvent row;
    row.mjd = event.mjd;
    row.kind = event.kind;
    row.earthAu = event.earthAu;
    row.smallBody = label;
    row.minorPlanet = number;
    row.sunAu = event.sunAu;
    row.visualMagnitude = event.magnitude;
    return row;
}

std::optional<ExportFormat> ExportFormatByName(std::string_view name)
{
    if (name == "csv")
        return ExportFormat::Csv;
    if (name == "ssv")
        return ExportFormat::Ssv;
    if (name == "json")
        return ExportFormat::Json;
    if (name == "ics")
        return ExportFormat::Ics;
    return std::nullopt;
}

std::string ExportDateText(double mjd, bool dateTimeSpace)
{
    const std::optional<ModelCalendarDate> date = ModelDateFromMjd(mjd);
    if (!date)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d%c%02d:%02d:%02d", date->year < 0 ? "-" : "",
                  static_cast<long long>(date->year < 0 ? -date->year : date->year), date->month, date->day,
                  dateTimeSpace ? ' ' : 'T', date->hour, date->minute, date->second);
    return text;
}

ExportTable::ExportTable(ExportFormat format, std::vector<std::string> columns)
    : m_format(format == ExportFormat::Ics ? ExportFormat::Csv : format)
    , m_columns(std::move(columns))
{
}

void ExportTable::begin(std::string& text) const
{
    if (m_format == ExportFormat::Json) {
        text += "[\n";
        return;
    }
    if (m_format == ExportFormat::Ssv)
        text += Utf8Bom;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            text += m_format == ExportFormat::Ssv ? ';' : ',';
        text += m_columns[i];
    }
    text += '\n';
}

void ExportTable::beginRow(std::string& text)
{
    m_field = 0;
    if (m_format == ExportFormat::Json) {
        text += m_firstRow ? "{" : ",\n{";
    }
    m_firstRow = false;
}

void ExportTable::separate(std::string& out)
{
    if (m_format == ExportFormat::Json) {
        if (m_field > 0)
            out += ',';
        appendJsonString(out, m_field < m_columns.size() ? std::string_view(m_columns[m_field]) : "");
        out += ':';
    } else if (m_field > 0) {
        out += m_format == ExportFormat::Ssv ? ';' : ',';
    }
    ++m_field;
}

void ExportTable::text(std::string& out, std::string_view value)
{
    separate(out);
    if (m_format == ExportFormat::Json) {
        appendJsonString(out, value);
        return;
    }
    const char separator = m_format == ExportFormat::Ssv ? ';' : ',';
    if (value.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string_view::npos) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void ExportTable::number(std::string& out, double value, int decimals)
{
    separate(out);
    if (!std::isfinite(value)) {
        if (m_format == ExportFormat::Json)
            out += "null";
        return;
    }
    appendNumber(out, value, decimals, m_format == ExportFormat::Ssv);
}

void ExportTable::integer(std::string& out, long long value)
{
    separate(out);
    out += std::to_string(value);
}

void ExportTable::endRow(std::string& text)
{
    text += m_format == ExportFormat::Json ? "}" : "\n";
}

void ExportTable::end(std::string& text) const
{
    if (m_format == ExportFormat::Json)
        text += m_firstRow ? "]\n" : "\n]\n";
}

EventExporter::EventExporter(EventExportOptions options)
    : m_options(options)
    , m_table(options.format, eventColumns(options))
{
}

void EventExporter::begin(std::string& text) const
{
    if (m_options.format != ExportFormat::Ics) {
        m_table.begin(text);
        return;
    }
    appendIcsLine(text, "BEGIN:VCALENDAR");
    appendIcsLine(text, "VERSION:2.0");
    appendIcsLine(text, "PRODID:-//solar-system//planet events//EN");
    appendIcsLine(text, "CALSCALE:GREGORIAN");
}

void EventExporter::add(std::string& text, const ExportEvent& event)
{
    const ExportLanguage language = m_options.language;
    if (m_options.format == ExportFormat::Ics) {
        if (!IcsCanWrite(event.mjd))
            return;
        const double stamp = std::isfinite(m_options.stampMjd) && IcsCanWrite(m_options.stampMjd)
            ? m_options.stampMjd
            : event.mjd;
        appendIcsLine(text, "BEGIN:VEVENT");
        appendIcsLine(text, "UID:" + icsText(IcsUid(event)));
        appendIcsLine(text, "DTSTAMP:" + icsTime(stamp));
        appendIcsLine(text, "DTSTART:" + icsTime(event.mjd));
        appendIcsLine(text, "DURATION:PT0S");
        std::string summary {rowBodyName(event, language)};
        summary += ": ";
        summary += ExportEventText(event.kind, language);
        appendIcsLine(text, "SUMMARY:" + icsText(summary));
        // An instant in the sky keeps no one busy.
        appendIcsLine(text, "TRANSP:TRANSPARENT");
        appendIcsLine(text, "END:VEVENT");
        return;
    }
    m_table.beginRow(text);
    m_table.number(text, event.mjd);
    m_table.text(text, ExportDateText(event.mjd, m_options.format == ExportFormat::Ssv));
    if (event.body >= 0)
        m_table.integer(text, event.body);
    else if (event.minorPlanet > 0)
        m_table.integer(text, event.minorPlanet);
    else
        m_table.text(text, "");
    m_table.text(text, rowBodyName(event, language));
    m_table.text(text, ExportEventText(event.kind, language));
    if (m_options.distance) {
        m_table.number(text, event.earthAu, 6);
        m_table.number(text, event.earthAu * KmPerAu / 1e6, 3);
        m_table.number(text, event.elongationDeg, 3);
    }
    if (m_options.moonFigures) {
        m_table.number(text, event.magnitude, 4);
        m_table.number(text, event.penumbralMagnitude, 4);
        m_table.number(text, event.gamma, 4);
        m_table.number(text, event.distanceKm, 0);
    }
    if (m_options.smallBodyFigures) {
        m_table.number(text, event.earthAu, 7);
        m_table.number(text, event.earthAu * KmPerAu / KmPerLunarDistance, 3);
        m_table.number(text, event.earthAu * KmPerAu, 0);
        m_table.number(text, event.sunAu, 6);
        m_table.number(text, event.visualMagnitude, 1);
    }
    m_table.endRow(text);
}

void EventExporter::end(std::string& text) const
{
    if (m_options.format == ExportFormat::Ics)
        appendIcsLine(text, "END:VCALENDAR");
    else
        m_table.end(text);
}

bool IcsCanWrite(double mjd)
{
    if (!std::isfinite(mjd) || std::fabs(mjd) > 1e8)
        return false;
    const long long year = civilTime(mjd).year;
    return year >= 1 && year <= 9999;
}

std::string IcsUid(const ExportEvent& event)
{
    std::string uid = std::to_string(std::llround(event.mjd * 1440.0));
    uid += '-';
    uid += uidWord(rowBodyName(event, ExportLanguage::English));
    uid += '-';
    uid += uidWord(ExportEventText(event.kind, ExportLanguage::English));
    uid += "@solar-system";
    return uid;
}

std::string ExportEvents(std::span<const ExportEvent> events, const EventExportOptions& options)
{
    EventExporter exporter(options);
    std::string text;
    exporter.begin(text);
    for (const ExportEvent& event : events)
        exporter.add(text, event);
    exporter.end(text);
    return text;
}
