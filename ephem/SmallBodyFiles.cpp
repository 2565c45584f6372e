#include "SmallBodyFiles.h"

#include "ModelDate.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <streambuf>
#include <utility>

namespace {

constexpr double JdMinusMjd = 2400000.5;

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

int digitsValue(std::string_view text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// A number as the files write it: Fortran's fixed fields, with blanks around
// and "0." or ".5" forms. Nothing for a blank or anything that is not wholly
// a finite number.
std::optional<double> number(std::string_view text)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// 0-9, A-Z, a-z as 0..61: the MPC's base 62.
int base62(char c)
{
    if (isDigit(c))
        return c - '0';
    if (isUpper(c))
        return c - 'A' + 10;
    if (isLower(c))
        return c - 'a' + 36;
    return -1;
}

// The letters of a provisional designation leave out I: the half-month
// letters run A..Y (24), the order letters A..Z (25).
int letterIndex(char c)
{
    if (!isUpper(c) || c == 'I')
        return -1;
    return c < 'I' ? c - 'A' : c - 'A' - 1;
}

char letterAt(int index) { return static_cast<char>(index < 8 ? 'A' + index : 'A' + index + 1); }

// A calendar date (TT) as an MJD, through the program's own calendar
// (Julian before 1582-10-15), with a fraction of a day.
std::optional<double> calendarMjd(std::int64_t year, int month, double day)
{
    if (!(day >= 1.0 && day < 32.0))
        return std::nullopt;
    ModelCalendarDate date;
    date.year = year;
    date.month = month;
    date.day = static_cast<int>(std::floor(day));
    const std::optional<double> mjd = ModelDateToMjd(date);
    if (!mjd)
        return std::nullopt;
    return *mjd + (day - std::floor(day));
}

std::string provisionalText(int year, char halfMonth, char second, int cycle)
{
    std::string text;
    if (year < 1925) {
        // The MPC writes the designations of the years before 1925 with an
        // A for the millennium: 1801 AA is A801 AA.
        const int inMillennium = year % 1000;
        text = {'A', static_cast<char>('0' + inMillennium / 100), static_cast<char>('0' + inMillennium / 10 % 10),
            static_cast<char>('0' + inMillennium % 10)};
    } else {
        text = std::to_string(year);
    }
    text += ' ';
    text += halfMonth;
    text += second;
    if (cycle > 0)
        text += std::to_string(cycle);
    return text;
}

// "YYYY" + half-month + cycle + order letter, packed into seven characters
// (K22A00B): the provisional designation of a minor planet.
std::optional<std::string> unpackProvisional(std::string_view p)
{
    if (p.size() != 7 || !isUpper(p[0]) || !isDigit(p[1]) || !isDigit(p[2]) || letterIndex(p[3]) < 0
        || letterIndex(p[3]) > 23 || base62(p[4]) < 0 || !isDigit(p[5]) || letterIndex(p[6]) < 0)
        return std::nullopt;
    const int year = (p[0] - 'A' + 10) * 100 + digitsValue(p.substr(1, 2));
    const int cycle = base62(p[4]) * 10 + (p[5] - '0');
    return provisionalText(year, p[3], p[6], cycle);
}

// A comet's packed provisional designation (J95A010 = 1995 A1, J94P01b =
// 1994 P1-B); one ending in a capital letter is a minor planet's form
// (K14UR1N = 2014 UN271), which comets discovered as asteroids keep.
std::optional<std::string> unpackCometProvisional(std::string_view p)
{
    if (p.size() != 7)
        return std::nullopt;
    if (isUpper(p[6]))
        return unpackProvisional(p);
    if (!isUpper(p[0]) || !isDigit(p[1]) || !isDigit(p[2]) || letterIndex(p[3]) < 0 || letterIndex(p[3]) > 23
        || base62(p[4]) < 0 || !isDigit(p[5]) || !(p[6] == '0' || isLower(p[6])))
        return std::nullopt;
    const int year = (p[0] - 'A' + 10) * 100 + digitsValue(p.substr(1, 2));
    const int order = base62(p[4]) * 10 + (p[5] - '0');
    if (order == 0)
        return std::nullopt;
    std::string text = std::to_string(year) + ' ' + p[3] + std::to_string(order);
    if (isLower(p[6])) {
        text += '-';
        text += static_cast<char>(p[6] - 'a' + 'A');
    }
    return text;
}

// The whole of `text` has the shape of a provisional or survey designation:
// "2005 CG81", "A801 AA", "2040 P-L", "3138 T-1".
bool looksProvisional(std::string_view text)
{
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return false;
    const std::string_view year = text.substr(0, space);
    const std::string_view rest = text.substr(space + 1);
    if (rest == "P-L" || rest == "T-1" || rest == "T-2" || rest == "T-3")
        return allDigits(year);
    const bool yearOk = year.size() == 4 && (allDigits(year) || (year[0] == 'A' && allDigits(year.substr(1))));
    if (!yearOk || rest.size() < 2 || letterIndex(rest[0]) < 0 || letterIndex(rest[1]) < 0)
        return false;
    return rest.size() == 2 || allDigits(rest.substr(2));
}

// A column of the one-line formats, 1-based and inclusive as the MPC's
// format descriptions give them, with the name a problem calls it by.
struct Column {
    std::size_t first;
    std::size_t last;
    std::string_view name;
};

std::string_view columnText(std::string_view line, const Column& column)
{
    if (line.size() < column.first)
        return {};
    return line.substr(column.first - 1, column.last - column.first + 1);
}

// The first of the columns a line stops inside of or before.
template <std::size_t N> const Column* firstCutColumn(std::string_view line, const std::array<Column, N>& columns)
{
    for (const Column& column : columns)
        if (line.size() < column.last)
            return &column;
    return nullptr;
}

// The MPC's export format for minor-planet orbits: the columns read.
constexpr Column OrbitDesignation {1, 7, "обозначение"};
constexpr Column OrbitH {9, 13, "H"};
constexpr Column OrbitG {15, 19, "G"};
constexpr Column OrbitEpoch {21, 25, "эпоха"};
constexpr Column OrbitMeanAnomaly {27, 35, "M"};
constexpr Column OrbitPeri {38, 46, "ω"};
constexpr Column OrbitNode {49, 57, "Ω"};
constexpr Column OrbitIncl {60, 68, "i"};
constexpr Column OrbitE {71, 79, "e"};
constexpr Column OrbitA {93, 103, "a"};
constexpr Column OrbitReadable {167, 194, "имя"};
constexpr std::array OrbitRequired {
    OrbitDesignation, OrbitH, OrbitG, OrbitEpoch, OrbitMeanAnomaly, OrbitPeri, OrbitNode, OrbitIncl, OrbitE, OrbitA};

// The MPC's comet format, as in CometEls.txt.
constexpr Column CometNumber {1, 4, "обозначение"};
constexpr Column CometType {5, 5, "обозначение"};
constexpr Column CometProvisional {6, 12, "обозначение"};
constexpr Column CometPeriYear {15, 18, "дата перигелия"};
constexpr Column CometPeriMonth {20, 21, "дата перигелия"};
constexpr Column CometPeriDay {23, 29, "дата перигелия"};
constexpr Column CometQ {31, 39, "q"};
constexpr Column CometE {42, 49, "e"};
constexpr Column CometPeri {52, 59, "ω"};
constexpr Column CometNode {62, 69, "Ω"};
constexpr Column CometIncl {72, 79, "i"};
constexpr Column CometEpoch {82, 89, "эпоха"};
constexpr Column CometH {92, 95, "H"};
constexpr Column CometG {97, 100, "G"};
constexpr Column CometName {103, 158, "имя"};
constexpr std::array CometRequired {CometProvisional, CometPeriDay, CometQ, CometE, CometPeri, CometNode, CometIncl};

// A required number of a line: false, with the fault, where it is not one.
bool readNumber(std::string_view line, const Column& column, double& out, SmallBodyRecordFault& fault)
{
    const std::optional<double> value = number(columnText(line, column));
    if (!value) {
        fault = {SmallBodyFault::NotANumber, column.name};
        return false;
    }
    out = *value;
    return true;
}

// A number a line may leave blank (H, G): NaN for a blank.
bool readOptionalNumber(std::string_view line, const Column& column, double& out, SmallBodyRecordFault& fault)
{
    const std::string_view text = trim(columnText(line, column));
    if (text.empty()) {
        out = SmallBodyElements::kNone;
        return true;
    }
    return readNumber(line, column, out, fault);
}

SmallBodyRecordFault fault(SmallBodyFault what, std::string_view field) { return {what, field}; }

} // namespace

std::optional<UnpackedDesignation> UnpackMinorPlanetDesignation(std::string_view packed)
{
    while (!packed.empty() && packed.back() == ' ')
        packed.remove_suffix(1);
    UnpackedDesignation out;
    if (packed.size() == 5) {
        if (allDigits(packed)) {
            out.number = digitsValue(packed);
        } else if ((isUpper(packed[0]) || isLower(packed[0])) && allDigits(packed.substr(1))) {
            out.number = base62(packed[0]) * 10000 + digitsValue(packed.substr(1));
        } else if (packed[0] == '~') {
            int value = 0;
            for (char c : packed.substr(1)) {
                if (base62(c) < 0)
                    return std::nullopt;
                value = value * 62 + base62(c);
            }
            out.number = 620000 + value;
        }
        if (out.number <= 0)
            return std::nullopt;
        return out;
    }
    if (packed.size() != 7)
        return std::nullopt;
    const std::string_view survey = packed.substr(0, 3);
    if (allDigits(packed.substr(3)) && (survey == "PLS" || survey == "T1S" || survey == "T2S" || survey == "T3S")) {
        const int index = digitsValue(packed.substr(3));
        if (index == 0)
            return std::nullopt;
        out.designation = std::to_string(index) + (survey == "PLS" ? " P-L" : std::string(" T-") + survey[1]);
        return out;
    }
    if (packed[0] == '_') {
        // The extended form: the year in base 62 from 2000, the half-month,
        // and the designation's index within it in base 62 from 15,500 =
        // 620 cycles of 25 letters.
        int index = 0;
        for (char c : packed.substr(3)) {
            if (base62(c) < 0)
                return std::nullopt;
            index = index * 62 + base62(c);
        }
        index += 620 * 25;
        if (base62(packed[1]) < 0 || letterIndex(packed[2]) < 0 || letterIndex(packed[2]) > 23)
            return std::nullopt;
        out.designation = provisionalText(2000 + base62(packed[1]), packed[2], letterAt(index % 25), index / 25);
        return out;
    }
    const std::optional<std::string> provisional = unpackProvisional(packed);
    if (!provisional)
        return std::nullopt;
    out.designation = *provisional;
    return out;
}

std::optional<double> UnpackMpcEpoch(std::string_view packed)
{
    packed = trim(packed);
    if (packed.size() != 5 || !isUpper(packed[0]) || !isDigit(packed[1]) || !isDigit(packed[2]))
        return std::nullopt;
    const auto monthOrDay = [](char c) { return c == '0' ? -1 : (isDigit(c) || isUpper(c) ? base62(c) : -1); };
    const int month = monthOrDay(packed[3]);
    const int day = monthOrDay(packed[4]);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const int year = (packed[0] - 'A' + 10) * 100 + digitsValue(packed.substr(1, 2));
    return calendarMjd(year, month, day);
}

SmallBodyName ParseSmallBodyName(std::string_view text)
{
    SmallBodyName out;
    text = trim(text);

    // A numbered comet or interstellar object: "1P/Halley", "3D-A/Biela",
    // "1I/'Oumuamua (A/2017 U1)".
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits]))
        ++digits;
    const std::size_t slash = text.find('/');
    if (digits > 0 && slash != std::string_view::npos && digits < slash
        && std::string_view("PDCXI").find(text[digits]) != std::string_view::npos
        && (slash == digits + 1 || text[digits + 1] == '-')) {
        out.comet = true;
        out.designation = std::string(text.substr(0, slash));
        std::string_view name = trim(text.substr(slash + 1));
        const std::size_t open = name.rfind(" (");
        if (open != std::string_view::npos && name.back() == ')')
            name = trim(name.substr(0, open));
        // JPL writes a fragment at the end of the name ("Ikeya-Murakami-E");
        // the MPC in the designation (332P-E), as kept here.
        if (slash == digits + 1) {
            const std::size_t dash = name.rfind('-');
            if (dash != std::string_view::npos && dash > 0 && name[dash - 1] != ' ' && name.size() - dash <= 3
                && name.size() - dash >= 2 && isUpper(name[dash + 1])
                && (name.size() - dash == 2 || isUpper(name.back())))
                out.designation += std::string(name.substr(dash));
        }
        out.name = std::string(name);
        return out;
    }

    // A provisional comet designation: "C/2020 F3 (NEOWISE)", "P/2019 LD2 (ATLAS)";
    // A/ is an asteroid on a comet's orbit.
    if (text.size() > 2 && text[1] == '/' && std::string_view("PDCXIA").find(text[0]) != std::string_view::npos) {
        out.comet = text[0] != 'A';
        std::string_view rest = text;
        const std::size_t open = rest.find(" (");
        if (open != std::string_view::npos && rest.back() == ')') {
            out.name = std::string(trim(rest.substr(open + 2, rest.size() - open - 3)));
            rest = trim(rest.substr(0, open));
        }
        out.designation = std::string(rest);
        return out;
    }

    if (looksProvisional(text)) {
        out.designation = std::string(text);
        return out;
    }
    // A number, bare as JPL writes it ("1 Ceres (A801 AA)") or in brackets
    // as the MPC does ("(433) Eros").
    std::string_view rest = text;
    if (rest.size() > 2 && rest[0] == '(') {
        const std::size_t close = rest.find(')');
        if (close != std::string_view::npos && close > 1 && allDigits(rest.substr(1, close - 1))) {
            out.number = digitsValue(rest.substr(1, close - 1));
            rest = trim(rest.substr(close + 1));
        }
    } else if (digits > 0 && (digits == rest.size() || rest[digits] == ' ')) {
        out.number = digitsValue(rest.substr(0, digits));
        rest = trim(rest.substr(digits));
    }
    if (!rest.empty() && rest.back() == ')') {
        const std::size_t open = rest.rfind('(');
        if (open != std::string_view::npos) {
            out.designation = std::string(trim(rest.substr(open + 1, rest.size() - open - 2)));
            rest = trim(rest.substr(0, open));
        }
    }
    if (out.designation.empty() && looksProvisional(rest))
        out.designation = std::string(rest);
    else
        out.name = std::string(rest);
    return out;
}

