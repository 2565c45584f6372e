// The events' export: the names in both languages, the CSV the tools have
// always written, and each format read back by a reader of its own: the
// semicolon CSV into numbers with a decimal comma, the JSON by a JSON parser,
// the calendar by libical.

#include "EventExport.h"
#include "Bodies.h"
#include "ModelDate.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A planet's event, an elongation with its angle, and an eclipse with all
// the Moon's figures: every kind of field.
std::vector<ExportEvent> sampleEvents()
{
    ExportEvent opposition;
    opposition.mjd = 61455.61440972222; // 2027-02-19T14:44:45
    opposition.body = 4;
    opposition.kind = SkyEventKind::Opposition;
    opposition.earthAu = 0.678;
    ExportEvent elongation;
    elongation.mjd = 61500.25;
    elongation.body = 1;
    elongation.kind = SkyEventKind::GreatestElongationEast;
    elongation.earthAu = 0.61234567;
    elongation.elongationDeg = 18.5;
    MoonEvent eclipse;
    eclipse.mjd = 61619.4234;
    eclipse.kind = MoonEventKind::TotalSolarEclipse;
    eclipse.distanceKm = 358123.4;
    eclipse.magnitude = 1.0791;
    eclipse.penumbralMagnitude = NaN;
    eclipse.gamma = 0.14217;
    return {opposition, elongation, ExportEventOf(eclipse)};
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A semicolon CSV line's fields, quotes undone.
std::vector<std::string> ssvFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A number written with a decimal comma, as a Russian spreadsheet reads it.
double commaNumber(std::string field)
{
    EXPECT_EQ(field.find('.'), std::string::npos) << field;
    for (char& c : field)
        if (c == ',')
            c = '.';
    return std::stod(field);
}

} // namespace

TEST(EventExport, NamesEveryBodyAndEventInBothLanguages)
{
    for (const BodyRow& row : Bodies) {
        EXPECT_EQ(ExportBodyName(row.number, ExportLanguage::English), row.englishName);
        EXPECT_EQ(ExportBodyName(row.number, ExportLanguage::Russian), row.name);
    }
    EXPECT_TRUE(ExportBodyName(BodyCount, ExportLanguage::Russian).empty());

    std::set<std::string_view> russian;
    for (int k = 0; k <= int(SkyEventKind::GreatestElongationWest); ++k) {
        const auto kind = SkyEventKind(k);
        EXPECT_EQ(SkyEventText(kind, ExportLanguage::English), SkyEventName(kind));
        russian.insert(SkyEventText(kind, ExportLanguage::Russian));
    }
    for (int k = 0; k <= int(MoonEventKind::PenumbralLunarEclipse); ++k) {
        const auto kind = MoonEventKind(k);
        EXPECT_EQ(MoonEventText(kind, ExportLanguage::English), MoonEventName(kind));
        russian.insert(MoonEventText(kind, ExportLanguage::Russian));
    }
    // One text each, none left out or shared.
    EXPECT_EQ(russian.size(), 6u + 13u);
    EXPECT_FALSE(russian.contains(""));
    EXPECT_EQ(SkyEventText(SkyEventKind::Opposition, ExportLanguage::Russian), "противостояние");
    EXPECT_EQ(MoonEventText(MoonEventKind::NewMoon, ExportLanguage::Russian), "новолуние");
}

TEST(EventExport, CsvIsThePlanetEventsTable)
{
    EventExportOptions options;
    options.moonFigures = true;
    EXPECT_EQ(ExportEvents(sampleEvents(), options),
              "mjd,date,planet,name,event,magnitude,penumbral_magnitude,gamma,distance_km\n"
              "61455.61440972222,2027-02-19T14:44:45,4,Mars,opposition,,,,\n"
              "61500.25,2027-04-05T06:00:00,1,Mercury,greatest elongation east,,,,\n"
              "61619.4234,2027-08-02T10:09:42,10,Moon,total solar eclipse,1.0791,,0.1422,358123\n");
    options.moonFigures = false;
    options.distance = true;
    const std::vector<std::string> lines = splitLines(ExportEvents(sampleEvents(), options));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "mjd,date,planet,name,event,distance_au,distance_mkm,elongation_deg");
    EXPECT_EQ(lines[2], "61500.25,2027-04-05T06:00:00,1,Mercury,greatest elongation east,0.612346,91.606,18.500");
    EXPECT_EQ(lines[3], "61619.4234,2027-08-02T10:09:42,10,Moon,total solar eclipse,0.002394,0.358,");
}

TEST(EventExport, SemicolonCsvReadsBackAsNumbersWithADecimalComma)
{
    EventExportOptions options;
    options.format = ExportFormat::Ssv;
    options.language = ExportLanguage::Russian;
    options.distance = true;
    options.moonFigures = true;
    const std::vector<ExportEvent> events = sampleEvents();
    const std::string text = ExportEvents(events, options);
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "a BOM, for a spreadsheet to take the file as UTF-8";
    const std::vector<std::string> lines = splitLines(text.substr(3));
    ASSERT_EQ(lines.size(), 1 + events.size());
    EXPECT_EQ(ssvFields(lines[0]).size(), 12u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(lines[i + 1]);
        const std::vector<std::string> f = ssvFields(lines[i + 1]);
        ASSERT_EQ(f.size(), 12u);
        EXPECT_EQ(commaNumber(f[0]), events[i].mjd);
        const std::optional<double> date = ParseModelDate(f[1]);
        ASSERT_TRUE(date.has_value()) << "the date and time apart, as a spreadsheet takes them";
        EXPECT_NEAR(*date, events[i].mjd, 0.5 / 86400.0 + 1e-9);
        EXPECT_EQ(f[3], BodyOf(events[i].body).name);
        EXPECT_EQ(f[4], ExportEventText(events[i].kind, ExportLanguage::Russian));
        EXPECT_NEAR(commaNumber(f[5]), events[i].earthAu, 1e-6);
        EXPECT_NEAR(commaNumber(f[6]), events[i].earthAu * 149.5978707, 1e-3);
    }
    EXPECT_EQ(commaNumber(ssvFields(lines[2])[7]), 18.5);
    EXPECT_EQ(commaNumber(ssvFields(lines[3])[8]), 1.0791);
    EXPECT_EQ(ssvFields(lines[3])[9], "");

    // A text holding the separator, a quote or a line break is quoted.
    ExportTable table(ExportFormat::Ssv, {"a", "b", "c"});
    std::string row;
    table.beginRow(row);
    table.text(row, "x;y");
    table.text(row, "say \"hi\"");
    table.number(row, -0.5);
    table.endRow(row);
    EXPECT_EQ(row, "\"x;y\";\"say \"\"hi\"\"\";-0,5\n");
    EXPECT_EQ(ssvFields(row.substr(0, row.size() - 1)), (std::vector<std::string> {"x;y", "say \"hi\"", "-0,5"}));
}

TEST(EventExport, JsonParsesAsOneObjectPerEvent)
{
    EventExportOptions options;
    options.format = ExportFormat::Json;
    options.language = ExportLanguage::Russian;
    options.distance = true;
    options.moonFigures = true;
    const std::vector<ExportEvent> events = sampleEvents();
    const std::string text = ExportEvents(events, options);
    const nlohmann::json parsed = nlohmann::json::parse(text);
    ASSERT_TRUE(parsed.is_array());
    ASSERT_EQ(parsed.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const nlohmann::json& row = parsed[i];
        EXPECT_EQ(row.at("mjd").get<double>(), events[i].mjd);
        EXPECT_EQ(row.at("planet").get<int>(), events[i].body);
        EXPECT_EQ(row.at("name").get<std::string>(), BodyOf(events[i].body).name);
        EXPECT_EQ(row.at("event").get<std::string>(), ExportEventText(events[i].kind, ExportLanguage::Russian));
        EXPECT_EQ(row.size(), 12u);
    }
    EXPECT_TRUE(parsed[0].at("elongation_deg").is_null());
    EXPECT_EQ(parsed[1].at("elongation_deg").get<double>(), 18.5);
    EXPECT_EQ(parsed[2].at("distance_km").get<double>(), 358123.0);
    EXPECT_TRUE(parsed[2].at("penumbral_magnitude").is_null());
    // One object a line, between the brackets' own lines, for line tools.
    EXPECT_EQ(splitLines(text).size(), events.size() + 2);

    EXPECT_EQ(nlohmann::json::parse(ExportEvents({}, options)), nlohmann::json::array());
    // A text that JSON must escape.
    ExportTable table(ExportFormat::Json, {"k"});
    std::string row;
    table.beginRow(row);
    table.text(row, "a\"b\\c\n\x01");
    table.endRow(row);
    EXPECT_EQ(nlohmann::json::parse(row).at("k").get<std::string>(), "a\"b\\c\n\x01");
}