SmallBodyClass SmallBodyClassFromJpl(std::string_view code)
{
    struct Row {
        std::string_view code;
        SmallBodyClass kind;
    };
    static constexpr std::array<Row, 18> Rows {{
        {"IEO", SmallBodyClass::NearEarth},
        {"ATE", SmallBodyClass::NearEarth},
        {"APO", SmallBodyClass::NearEarth},
        {"AMO", SmallBodyClass::NearEarth},
        {"MBA", SmallBodyClass::MainBelt},
        {"IMB", SmallBodyClass::MainBelt},
        {"OMB", SmallBodyClass::MainBelt},
        {"TJN", SmallBodyClass::Trojan},
        {"CEN", SmallBodyClass::Centaur},
        {"TNO", SmallBodyClass::TransNeptunian},
        {"COM", SmallBodyClass::Comet},
        {"JFc", SmallBodyClass::Comet},
        {"JFC", SmallBodyClass::Comet},
        {"HTC", SmallBodyClass::Comet},
        {"ETc", SmallBodyClass::Comet},
        {"CTc", SmallBodyClass::Comet},
        {"PAR", SmallBodyClass::Comet},
        {"HYP", SmallBodyClass::Comet},
    }};
    for (const Row& row : Rows)
        if (row.code == code)
            return row.kind;
    return SmallBodyClass::Other;
}

SmallBodyClass SmallBodyClassFromOrbit(double qAu, double e)
{
    if (qAu < 1.3)
        return SmallBodyClass::NearEarth;
    if (!(e < 1.0) || !(e >= 0.0))
        return SmallBodyClass::Other;
    const double a = qAu / (1.0 - e);
    if (a >= 5.05 && a <= 5.35 && e < 0.3)
        return SmallBodyClass::Trojan;
    if (a >= 2.0 && a <= 3.3)
        return SmallBodyClass::MainBelt;
    if (a > 5.5 && a < 30.1)
        return SmallBodyClass::Centaur;
    if (a >= 30.1)
        return SmallBodyClass::TransNeptunian;
    return SmallBodyClass::Other;
}

bool LooksLikeMpcOrbitLine(std::string_view line)
{
    // A packed epoch at 21-25 between blanks, and the decimal point of the
    // mean anomaly (f9.5) at 31.
    return line.size() >= 35 && line[7] == ' ' && line[19] == ' ' && isUpper(line[20]) && isDigit(line[21])
        && isDigit(line[22]) && line[25] == ' ' && line[29] == '.';
}

bool LooksLikeMpcCometLine(std::string_view line)
{
    // The orbit type at 5 and a perihelion date "YYYY MM DD.dddd" at 15-29.
    return line.size() >= 29 && std::string_view("CPDXIA").find(line[4]) != std::string_view::npos
        && allDigits(line.substr(14, 4)) && line[18] == ' ' && allDigits(trim(line.substr(19, 2))) && line[21] == ' '
        && line[24] == '.';
}