TEST(EventExport, CalendarParsesInLibicalWithStableUidsAndUtcTimes)
{
    EventExportOptions options;
    options.format = ExportFormat::Ics;
    options.language = ExportLanguage::Russian;
    options.stampMjd = 61409.5; // 2027-01-04T12:00:00
    std::vector<ExportEvent> events = sampleEvents();
    // Before the Gregorian reform the calendar still counts Gregorian days:
    // 1000-01-01 Julian is 1000-01-06 Gregorian.
    ExportEvent old;
    old.mjd = *ParseModelDate("1000-01-01T00:00:00");
    old.body = 5;
    old.kind = SkyEventKind::Conjunction;
    events.push_back(old);
    ExportEvent beyond = old; // year 10000: left out
    beyond.mjd = *ParseModelDate("10000-01-01");
    events.push_back(beyond);
    const std::string text = ExportEvents(events, options);

    // CRLF after every line, none over 75 octets.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without CRLF at " << start;
        EXPECT_LE(end - start, 75u) << text.substr(start, end - start);
        EXPECT_EQ(text.substr(start, end - start).find('\n'), std::string::npos);
        start = end + 2;
    }
    EXPECT_NE(text.find("\r\n "), std::string::npos) << "a long Russian SUMMARY is folded";

    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
    const char* wantTimes[] = {"20270219T144445Z", "20270405T060000Z", "20270802T100942Z", "10000106T000000Z"};
    std::vector<std::string> uids;
    int count = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++count) {
        ASSERT_LT(count, 4);
        const ExportEvent& row = events[std::size_t(count)];
        EXPECT_EQ(icalcomponent_get_uid(event), IcsUid(row));
        uids.push_back(icalcomponent_get_uid(event));
        const icaltimetype start = icalcomponent_get_dtstart(event);
        EXPECT_TRUE(icaltime_is_utc(start));
        EXPECT_STREQ(icaltime_as_ical_string(start), wantTimes[count]);
        const icaltimetype stamp = icalcomponent_get_dtstamp(event);
        EXPECT_STREQ(icaltime_as_ical_string(stamp), "20270104T120000Z");
        EXPECT_EQ(std::string(icalcomponent_get_summary(event)),
                  std::string(BodyOf(row.body).name) + ": "
                      + std::string(ExportEventText(row.kind, ExportLanguage::Russian)));
        EXPECT_EQ(icaldurationtype_as_int(icalcomponent_get_duration(event)), 0);
    }
    EXPECT_EQ(count, 4);
    icalcomponent_free(calendar);

    EXPECT_EQ(uids[0], "88496085-mars-opposition@solar-system");
    EXPECT_EQ(uids[2], "88731970-moon-total-solar-eclipse@solar-system");
    // The same event found a few seconds apart, by another theory or
    // another version, keeps its UID; another event at the instant does not.
    ExportEvent moved = events[0];
    moved.mjd += 10.0 / 86400.0;
    EXPECT_EQ(IcsUid(moved), uids[0]);
    moved.kind = SkyEventKind::Conjunction;
    EXPECT_NE(IcsUid(moved), uids[0]);
    EXPECT_FALSE(IcsCanWrite(beyond.mjd));
    EXPECT_FALSE(IcsCanWrite(*ParseModelDate("0000-12-31")));
    EXPECT_TRUE(IcsCanWrite(*ParseModelDate("0001-01-03")));
}

// A small body's rows: its number in the planet column, or none for a
// comet; its label as the name in every language, quoted where it holds the
// separator; its figures; and in a calendar a UID of its own.
TEST(EventExport, WritesASmallBodysRowsWithItsLabelAndFigures)
{
    SmallBodyEvent opposition;
    opposition.mjd = 60299.89653253555; // 2023-12-21T21:31:00
    opposition.kind = SmallBodyEventKind::Opposition;
    opposition.earthAu = 1.5801704;
    opposition.sunAu = 2.563137;
    opposition.magnitude = 6.43;
    SmallBodyEvent approach;
    approach.mjd = 57469.64587831497;
    approach.kind = SmallBodyEventKind::CloseApproach;
    approach.earthAu = 0.0236533;
    approach.sunAu = 1.013473;
    const std::vector<ExportEvent> rows {ExportEventOf(opposition, "4 Vesta (A807 FA)", 4),
                                         ExportEventOf(approach, "P/2016 BA14 (PANSTARRS)", 0)};
    EventExportOptions options;
    options.smallBodyFigures = true;
    EXPECT_EQ(ExportEvents(rows, options),
              "mjd,date,planet,name,event,distance_au,distance_ld,distance_km,sun_au,magnitude\n"
              "60299.89653253555,2023-12-21T21:31:00,4,4 Vesta (A807 FA),opposition,1.5801704,614.959,236390127,"
              "2.563137,6.4\n"
              "57469.64587831497,2016-03-22T15:30:04,,P/2016 BA14 (PANSTARRS),close approach,0.0236533,9.205,"
              "3538483,1.013473,\n");
    options.format = ExportFormat::Ssv;
    options.language = ExportLanguage::Russian;
    const std::vector<std::string> ssv = splitLines(ExportEvents(rows, options));
    ASSERT_EQ(ssv.size(), 3u);
    EXPECT_EQ(ssv[2], "57469,64587831497;2016-03-22 15:30:04;;P/2016 BA14 (PANSTARRS);сближение с Землёй;0,0236533;"
                      "9,205;3538483;1,013473;");
    EXPECT_EQ(SmallBodyEventText(SmallBodyEventKind::Perihelion, ExportLanguage::Russian), "перигелий");
    EXPECT_EQ(SmallBodyEventText(SmallBodyEventKind::Perihelion, ExportLanguage::English), "perihelion");

    options.format = ExportFormat::Ics;
    icalcomponent* calendar = icalparser_parse_string(ExportEvents(rows, options).c_str());
    ASSERT_NE(calendar, nullptr);
    icalcomponent* first = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(icalcomponent_get_summary(first), "4 Vesta (A807 FA): противостояние");
    EXPECT_STREQ(icalcomponent_get_uid(first), "86831851-4-vesta-(a807-fa)-opposition@solar-system");
    icalcomponent_free(calendar);
}