SmallBodyRecordFault ReadMpcOrbitLine(std::string_view line, SmallBodyElements& out)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    if (const Column* cut = firstCutColumn(line, OrbitRequired))
        return fault(SmallBodyFault::CutShort, cut->name);

    const std::optional<UnpackedDesignation> packed = UnpackMinorPlanetDesignation(columnText(line, OrbitDesignation));
    if (!packed)
        return fault(SmallBodyFault::BadDesignation, OrbitDesignation.name);
    SmallBodyRecordFault problem;
    if (!readOptionalNumber(line, OrbitH, out.H, problem) || !readOptionalNumber(line, OrbitG, out.G, problem))
        return problem;
    const std::optional<double> epoch = UnpackMpcEpoch(columnText(line, OrbitEpoch));
    if (!epoch)
        return fault(SmallBodyFault::BadDate, OrbitEpoch.name);
    out.epochMjd = *epoch;
    double a = 0.0;
    if (!readNumber(line, OrbitMeanAnomaly, out.meanAnomalyDeg, problem)
        || !readNumber(line, OrbitPeri, out.periDeg, problem) || !readNumber(line, OrbitNode, out.nodeDeg, problem)
        || !readNumber(line, OrbitIncl, out.iDeg, problem) || !readNumber(line, OrbitE, out.e, problem)
        || !readNumber(line, OrbitA, a, problem))
        return problem;
    // Every orbit of this format is an ellipse about the Sun.
    if (!(out.e >= 0.0 && out.e < 1.0))
        return fault(SmallBodyFault::OutOfRange, OrbitE.name);
    if (!(a > 0.0))
        return fault(SmallBodyFault::OutOfRange, OrbitA.name);
    out.q = a * (1.0 - out.e);
    out.perihelionMjd = SmallBodyElements::kNone;

    // The readable designation gives the name the packed one does not.
    const SmallBodyName readable = ParseSmallBodyName(columnText(line, OrbitReadable));
    out.number = packed->number;
    out.designation = packed->number > 0 ? readable.designation : packed->designation;
    out.name = readable.name;
    out.kind = SmallBodyClassFromOrbit(out.q, out.e);
    out.fileClass.clear();
    return {};
}

SmallBodyRecordFault ReadMpcCometLine(std::string_view line, SmallBodyElements& out)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    if (const Column* cut = firstCutColumn(line, CometRequired))
        return fault(SmallBodyFault::CutShort, cut->name);

    const char type = line[CometType.first - 1];
    if (std::string_view("CPDXIA").find(type) == std::string_view::npos)
        return fault(SmallBodyFault::BadDesignation, CometType.name);
    const std::string_view periodic = trim(columnText(line, CometNumber));
    const std::string_view provisional = trim(columnText(line, CometProvisional));
    if (!periodic.empty()) {
        // A numbered comet; a lone lower-case letter in column 12 is its fragment.
        if (!allDigits(periodic) || (!provisional.empty() && !(provisional.size() == 1 && isLower(provisional[0]))))
            return fault(SmallBodyFault::BadDesignation, CometNumber.name);
        out.designation = std::to_string(digitsValue(periodic)) + type;
        if (!provisional.empty()) {
            out.designation += '-';
            out.designation += static_cast<char>(provisional[0] - 'a' + 'A');
        }
    } else {
        const std::optional<std::string> unpacked = unpackCometProvisional(provisional);
        if (!unpacked)
            return fault(SmallBodyFault::BadDesignation, CometProvisional.name);
        out.designation = std::string(1, type) + '/' + *unpacked;
    }

    const std::string_view year = trim(columnText(line, CometPeriYear));
    const std::string_view month = trim(columnText(line, CometPeriMonth));
    const std::optional<double> day = number(columnText(line, CometPeriDay));
    const std::optional<double> perihelion = allDigits(year) && allDigits(month) && day
        ? calendarMjd(digitsValue(year), digitsValue(month), *day)
        : std::nullopt;
    if (!perihelion)
        return fault(SmallBodyFault::BadDate, CometPeriDay.name);
    out.perihelionMjd = *perihelion;
    out.meanAnomalyDeg = SmallBodyElements::kNone;

    SmallBodyRecordFault problem;
    if (!readNumber(line, CometQ, out.q, problem) || !readNumber(line, CometE, out.e, problem)
        || !readNumber(line, CometPeri, out.periDeg, problem) || !readNumber(line, CometNode, out.nodeDeg, problem)
        || !readNumber(line, CometIncl, out.iDeg, problem))
        return problem;
    if (!(out.q > 0.0))
        return fault(SmallBodyFault::OutOfRange, CometQ.name);
    if (!(out.e >= 0.0))
        return fault(SmallBodyFault::OutOfRange, CometE.name);

    // An unperturbed orbit has no epoch of its own: its elements hold at
    // the perihelion.
    const std::string_view epoch = trim(columnText(line, CometEpoch));
    if (epoch.empty()) {
        out.epochMjd = out.perihelionMjd;
    } else {
        const std::optional<double> mjd = epoch.size() == 8 && allDigits(epoch)
            ? calendarMjd(
                digitsValue(epoch.substr(0, 4)), digitsValue(epoch.substr(4, 2)), digitsValue(epoch.substr(6, 2)))
            : std::nullopt;
        if (!mjd)
            return fault(SmallBodyFault::BadDate, CometEpoch.name);
        out.epochMjd = *mjd;
    }

    // The magnitude columns are the total magnitude M1 and the slope as the
    // MPC gives it, m = M1 + 5 log Δ + 2.5 G log r: K1 is 2.5 G.
    double slope = SmallBodyElements::kNone;
    if (!readOptionalNumber(line, CometH, out.H, problem) || !readOptionalNumber(line, CometG, slope, problem))
        return problem;
    out.G = SmallBodyElements::kNone;
    out.slopeK = 2.5 * slope;

    out.number = 0;
    out.name = ParseSmallBodyName(columnText(line, CometName)).name;
    // A/: an asteroid on a comet's orbit, classed as asteroids are.
    out.kind = type == 'A' ? SmallBodyClassFromOrbit(out.q, out.e) : SmallBodyClass::Comet;
    out.fileClass.clear();
    return {};
}

namespace {

// Each fault in Russian, for the viewer, and in English, for the tools; "@"
// stands for the field's name.
struct FaultText {
    SmallBodyFault fault;
    const char* russian;
    const char* english;
};
constexpr FaultText kFaultTexts[] = {
    {SmallBodyFault::None, "прочитано", "read"},
    {SmallBodyFault::CutShort, "строка обрывается, не дойдя до поля @", "the line ends before the field @"},
    {SmallBodyFault::NotANumber, "в поле @ не число", "field @ is not a number"},
    {SmallBodyFault::OutOfRange, "в поле @ число, какого у орбиты не бывает", "field @ holds a number no orbit has"},
    {SmallBodyFault::BadDesignation, "обозначение не читается", "the designation does not read"},
    {SmallBodyFault::BadDate, "в поле @ не дата", "field @ is not a date"},
    {SmallBodyFault::MissingField, "нет поля @", "no field @"},
    {SmallBodyFault::BadRecord, "запись не список значений по числу полей",
     "the record is not a list of as many values as there are fields"},
    {SmallBodyFault::BadJson, "ошибка в JSON, дальше файл не читается", "bad JSON, the rest of the file is not read"},
    {SmallBodyFault::UnknownFormat, "формат не узнан: не JSON JPL и не элементы MPC",
     "format not recognised: neither JPL's JSON nor MPC elements"},
    {SmallBodyFault::EmptyFile, "файл пуст", "the file is empty"},
    {SmallBodyFault::ReadFailed, "чтение файла оборвалось", "reading the file broke off"},
    {SmallBodyFault::CannotOpen, "файл не открывается", "the file cannot be opened"},
};
static_assert(std::size(kFaultTexts) == std::size_t(SmallBodyFault::CannotOpen) + 1, "a text for every fault");

// The readers name the one-line formats' fields in Russian, for the viewer;
// the tools' messages are English. The rest are symbols or JPL's own column
// names, the same in either.
std::string englishField(const std::string& field)
{
    if (field == "обозначение")
        return "designation";
    if (field == "эпоха")
        return "epoch";
    if (field == "имя")
        return "name";
    if (field == "дата перигелия")
        return "perihelion date";
    return field;
}

std::string problemText(const SmallBodyFileProblem& problem, bool english)
{
    std::string text = problem.file;
    if (problem.line > 0)
        text += (english ? ", line " : ", строка ") + std::to_string(problem.line);
    if (problem.record > 0)
        text += (english ? ", record " : ", запись ") + std::to_string(problem.record);
    text += ": ";
    const std::string field =
        problem.field.empty() ? std::string("?") : english ? englishField(problem.field) : problem.field;
    for (const FaultText& f : kFaultTexts) {
        if (f.fault != problem.fault)
            continue;
        for (const char* c = english ? f.english : f.russian; *c != '\0'; ++c) {
            if (*c == '@')
                text += field;
            else
                text += *c;
        }
    }
    return text;
}

} // namespace

std::string SmallBodyProblemText(const SmallBodyFileProblem& problem)
{
    return problemText(problem, false);
}

std::string SmallBodyProblemTextEnglish(const SmallBodyFileProblem& problem)
{
    return problemText(problem, true);
}

namespace {

// Counts the lines of a stream as its characters are taken, so that the
// JSON parser, which takes them one by one, can be asked where it is.
class LineCountingBuffer : public std::streambuf {
public:
    LineCountingBuffer(std::streambuf* source, int line)
        : m_source(source)
        , m_line(line)
    {
    }
    int line() const { return m_line; }

protected:
    int_type underflow() override { return m_source->sgetc(); }
    int_type uflow() override
    {
        const int_type c = m_source->sbumpc();
        if (c == traits_type::to_int_type('\n'))
            ++m_line;
        return c;
    }

private:
    std::streambuf* m_source;
    int m_line;
};

// Reads JPL's query JSON: the columns by their names in "fields", each row
// of "data" a body. Values may be strings, numbers or null; a column the
// reader needs may be missing from the file, and then every row says so.
class JplReader : public nlohmann::json_sax<nlohmann::json> {
public:
    JplReader(std::string_view file, const LineCountingBuffer& lines, const SmallBodySink& onBody,
        const SmallBodyProblemSink& onProblem, SmallBodyFileSummary& summary)
        : m_file(file)
        , m_lines(lines)
        , m_onBody(onBody)
        , m_onProblem(onProblem)
        , m_summary(summary)
    {
    }

    bool null() override { return value(std::nullopt); }
    bool boolean(bool v) override { return value(std::string(v ? "true" : "false")); }
    bool number_integer(number_integer_t v) override { return value(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& text) override { return value(text); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t&) override { return value(std::nullopt); }

    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override
    {
        if (m_depth == 1)
            m_key = k;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        report(m_lines.line(), m_inRow ? m_record : 0, SmallBodyFault::BadJson, {});
        return false;
    }

    // After the parse: a file without its fields or data says so once.
    void finish(bool parsed)
    {
        if (!parsed)
            return;
        if (!m_sawFields || !m_sawData)
            report(m_lines.line(), 0, SmallBodyFault::MissingField, m_sawFields ? "data" : "fields");
        else
            for (Pending& row : m_pending)
                take(row.line, row.record, row.cells);
        m_pending.clear();
    }

private:
    using Cell = std::optional<std::string>;

    struct Pending {
        int line;
        int record;
        std::vector<Cell> cells;
    };

    enum class Where { Outside, Top, Fields, Data, Row };

    bool open(bool object)
    {
        ++m_depth;
        if (m_skip > 0 || (m_depth > 1 && m_where == Where::Top && !(m_key == "fields" || m_key == "data"))) {
            ++m_skip;
            return true;
        }
        if (m_depth == 1) {
            if (!object) {
                report(m_lines.line(), 0, SmallBodyFault::UnknownFormat, {});
                return false;
            }
            m_where = Where::Top;
        } else if (m_where == Where::Top) {
            if (object) {
                ++m_skip;
                return true;
            }
            m_where = m_key == "fields" ? Where::Fields : Where::Data;
            (m_where == Where::Fields ? m_sawFields : m_sawData) = true;
            if (m_where == Where::Fields)
                m_fields.clear();
        } else if (m_where == Where::Data) {
            ++m_record;
            m_rowLine = m_lines.line();
            m_cells.clear();
            m_rowBad = object;
            m_inRow = true;
            if (object) {
                ++m_skip;
                m_skipEndsRow = true;
                return true;
            }
            m_where = Where::Row;
        } else {
            // A list or an object inside a row, or inside the fields.
            if (m_where == Where::Row)
                m_rowBad = true;
            else
                m_fieldsBad = true;
            ++m_skip;
        }
        return true;
    }

    bool close()
    {
        --m_depth;
        if (m_skip > 0) {
            --m_skip;
            if (m_skip == 0 && m_skipEndsRow) {
                m_skipEndsRow = false;
                endRow();
            }
            return true;
        }
        switch (m_where) {
        case Where::Row:
            m_where = Where::Data;
            endRow();
            break;
        case Where::Fields:
            m_where = Where::Top;
            findColumns();
            break;
        case Where::Data:
        case Where::Top:
            m_where = m_depth == 0 ? Where::Outside : Where::Top;
            break;
        case Where::Outside:
            break;
        }
        return true;
    }

    bool value(Cell cell)
    {
        if (m_skip > 0)
            return true;
        switch (m_where) {
        case Where::Fields:
            if (cell)
                m_fields.push_back(std::move(*cell));
            else
                m_fieldsBad = true;
            break;
        case Where::Row:
            m_cells.push_back(std::move(cell));
            break;
        case Where::Data:
            // A plain value where a row should be.
            ++m_record;
            report(m_lines.line(), m_record, SmallBodyFault::BadRecord, {});
            break;
        case Where::Outside:
            report(m_lines.line(), 0, SmallBodyFault::UnknownFormat, {});
            return false;
        case Where::Top:
            break;
        }
        return true;
    }

    void endRow()
    {
        m_inRow = false;
        if (m_rowBad) {
            report(m_rowLine, m_record, SmallBodyFault::BadRecord, {});
            return;
        }
        if (!m_columnsKnown) {
            // The rows before their fields: kept until the fields come.
            m_pending.push_back({m_rowLine, m_record, std::move(m_cells)});
            m_cells = {};
            return;
        }
        take(m_rowLine, m_record, m_cells);
    }

    static constexpr int Absent = -1;

    int column(std::initializer_list<std::string_view> names) const
    {
        for (std::string_view name : names)
            for (std::size_t i = 0; i < m_fields.size(); ++i)
                if (m_fields[i] == name)
                    return static_cast<int>(i);
        return Absent;
    }

    void findColumns()
    {
        m_columnsKnown = true;
        m_fullName = column({"full_name"});
        m_epochMjd = column({"epoch_mjd", "epoch.mjd"});
        m_epochJd = column({"epoch"});
        m_q = column({"q"});
        m_a = column({"a"});
        m_e = column({"e"});
        m_i = column({"i"});
        m_node = column({"om"});
        m_peri = column({"w"});
        m_ma = column({"ma"});
        m_tp = column({"tp"});
        m_h = column({"H"});
        m_g = column({"G"});
        m_m1 = column({"M1"});
        m_diameter = column({"diameter"});
        m_class = column({"class"});
        for (Pending& row : m_pending)
            take(row.line, row.record, row.cells);
        m_pending.clear();
    }

    const Cell* cell(const std::vector<Cell>& cells, int index) const
    {
        if (index == Absent || !cells[static_cast<std::size_t>(index)])
            return nullptr;
        return &cells[static_cast<std::size_t>(index)];
    }

    std::string_view name(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

    // A number the body needs; false, having reported, where it is missing or not one.
    bool required(
        const std::vector<Cell>& cells, int index, std::string_view fallbackName, double& out, int line, int record)
    {
        const Cell* text = cell(cells, index);
        if (!text) {
            report(line, record, SmallBodyFault::MissingField, index == Absent ? fallbackName : name(index));
            return false;
        }
        const std::optional<double> v = number(**text);
        if (!v) {
            report(line, record, SmallBodyFault::NotANumber, name(index));
            return false;
        }
        out = *v;
        return true;
    }

    // A number the body may go without: NaN where missing, false where not a number.
    bool optional(const std::vector<Cell>& cells, int index, double& out, int line, int record)
    {
        out = SmallBodyElements::kNone;
        const Cell* text = cell(cells, index);
        if (!text)
            return true;
        const std::optional<double> v = number(**text);
        if (!v) {
            report(line, record, SmallBodyFault::NotANumber, name(index));
            return false;
        }
        out = *v;
        return true;
    }

    void take(int line, int record, const std::vector<Cell>& cells)
    {
        if (m_fieldsBad || cells.size() != m_fields.size()) {
            report(line, record, SmallBodyFault::BadRecord, {});
            return;
        }
        const Cell* fullName = cell(cells, m_fullName);
        if (!fullName) {
            report(line, record, SmallBodyFault::MissingField, "full_name");
            return;
        }
        SmallBodyElements body;
        const SmallBodyName parsed = ParseSmallBodyName(**fullName);
        body.number = parsed.number;
        body.name = parsed.name;
        body.designation = parsed.designation;

        if (m_epochMjd != Absent || m_epochJd == Absent) {
            if (!required(cells, m_epochMjd, "epoch_mjd", body.epochMjd, line, record))
                return;
        } else {
            // JPL's element times are TDB, which stays within 2 ms of TT.
            if (!required(cells, m_epochJd, "epoch", body.epochMjd, line, record))
                return;
            body.epochMjd -= JdMinusMjd;
        }
        if (!required(cells, m_e, "e", body.e, line, record))
            return;
        if (cell(cells, m_q) || !cell(cells, m_a)) {
            if (!required(cells, m_q, "q", body.q, line, record))
                return;
        } else {
            double a = 0.0;
            if (!required(cells, m_a, "a", a, line, record))
                return;
            body.q = a * (1.0 - body.e);
        }
        if (!required(cells, m_i, "i", body.iDeg, line, record)
            || !required(cells, m_node, "om", body.nodeDeg, line, record)
            || !required(cells, m_peri, "w", body.periDeg, line, record))
            return;
        if (!optional(cells, m_ma, body.meanAnomalyDeg, line, record)
            || !optional(cells, m_tp, body.perihelionMjd, line, record))
            return;
        body.perihelionMjd -= JdMinusMjd;
        // A mean anomaly places a body on an ellipse only; an open orbit
        // needs its perihelion time.
        if (std::isnan(body.perihelionMjd) && (std::isnan(body.meanAnomalyDeg) || !(body.e < 1.0))) {
            report(line, record, SmallBodyFault::MissingField, body.e < 1.0 && m_ma != Absent ? "ma" : "tp");
            return;
        }
        if (!(body.e >= 0.0)) {
            report(line, record, SmallBodyFault::OutOfRange, name(m_e));
            return;
        }
        if (!(body.q > 0.0)) {
            report(line, record, SmallBodyFault::OutOfRange, m_q != Absent ? name(m_q) : name(m_a));
            return;
        }

        // A comet's H is its total magnitude M1; JPL's M2 is the nucleus's,
        // another quantity, and its K1 slope is not among these fields.
        if (!optional(cells, parsed.comet ? m_m1 : m_h, body.H, line, record)
            || !optional(cells, parsed.comet ? Absent : m_g, body.G, line, record)
            || !optional(cells, m_diameter, body.diameterKm, line, record))
            return;
        if (const Cell* code = cell(cells, m_class))
            body.fileClass = **code;
        body.kind = parsed.comet      ? SmallBodyClass::Comet
            : !body.fileClass.empty() ? SmallBodyClassFromJpl(body.fileClass)
                                      : SmallBodyClassFromOrbit(body.q, body.e);
        ++m_summary.bodies;
        m_onBody(std::move(body));
    }

    void report(int line, int record, SmallBodyFault what, std::string_view field)
    {
        ++m_summary.problems;
        m_onProblem({std::string(m_file), line, record, what, std::string(field)});
    }

    std::string_view m_file;
    const LineCountingBuffer& m_lines;
    const SmallBodySink& m_onBody;
    const SmallBodyProblemSink& m_onProblem;
    SmallBodyFileSummary& m_summary;

    int m_depth = 0;
    int m_skip = 0;             // levels of a value being passed over
    bool m_skipEndsRow = false; // the value passed over is a row that is an object
    Where m_where = Where::Outside;
    std::string m_key;
    bool m_sawFields = false;
    bool m_sawData = false;
    bool m_fieldsBad = false;
    std::vector<std::string> m_fields;
    bool m_columnsKnown = false;
    std::vector<Pending> m_pending;

    int m_record = 0;
    int m_rowLine = 0;
    bool m_inRow = false;
    bool m_rowBad = false;
    std::vector<Cell> m_cells;

    int m_fullName = Absent, m_epochMjd = Absent, m_epochJd = Absent, m_q = Absent, m_a = Absent, m_e = Absent,
        m_i = Absent, m_node = Absent, m_peri = Absent, m_ma = Absent, m_tp = Absent, m_h = Absent, m_g = Absent,
        m_m1 = Absent, m_diameter = Absent, m_class = Absent;
};

void readJson(std::istream& in, int line, std::string_view file, const SmallBodySink& onBody,
    const SmallBodyProblemSink& onProblem, SmallBodyFileSummary& summary)
{
    LineCountingBuffer counting(in.rdbuf(), line);
    std::istream counted(&counting);
    JplReader reader(file, counting, onBody, onProblem, summary);
    const bool parsed = nlohmann::json::sax_parse(counted, &reader);
    reader.finish(parsed);
}

bool isDashes(std::string_view line)
{
    line = trim(line);
    return line.size() >= 10 && line.find_first_not_of('-') == std::string_view::npos;
}

// Reads the one-line formats. The format is that of the first line shaped
// like a comet's or a minor planet's orbit; the lines before it are
// MPCORB.DAT's header where a line of dashes ends them, else records that
// could not be read. A file that shows neither within its first lines is
// not an element file, and no more of it is read.
void readLines(std::istream& in, std::string first, int line, std::string_view file, const SmallBodySink& onBody,
    const SmallBodyProblemSink& onProblem, SmallBodyFileSummary& summary)
{
    constexpr std::size_t MostUnknownLines = 200;
    const auto report = [&](int at, SmallBodyFault what, std::string_view field) {
        ++summary.problems;
        onProblem({std::string(file), at, 0, what, std::string(field)});
    };
    SmallBodyElements body;
    const auto take = [&](int at, std::string_view text) {
        body = SmallBodyElements {};
        const SmallBodyRecordFault result = summary.format == SmallBodyFileFormat::MpcOrbits
            ? ReadMpcOrbitLine(text, body)
            : ReadMpcCometLine(text, body);
        if (result.fault == SmallBodyFault::None) {
            ++summary.bodies;
            onBody(std::move(body));
        } else {
            report(at, result.fault, result.field);
        }
    };

    std::vector<std::pair<int, std::string>> unknown; // lines before the format is known
    std::string text = std::move(first);
    do {
        if (summary.format != SmallBodyFileFormat::Unknown) {
            if (!trim(text).empty())
                take(line, text);
        } else if (LooksLikeMpcCometLine(text) || LooksLikeMpcOrbitLine(text)) {
            summary.format
                = LooksLikeMpcCometLine(text) ? SmallBodyFileFormat::MpcComets : SmallBodyFileFormat::MpcOrbits;
            for (const auto& [at, held] : unknown)
                take(at, held);
            unknown.clear();
            take(line, text);
        } else if (isDashes(text)) {
            summary.format = SmallBodyFileFormat::MpcOrbits;
            unknown.clear();
        } else if (!trim(text).empty()) {
            unknown.emplace_back(line, text);
            if (unknown.size() > MostUnknownLines)
                break;
        }
        ++line;
    } while (std::getline(in, text));
    if (summary.format == SmallBodyFileFormat::Unknown)
        report(unknown.empty() ? line : unknown.front().first, SmallBodyFault::UnknownFormat, {});
    else if (in.bad())
        report(line, SmallBodyFault::ReadFailed, {});
}

} // namespace

SmallBodyFileSummary ReadSmallBodyFile(
    std::istream& in, std::string_view fileName, const SmallBodySink& onBody, const SmallBodyProblemSink& onProblem)
{
    SmallBodyFileSummary summary;
    // Blank lines and a byte-order mark before the first bytes that tell
    // the format; the blanks that open the first line are its columns.
    int line = 1;
    std::streambuf* buffer = in.rdbuf();
    int c = buffer->sgetc();
    if (c == 0xEF) {
        buffer->sbumpc();
        if (buffer->sgetc() == 0xBB)
            buffer->sbumpc();
        if (buffer->sgetc() == 0xBF)
            buffer->sbumpc();
        c = buffer->sgetc();
    }
    std::string lead;
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        lead += static_cast<char>(c);
        if (c == '\n') {
            ++line;
            lead.clear();
        }
        buffer->sbumpc();
        c = buffer->sgetc();
    }
    if (c == std::char_traits<char>::eof()) {
        ++summary.problems;
        onProblem({std::string(fileName), 0, 0, SmallBodyFault::EmptyFile, {}});
        return summary;
    }
    if (c == '{') {
        summary.format = SmallBodyFileFormat::JplJson;
        readJson(in, line, fileName, onBody, onProblem, summary);
        return summary;
    }
    std::string first;
    std::getline(in, first);
    readLines(in, lead + first, line, fileName, onBody, onProblem, summary);
    return summary;
}

SmallBodyFileSummary ReadSmallBodyFile(std::istream& in, std::string_view fileName,
    std::vector<SmallBodyElements>& bodies, std::vector<SmallBodyFileProblem>& problems)
{
    return ReadSmallBodyFile(
        in, fileName, [&](SmallBodyElements&& body) { bodies.push_back(std::move(body)); },
        [&](SmallBodyFileProblem&& problem) { problems.push_back(std::move(problem)); });
}
