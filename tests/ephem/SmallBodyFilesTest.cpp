// The element file readers against real lines of each format. Where each
// line comes from:
// - MPC minor-planet lines: Ceres from skyfielders/python-skyfield
//   (skyfield/tests/test_keplerlib.py); Eros, Hidalgo, 2004 PC112,
//   (620057) 2005 CG81 and 1994 TG verbatim rows of the MPC's NEA.txt and
//   Distant.txt as TuSKan/astrogo carries them (catalog/mpcorb/mpcorb_test.go).
// - MPC comet lines: Hale-Bopp from python-skyfield (same file); the others
//   verbatim rows of CometEls.txt as TuSKan/astrogo carries them
//   (catalog/mpcorb/comet_test.go).
// - JPL's JSON: rows of the Small-Body Database exports that Debian's
//   kstars-data ships (asteroids.dat, comets.dat), copied with their
//   signature and fields into tests/ephem/data.
// - Packed designations and dates: the examples of the MPC's own
//   descriptions of the packed forms.

#include "SmallBodyFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

const std::string Ceres = "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  0.21406009"
                          "   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      (1) Ceres"
                          "              20190915";
const std::string Eros = "00433   10.39  0.15 K2669  62.51145  178.91814  304.26797   10.82855  0.2228780  0.55970463"
                         "   1.4582437  0 E2026-R13 18046  59 1893-2026 0.61 M-v 3Ek MPCORBFIT  1804    (433) Eros"
                         "               20260902";
const std::string Hidalgo = "00944   10.55  0.15 K2669 199.68322   56.62737   21.33337   42.52433  0.6620703  "
                            "0.07188129   5.7287361  0 MPO964281  1959  31 1920-2024 0.68 M-v 3Ek MPCLINUX   0000"
                            "    (944) Hidalgo            20240512";
const std::string Pc112 = "K04PB2C             K048N   0.03358  277.30161   69.53412    2.35778  0.0417836  0.00333727"
                          "  44.3481040  E MPO 70391     4   1   29 days 0.23         MPCM       200A          2004 "
                          "PC112         20040911";
const std::string Cg81 = "~000v    6.39  0.15 K2669 345.61933   56.19354  134.59964   26.11425  0.2400784  0.00247747"
                         "  54.0916422  4 MPO733961    93  13 2005-2023 0.19 M-v 3Ek Pan        000A (620057) 2005 "
                         "CG81          20230318";
const std::string Tg = "J94T00G  7.0   0.15 J949P   0.00000  353.02318   15.50983    6.76386  0.0000000  0.00358836"
                       "  42.2543833  E MPC 24084     8   1    3 days              Marsden    200A          1994 TG"
                       "            19941006";

const std::string HaleBopp = "    CJ95O010  1997 03 29.6333  0.916241  0.994928  130.6448  283.3593   88.9908  "
                             "20200224  -2.0  4.0  C/1995 O1 (Hale-Bopp)                                    MPC106342";
const std::string TsuchinshanAtlas
    = "    CK23A030  2024 09 27.8264  0.391333  1.000178  308.5800   21.6698  139.1001 "
      " 20260922   6.5  3.2  C/2023 A3 (Tsuchinshan-ATLAS)                            MPEC "
      "2026-O98";
const std::string Panstarrs = "    CK14R030  2016 08  8.3994  7.266681  1.000000  113.3732  333.9781   90.7547  "
                              "20260922   6.5  4.0  C/2014 R3 (PANSTARRS)                                    MPC194139";
const std::string Halley = "0001P         2061 08  2.3518  0.571051  0.968024  112.1785   59.2781  162.1895  20260922"
                           "   5.5  3.2  1P/Halley                                                MPC191592";
const std::string BielaA = "0003D      a  2024 12  2.1391  0.827575  0.767046  192.1556  276.6851    7.2142  20260922"
                           "  11.0  6.0  3D-A/Biela                                                76, 1135";
const std::string IkeyaMurakamiB = "0332P      b  2016 03 17.1650  1.572891  0.489707  152.3711    3.8028    9.3805   "
                                   "         19.0  4.0  332P-B/Ikeya-Murakami                                    MPEC "
                                   "2016-EI8";
const std::string N2 = "    AK19N020  2019 08 21.3110  1.920373  0.974329  346.4995  276.3980   89.5520  20260922  12.5"
                       "  2.0  A/2019 N2                                                MPC194162";
const std::string Un271 = "    CK14UR1N  2031 01 16.6358 10.959407  1.004072  326.0935  190.0054   95.4459  20260922   "
                          "2.5  3.2  C/2014 UN271 (Bernardinelli-Bernstein)                   MPEC 2026-RA1";
const std::string Oumuamua = "0001I         2017 09  9.4886  0.255240  1.199252  241.6845   24.5997  122.6778  "
                             "20170904  23.0  2.0  1I/`Oumuamua                                             MPC107687";

// A line with `text` written over its 1-based columns first..first+size-1.
std::string withColumns(std::string line, std::size_t first, const std::string& text)
{
    line.replace(first - 1, text.size(), text);
    return line;
}

struct ReadFile {
    SmallBodyFileSummary summary;
    std::vector<SmallBodyElements> bodies;
    std::vector<SmallBodyFileProblem> problems;
};

ReadFile readText(const std::string& text, const std::string& name = "test.txt")
{
    std::istringstream in(text);
    ReadFile out;
    out.summary = ReadSmallBodyFile(in, name, out.bodies, out.problems);
    return out;
}

const SmallBodyElements* findBody(
    const std::vector<SmallBodyElements>& bodies, const std::string& designation, const std::string& name)
{
    for (const SmallBodyElements& body : bodies)
        if (body.designation == designation && body.name == name)
            return &body;
    return nullptr;
}

// NaN where the file gives nothing, else the value to 1e-9.
void expectFigure(double got, double want, const char* what)
{
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << what << " = " << got << ", the file gives none";
    else
        EXPECT_NEAR(got, want, 1e-9) << what;
}

constexpr double None = SmallBodyElements::kNone;

} // namespace

TEST(MinorPlanetDesignation, UnpacksEveryPackedForm)
{
    struct Case {
        const char* packed;
        int number;
        const char* designation;
    };
    const Case cases[] = {
        {"00001", 1, ""},
        {"00433  ", 433, ""},
        {"A0345", 100345, ""},
        {"a0000", 360000, ""},
        {"z9999", 619999, ""},
        {"~0000", 620000, ""},
        {"~000v", 620057, ""},
        {"K22A00B", 0, "2022 AB"},
        {"J95X00A", 0, "1995 XA"},
        {"J95X01L", 0, "1995 XL1"},
        {"J98SA8Q", 0, "1998 SQ108"},
        {"K08Aa0A", 0, "2008 AA360"},
        {"K04PB2C", 0, "2004 PC112"},
        {"I01A00A", 0, "A801 AA"},
        {"PLS2040", 0, "2040 P-L"},
        {"T1S3138", 0, "3138 T-1"},
        {"T3S4101", 0, "4101 T-3"},
        {"_OA004S", 0, "2024 AB631"},
    };
    for (const Case& c : cases) {
        const std::optional<UnpackedDesignation> got = UnpackMinorPlanetDesignation(c.packed);
        ASSERT_TRUE(got) << c.packed;
        EXPECT_EQ(got->number, c.number) << c.packed;
        EXPECT_EQ(got->designation, c.designation) << c.packed;
    }
    for (const char* bad :
        {"", "0000", "00000", "K22I00B", "K22Z00B", "K22A00I", "~00-0", "A03x5", "K22A00", "PLS0000", "2022 AB"})
        EXPECT_FALSE(UnpackMinorPlanetDesignation(bad)) << bad;
}

TEST(MpcEpoch, UnpacksPackedDatesAndRefusesWhatIsNoDate)
{
    const std::pair<const char*, double> cases[] = {
        {"K2555", 60800.0}, // 2025-05-05
        {"K205V", 59000.0}, // 2020-05-31
        {"J949P", 49620.0}, // 1994-09-25
        {"I801V", 7745.0},  // 1880-01-31
        {"K2669", 61200.0}, // 2026-06-09
    };
    for (const auto& [packed, mjd] : cases) {
        const std::optional<double> got = UnpackMpcEpoch(packed);
        ASSERT_TRUE(got) << packed;
        EXPECT_EQ(*got, mjd) << packed;
    }
    for (const char* bad : {"", "K255", "K25555", "k2555", "K2X55", "K2505", "K2550", "K25D1", "K222U", "K25W5"})
        EXPECT_FALSE(UnpackMpcEpoch(bad)) << bad;
}

TEST(SmallBodyName, TakesJplAndMpcNamesApart)
{
    struct Case {
        const char* text;
        int number;
        const char* name;
        const char* designation;
        bool comet;
    };
    const Case cases[] = {
        {"     1 Ceres (A801 AA)", 1, "Ceres", "A801 AA", false},
        {"  5480 (1989 YK8)", 5480, "", "1989 YK8", false},
        {"       (2022 AB)", 0, "", "2022 AB", false},
        {"  1000 Piazzia (1923 NZ)", 1000, "Piazzia", "1923 NZ", false},
        {"(433) Eros", 433, "Eros", "", false},
        {"(620057) 2005 CG81", 620057, "", "2005 CG81", false},
        {"2004 PC112", 0, "", "2004 PC112", false},
        {"(228195) 6675 P-L", 228195, "", "6675 P-L", false},
        {"    1P/Halley", 0, "Halley", "1P", true},
        {"3D-A/Biela", 0, "Biela", "3D-A", true},
        {"  332P/Ikeya-Murakami-E", 0, "Ikeya-Murakami-E", "332P-E", true},
        {"  128P/Shoemaker-Holt 1-A", 0, "Shoemaker-Holt 1-A", "128P-A", true},
        {"  96P/Machholz 1", 0, "Machholz 1", "96P", true},
        {"1I/'Oumuamua (A/2017 U1)", 0, "'Oumuamua", "1I", true},
        {"     C/2020 F3 (NEOWISE)", 0, "NEOWISE", "C/2020 F3", true},
        {"     P/2019 LD2 (ATLAS)", 0, "ATLAS", "P/2019 LD2", true},
        {"     C/-146 P1", 0, "", "C/-146 P1", true},
        {"A/2019 N2", 0, "", "A/2019 N2", false},
    };
    for (const Case& c : cases) {
        const SmallBodyName got = ParseSmallBodyName(c.text);
        EXPECT_EQ(got.number, c.number) << c.text;
        EXPECT_EQ(got.name, c.name) << c.text;
        EXPECT_EQ(got.designation, c.designation) << c.text;
        EXPECT_EQ(got.comet, c.comet) << c.text;
    }
}

TEST(MpcOrbitLine, ReadsRealLines)
{
    struct Case {
        std::string line;
        int number;
        const char* designation;
        const char* name;
        double H, G, epochMjd, M, peri, node, incl, e, a;
        SmallBodyClass kind;
    };
    const Case cases[] = {
        {Ceres, 1, "", "Ceres", 3.4, 0.15, 59000, 162.68631, 73.73161, 80.28698, 10.58862, 0.0775571, 2.7676569,
            SmallBodyClass::MainBelt},
        {Eros, 433, "", "Eros", 10.39, 0.15, 61200, 62.51145, 178.91814, 304.26797, 10.82855, 0.2228780, 1.4582437,
            SmallBodyClass::NearEarth},
        {Hidalgo, 944, "", "Hidalgo", 10.55, 0.15, 61200, 199.68322, 56.62737, 21.33337, 42.52433, 0.6620703, 5.7287361,
            SmallBodyClass::Centaur},
        // Unnumbered, with no magnitudes at all: NaN, not 0.
        {Pc112, 0, "2004 PC112", "", None, None, 53240, 0.03358, 277.30161, 69.53412, 2.35778, 0.0417836, 44.3481040,
            SmallBodyClass::TransNeptunian},
        // A number above 619999, packed in base 62.
        {Cg81, 620057, "2005 CG81", "", 6.39, 0.15, 61200, 345.61933, 56.19354, 134.59964, 26.11425, 0.2400784,
            54.0916422, SmallBodyClass::TransNeptunian},
        // An eccentricity of exactly 0 and a 1990s epoch.
        {Tg, 0, "1994 TG", "", 7.0, 0.15, 49620, 0.0, 353.02318, 15.50983, 6.76386, 0.0, 42.2543833,
            SmallBodyClass::TransNeptunian},
        // Hidalgo's line with a survey designation and a number from 100000 on
        // written over its designation columns, as such lines carry them.
        {withColumns(withColumns(Hidalgo, 1, "PLS2040"), 167, "         2040 P-L         "), 0, "2040 P-L", "", 10.55,
            0.15, 61200, 199.68322, 56.62737, 21.33337, 42.52433, 0.6620703, 5.7287361, SmallBodyClass::Centaur},
        {withColumns(Hidalgo, 1, "A0345  "), 100345, "", "Hidalgo", 10.55, 0.15, 61200, 199.68322, 56.62737, 21.33337,
            42.52433, 0.6620703, 5.7287361, SmallBodyClass::Centaur},
        // Cut after the semi-major axis, the last column read: no name then.
        {Eros.substr(0, 103), 433, "", "", 10.39, 0.15, 61200, 62.51145, 178.91814, 304.26797, 10.82855, 0.2228780,
            1.4582437, SmallBodyClass::NearEarth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 7));
        SmallBodyElements body;
        const SmallBodyRecordFault fault = ReadMpcOrbitLine(c.line, body);
        ASSERT_EQ(fault.fault, SmallBodyFault::None) << fault.field;
        EXPECT_EQ(body.number, c.number);
        EXPECT_EQ(body.designation, c.designation);
        EXPECT_EQ(body.name, c.name);
        expectFigure(body.H, c.H, "H");
        expectFigure(body.G, c.G, "G");
        expectFigure(body.epochMjd, c.epochMjd, "epoch");
        expectFigure(body.meanAnomalyDeg, c.M, "M");
        expectFigure(body.periDeg, c.peri, "peri");
        expectFigure(body.nodeDeg, c.node, "node");
        expectFigure(body.iDeg, c.incl, "i");
        expectFigure(body.e, c.e, "e");
        expectFigure(body.q, c.a * (1.0 - c.e), "q");
        EXPECT_TRUE(std::isnan(body.perihelionMjd));
        EXPECT_EQ(body.kind, c.kind);
    }
}

TEST(MpcOrbitLine, NamesTheFieldAtFault)
{
    struct Case {
        std::string line;
        SmallBodyFault fault;
        const char* field;
    };
    const Case cases[] = {
        {Eros.substr(0, 60), SmallBodyFault::CutShort, "i"},
        {Eros.substr(0, 100), SmallBodyFault::CutShort, "a"},
        {Eros.substr(0, 5), SmallBodyFault::CutShort, "обозначение"},
        {withColumns(Hidalgo, 60, "   4x.52433"), SmallBodyFault::NotANumber, "i"},
        {withColumns(Eros, 27, "         "), SmallBodyFault::NotANumber, "M"},
        {withColumns(Eros, 9, "10,39"), SmallBodyFault::NotANumber, "H"},
        {withColumns(Eros, 1, "K22I00B"), SmallBodyFault::BadDesignation, "обозначение"},
        {withColumns(Eros, 21, "K2609"), SmallBodyFault::BadDate, "эпоха"},
        {withColumns(Eros, 71, "1.2228780"), SmallBodyFault::OutOfRange, "e"},
        {withColumns(Eros, 71, "-.2228780"), SmallBodyFault::OutOfRange, "e"},
        {withColumns(Eros, 93, "  0.0000000"), SmallBodyFault::OutOfRange, "a"},
    };
    for (const Case& c : cases) {
        SmallBodyElements body;
        const SmallBodyRecordFault got = ReadMpcOrbitLine(c.line, body);
        EXPECT_EQ(got.fault, c.fault) << c.line;
        EXPECT_EQ(got.field, c.field) << c.line;
    }
}

TEST(MpcCometLine, ReadsRealLines)
{
    struct Case {
        std::string line;
        const char* designation;
        const char* name;
        double perihelionMjd, q, e, peri, node, incl, epochMjd, H, slopeK;
        SmallBodyClass kind;
    };
    const Case cases[] = {
        {HaleBopp, "C/1995 O1", "Hale-Bopp", 50536.6333, 0.916241, 0.994928, 130.6448, 283.3593, 88.9908, 58903, -2.0,
            10.0, SmallBodyClass::Comet},
        // Hyperbolic, and a parabola to the last digit.
        {TsuchinshanAtlas, "C/2023 A3", "Tsuchinshan-ATLAS", 60580.8264, 0.391333, 1.000178, 308.5800, 21.6698,
            139.1001, 61305, 6.5, 8.0, SmallBodyClass::Comet},
        {Panstarrs, "C/2014 R3", "PANSTARRS", 57608.3994, 7.266681, 1.0, 113.3732, 333.9781, 90.7547, 61305, 6.5, 10.0,
            SmallBodyClass::Comet},
        // Numbered: the number in columns 1-4, the provisional columns blank.
        {Halley, "1P", "Halley", 74038.3518, 0.571051, 0.968024, 112.1785, 59.2781, 162.1895, 61305, 5.5, 8.0,
            SmallBodyClass::Comet},
        // A fragment's letter alone in column 12.
        {BielaA, "3D-A", "Biela", 60646.1391, 0.827575, 0.767046, 192.1556, 276.6851, 7.2142, 61305, 11.0, 15.0,
            SmallBodyClass::Comet},
        // Unperturbed, without an epoch: the elements hold at perihelion.
        {IkeyaMurakamiB, "332P-B", "Ikeya-Murakami", 57464.165, 1.572891, 0.489707, 152.3711, 3.8028, 9.3805, 57464.165,
            19.0, 10.0, SmallBodyClass::Comet},
        // An asteroid on a comet's orbit, classed by its orbit.
        {N2, "A/2019 N2", "", 58716.311, 1.920373, 0.974329, 346.4995, 276.3980, 89.5520, 61305, 12.5, 5.0,
            SmallBodyClass::TransNeptunian},
        // A comet with a minor planet's provisional designation, q filling its columns.
        {Un271, "C/2014 UN271", "Bernardinelli-Bernstein", 62882.6358, 10.959407, 1.004072, 326.0935, 190.0054, 95.4459,
            61305, 2.5, 8.0, SmallBodyClass::Comet},
        // Interstellar.
        {Oumuamua, "1I", "`Oumuamua", 58005.4886, 0.255240, 1.199252, 241.6845, 24.5997, 122.6778, 58000, 23.0, 5.0,
            SmallBodyClass::Comet},
        // The magnitudes left blank.
        {withColumns(Halley, 92, "         "), "1P", "Halley", 74038.3518, 0.571051, 0.968024, 112.1785, 59.2781,
            162.1895, 61305, None, None, SmallBodyClass::Comet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 12));
        SmallBodyElements body;
        const SmallBodyRecordFault fault = ReadMpcCometLine(c.line, body);
        ASSERT_EQ(fault.fault, SmallBodyFault::None) << fault.field;
        EXPECT_EQ(body.number, 0);
        EXPECT_EQ(body.designation, c.designation);
        EXPECT_EQ(body.name, c.name);
        expectFigure(body.perihelionMjd, c.perihelionMjd, "perihelion");
        expectFigure(body.q, c.q, "q");
        expectFigure(body.e, c.e, "e");
        expectFigure(body.periDeg, c.peri, "peri");
        expectFigure(body.nodeDeg, c.node, "node");
        expectFigure(body.iDeg, c.incl, "i");
        expectFigure(body.epochMjd, c.epochMjd, "epoch");
        expectFigure(body.H, c.H, "H");
        expectFigure(body.slopeK, c.slopeK, "K1");
        EXPECT_TRUE(std::isnan(body.meanAnomalyDeg));
        EXPECT_TRUE(std::isnan(body.G));
        EXPECT_EQ(body.kind, c.kind);
    }
}

TEST(MpcCometLine, NamesTheFieldAtFault)
{
    struct Case {
        std::string line;
        SmallBodyFault fault;
        const char* field;
    };
    const Case cases[] = {
        {HaleBopp.substr(0, 45), SmallBodyFault::CutShort, "e"},
        {HaleBopp.substr(0, 75), SmallBodyFault::CutShort, "i"},
        {withColumns(HaleBopp, 31, "0.9x5246"), SmallBodyFault::NotANumber, "q"},
        {withColumns(HaleBopp, 20, "13"), SmallBodyFault::BadDate, "дата перигелия"},
        {withColumns(withColumns(HaleBopp, 20, "02"), 23, "30.6333"), SmallBodyFault::BadDate, "дата перигелия"},
        {withColumns(HaleBopp, 82, "20261399"), SmallBodyFault::BadDate, "эпоха"},
        {withColumns(HaleBopp, 5, "Z"), SmallBodyFault::BadDesignation, "обозначение"},
        {withColumns(HaleBopp, 6, "J95O000"), SmallBodyFault::BadDesignation, "обозначение"},
        {withColumns(HaleBopp, 31, " 0.000000"), SmallBodyFault::OutOfRange, "q"},
    };
    for (const Case& c : cases) {
        SmallBodyElements body;
        const SmallBodyRecordFault got = ReadMpcCometLine(c.line, body);
        EXPECT_EQ(got.fault, c.fault) << c.line;
        EXPECT_EQ(got.field, c.field) << c.line;
    }
}

namespace {

std::string dataPath(const char* name) { return std::string(SOLAR_SOURCE_DIR) + "/tests/ephem/data/" + name; }

ReadFile readPath(const std::string& path, const std::string& name)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    ReadFile out;
    out.summary = ReadSmallBodyFile(in, name, out.bodies, out.problems);
    return out;
}

} // namespace

TEST(JplSmallBodyJson, ReadsTheAsteroidRowsAndReportsTheOneWithoutAMeanAnomaly)
{
    const ReadFile file = readPath(dataPath("sbdb-asteroids-sample.json"), "asteroids.dat");
    EXPECT_EQ(file.summary.format, SmallBodyFileFormat::JplJson);
    EXPECT_EQ(file.bodies.size(), 27u);
    // (2002 PD153): a circular orbit with its mean anomaly null and no
    // perihelion time, so nothing places it on its orbit.
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].fault, SmallBodyFault::MissingField);
    EXPECT_EQ(file.problems[0].field, "ma");
    EXPECT_EQ(file.problems[0].line, 1);
    EXPECT_EQ(file.problems[0].record, 27);
    EXPECT_EQ(SmallBodyProblemText(file.problems[0]), "asteroids.dat, строка 1, запись 27: нет поля ma");
    EXPECT_EQ(file.summary.bodies, 27u);
    EXPECT_EQ(file.summary.problems, 1u);

    const SmallBodyElements* ceres = findBody(file.bodies, "A801 AA", "Ceres");
    ASSERT_NE(ceres, nullptr);
    EXPECT_EQ(ceres->number, 1);
    expectFigure(ceres->epochMjd, 59800, "epoch");
    expectFigure(ceres->q, 2.549063861972717, "q");
    expectFigure(ceres->e, 0.07863575691875528, "e");
    expectFigure(ceres->iDeg, 10.58679512153367, "i");
    expectFigure(ceres->nodeDeg, 80.2664361119415, "node");
    expectFigure(ceres->periDeg, 73.53162522557164, "peri");
    expectFigure(ceres->meanAnomalyDeg, 334.3271698971151, "M");
    expectFigure(ceres->perihelionMjd, None, "perihelion");
    expectFigure(ceres->H, 3.33, "H");
    expectFigure(ceres->G, 0.12, "G");
    expectFigure(ceres->diameterKm, 939.4, "diameter");
    EXPECT_EQ(ceres->fileClass, "MBA");

    // The file's own classes, one of each kind it holds.
    const std::pair<const char*, SmallBodyClass> kinds[] = {
        {"Eros", SmallBodyClass::NearEarth},
        {"Hungaria", SmallBodyClass::MainBelt},
        {"Cybele", SmallBodyClass::MainBelt},
        {"Achilles", SmallBodyClass::Trojan},
        {"Chiron", SmallBodyClass::Centaur},
        {"Albion", SmallBodyClass::TransNeptunian},
        {"Aethra", SmallBodyClass::Other},
        {"Kondojiro", SmallBodyClass::Other},
    };
    for (const auto& [name, kind] : kinds) {
        const auto it = std::find_if(
            file.bodies.begin(), file.bodies.end(), [&](const SmallBodyElements& b) { return b.name == name; });
        ASSERT_NE(it, file.bodies.end()) << name;
        EXPECT_EQ(it->kind, kind) << name;
    }
    const SmallBodyElements* unnamed = findBody(file.bodies, "1989 YK8", "");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->number, 5480);
    expectFigure(unnamed->G, None, "G");
    const SmallBodyElements* unnumbered = findBody(file.bodies, "2022 OH10", "");
    ASSERT_NE(unnumbered, nullptr);
    EXPECT_EQ(unnumbered->number, 0);
}

TEST(JplSmallBodyJson, ReadsTheCometRowsWithTheirPerihelionTimes)
{
    const ReadFile file = readPath(dataPath("sbdb-comets-sample.json"), "comets.dat");
    EXPECT_EQ(file.bodies.size(), 26u);
    EXPECT_TRUE(file.problems.empty());

    const SmallBodyElements* halley = findBody(file.bodies, "1P", "Halley");
    ASSERT_NE(halley, nullptr);
    EXPECT_EQ(halley->number, 0);
    expectFigure(halley->epochMjd, 49400, "epoch");
    expectFigure(halley->perihelionMjd, 2446467.395317050925 - 2400000.5, "perihelion"); // tp, a JD
    expectFigure(halley->meanAnomalyDeg, None, "M");
    expectFigure(halley->q, 0.585978111516909, "q");
    expectFigure(halley->e, 0.967142908462304, "e");
    expectFigure(halley->H, 5.5, "M1");
    expectFigure(halley->G, None, "G");
    expectFigure(halley->slopeK, None, "K1");
    expectFigure(halley->diameterKm, 11.0, "diameter");
    EXPECT_EQ(halley->kind, SmallBodyClass::Comet);
    EXPECT_EQ(halley->fileClass, "HTC");

    // 167P has only the nucleus's magnitude M2, which is not its total M1.
    const SmallBodyElements* cineos = findBody(file.bodies, "167P", "CINEOS");
    ASSERT_NE(cineos, nullptr);
    expectFigure(cineos->H, None, "M1");
    // A parabola before the year 1, and hyperbolas.
    const SmallBodyElements* ancient = findBody(file.bodies, "C/-146 P1", "");
    ASSERT_NE(ancient, nullptr);
    expectFigure(ancient->e, 1.0, "e");
    expectFigure(ancient->perihelionMjd, 1667909.5 - 2400000.5, "perihelion");
    expectFigure(ancient->epochMjd, -732091, "epoch");
    const SmallBodyElements* colla = findBody(file.bodies, "C/1847 J1", "Colla");
    ASSERT_NE(colla, nullptr);
    EXPECT_GT(colla->e, 1.0);
    // JPL writes fragments into the name; the designation carries them.
    EXPECT_NE(findBody(file.bodies, "332P-E", "Ikeya-Murakami-E"), nullptr);
    EXPECT_NE(findBody(file.bodies, "128P-A", "Shoemaker-Holt 1-A"), nullptr);
    EXPECT_NE(findBody(file.bodies, "C/2020 F3", "NEOWISE"), nullptr);
    EXPECT_NE(findBody(file.bodies, "P/2019 LD2", "ATLAS"), nullptr);
    for (const SmallBodyElements& body : file.bodies)
        EXPECT_EQ(body.kind, SmallBodyClass::Comet) << body.designation;
}

// The whole exports as Debian's kstars-data ships them: the default set.
TEST(JplSmallBodyJson, ReadsTheWholeKstarsExports)
{
    const std::string dir = SOLAR_SOURCE_DIR "/data/small-bodies/";
    const ReadFile asteroids = readPath(dir + "asteroids.json", "asteroids.json");
    EXPECT_EQ(asteroids.bodies.size(), 7098u); // of 7,099 rows: (2002 PD153) has no mean anomaly
    ASSERT_EQ(asteroids.problems.size(), 1u);
    EXPECT_EQ(asteroids.problems[0].field, "ma");
    std::map<SmallBodyClass, int> kinds;
    int agreeing = 0;
    for (const SmallBodyElements& body : asteroids.bodies) {
        ++kinds[body.kind];
        agreeing += SmallBodyClassFromOrbit(body.q, body.e) == body.kind;
    }
    EXPECT_EQ(kinds[SmallBodyClass::TransNeptunian], 4101);
    EXPECT_EQ(kinds[SmallBodyClass::MainBelt], 1985 + 292 + 1);
    EXPECT_EQ(kinds[SmallBodyClass::Trojan], 497);
    EXPECT_EQ(kinds[SmallBodyClass::Centaur], 213);
    EXPECT_EQ(kinds[SmallBodyClass::NearEarth], 2);
    // The rule for the files without classes agrees with JPL's classes on
    // nearly all of them.
    EXPECT_GT(agreeing, 0.95 * static_cast<double>(asteroids.bodies.size()));

    const ReadFile comets = readPath(dir + "comets.json", "comets.json");
    EXPECT_EQ(comets.bodies.size(), 3768u);
    EXPECT_TRUE(comets.problems.empty());
}

TEST(SmallBodyFile, TellsTheFormatFromTheFirstBytes)
{
    const std::string mpcorbHeader = "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n\nDes'n     H     G   Epoch     M\n"
        + std::string(160, '-') + "\n";
    struct Case {
        const char* what;
        std::string text;
        SmallBodyFileFormat format;
        std::size_t bodies;
    };
    const Case cases[] = {
        {"MPCORB.DAT, header and a blank line between its parts",
            mpcorbHeader + Ceres + "\n" + Eros + "\n\n" + Pc112 + "\n", SmallBodyFileFormat::MpcOrbits, 3},
        {"NEA.txt, CRLF", Eros + "\r\n" + Cg81 + "\r\n", SmallBodyFileFormat::MpcOrbits, 2},
        {"CometEls.txt", Halley + "\n" + HaleBopp + "\n" + Oumuamua, SmallBodyFileFormat::MpcComets, 3},
        {"JSON after blank lines and a byte-order mark",
            "\xEF\xBB\xBF\n\n{\"fields\":[\"full_name\",\"epoch_mjd\",\"e\",\"q\",\"i\",\"om\",\"w\",\"ma\"],"
            "\"data\":[[\"(2022 AB)\",\"59800\",\".1\",\"2.5\",\"3\",\"4\",\"5\",\"6\"]]}\n",
            SmallBodyFileFormat::JplJson, 1},
    };
    for (const Case& c : cases) {
        const ReadFile file = readText(c.text);
        EXPECT_EQ(file.summary.format, c.format) << c.what;
        EXPECT_EQ(file.bodies.size(), c.bodies) << c.what;
        EXPECT_TRUE(file.problems.empty()) << c.what << ": " << SmallBodyProblemText(file.problems.front());
    }

    const ReadFile text = readText("Dear diary,\ntoday I saw a comet.\n");
    EXPECT_EQ(text.summary.format, SmallBodyFileFormat::Unknown);
    ASSERT_EQ(text.problems.size(), 1u);
    EXPECT_EQ(text.problems[0].fault, SmallBodyFault::UnknownFormat);
    EXPECT_EQ(text.problems[0].line, 1);

    const ReadFile empty = readText(" \n\n");
    ASSERT_EQ(empty.problems.size(), 1u);
    EXPECT_EQ(empty.problems[0].fault, SmallBodyFault::EmptyFile);
    EXPECT_EQ(SmallBodyProblemText(empty.problems[0]), "test.txt: файл пуст");
}

TEST(SmallBodyFile, SkipsBadLinesAndKeepsEveryOther)
{
    // A comet file whose first line is cut short still reads as comets.
    const ReadFile comets = readText(
        HaleBopp.substr(0, 40) + "\n" + Halley + "\n" + withColumns(Halley, 42, "0.9x8024") + "\n" + Panstarrs + "\n",
        "CometEls.txt");
    EXPECT_EQ(comets.summary.format, SmallBodyFileFormat::MpcComets);
    ASSERT_EQ(comets.bodies.size(), 2u);
    EXPECT_EQ(comets.bodies[0].designation, "1P");
    EXPECT_EQ(comets.bodies[1].designation, "C/2014 R3");
    ASSERT_EQ(comets.problems.size(), 2u);
    EXPECT_EQ(
        SmallBodyProblemText(comets.problems[0]), "CometEls.txt, строка 1: строка обрывается, не дойдя до поля e");
    EXPECT_EQ(SmallBodyProblemText(comets.problems[1]), "CometEls.txt, строка 3: в поле e не число");

    // The header's lines count: the bad line is the file's sixth.
    const std::string header = "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n\n" + std::string(160, '-') + "\n";
    const ReadFile orbits
        = readText(header + Ceres + "\n" + withColumns(Eros, 21, "K26X9") + "\n" + Tg + "\n", "MPCORB.DAT");
    EXPECT_EQ(orbits.bodies.size(), 2u);
    ASSERT_EQ(orbits.problems.size(), 1u);
    EXPECT_EQ(SmallBodyProblemText(orbits.problems[0]), "MPCORB.DAT, строка 5: в поле эпоха не дата");
}

// The tools say the same in English, the readers' Russian field names
// turned too.
TEST(SmallBodyFile, SaysItsProblemsInEnglishForTheTools)
{
    const struct {
        SmallBodyFileProblem problem;
        const char* says;
    } cases[] = {
        {{"MPCORB.DAT", 5, 0, SmallBodyFault::BadDate, "эпоха"}, "MPCORB.DAT, line 5: field epoch is not a date"},
        {{"CometEls.txt", 1, 0, SmallBodyFault::CutShort, "дата перигелия"},
         "CometEls.txt, line 1: the line ends before the field perihelion date"},
        {{"NEA.txt", 3, 0, SmallBodyFault::BadDesignation, "обозначение"}, "NEA.txt, line 3: the designation does not read"},
        {{"asteroids.dat", 1, 27, SmallBodyFault::MissingField, "ma"}, "asteroids.dat, line 1, record 27: no field ma"},
        {{"x.json", 2, 4, SmallBodyFault::OutOfRange, "e"}, "x.json, line 2, record 4: field e holds a number no orbit has"},
        {{"test.txt", 0, 0, SmallBodyFault::EmptyFile, ""}, "test.txt: the file is empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmallBodyProblemTextEnglish(c.problem), c.says);
}

TEST(JplSmallBodyJson, ReportsBadRowsAndKeepsWhatCameBefore)
{
    const std::string fields = "\"fields\":[\"full_name\",\"epoch.mjd\",\"q\",\"e\",\"i\",\"w\",\"om\",\"tp\",\"M1\"]";
    const std::string good = "[\"    2P/Encke\",57296,\".335949506931661\",\".8483394575302023\",\"11.78141839678284\","
                             "\"186.5472789415125\",\"334.5677847501931\",\"2457822.536683651896\",\"15.4\"]";
    struct Case {
        const char* what;
        std::string text;
        std::size_t bodies;
        std::vector<SmallBodyFileProblem> problems;
    };
    const Case cases[] = {
        {"a row per line, one of them with a non-number",
            "{" + fields + ",\n\"data\":[\n" + good + ",\n"
                + std::string(good).replace(good.find("\".8483"), 19, "\"e?\"") + ",\n" + good + "]}",
            2, {{"f", 4, 2, SmallBodyFault::NotANumber, "e"}}},
        {"a short row, an object and a plain value for rows",
            "{" + fields + ",\"data\":[[\"(2022 AB)\",59800]," + good + ",{\"full_name\":\"x\"},17," + good + "]}", 2,
            {{"f", 1, 1, SmallBodyFault::BadRecord, ""}, {"f", 1, 3, SmallBodyFault::BadRecord, ""},
                {"f", 1, 4, SmallBodyFault::BadRecord, ""}}},
        {"nested values in a row", "{" + fields + ",\"data\":[[[1],2,3,4,5,6,7,8,9]," + good + "]}", 1,
            {{"f", 1, 1, SmallBodyFault::BadRecord, ""}}},
        {"the rows before their fields, the signature after",
            "{\"data\":[" + good + "]," + fields + ",\"signature\":{\"source\":\"x\",\"v\":[1]}}", 1, {}},
        {"an orbit with neither a perihelion time nor a mean anomaly",
            "{" + fields + ",\"data\":[" + std::string(good).replace(good.find("\"2457822"), 22, "null") + "]}", 0,
            {{"f", 1, 1, SmallBodyFault::MissingField, "tp"}}},
        {"a needed column missing from the fields",
            "{\"fields\":[\"full_name\",\"epoch.mjd\",\"q\",\"e\",\"w\",\"om\",\"tp\"],\"data\":[[\"1P/"
            "Halley\",1,1,0.5,1,"
            "1,1],[\"2P/Encke\",1,1,0.5,1,1,1]]}",
            0, {{"f", 1, 1, SmallBodyFault::MissingField, "i"}, {"f", 1, 2, SmallBodyFault::MissingField, "i"}}},
        {"cut off in its second row", "{" + fields + ",\n\"data\":[\n" + good + ",\n" + good.substr(0, 40), 1,
            {{"f", 4, 2, SmallBodyFault::BadJson, ""}}},
        {"no data", "{" + fields + "}", 0, {{"f", 1, 0, SmallBodyFault::MissingField, "data"}}},
        {"an empty object", "{}", 0, {{"f", 1, 0, SmallBodyFault::MissingField, "fields"}}},
    };
    for (const Case& c : cases) {
        const ReadFile file = readText(c.text, "f");
        EXPECT_EQ(file.summary.format, SmallBodyFileFormat::JplJson) << c.what;
        EXPECT_EQ(file.bodies.size(), c.bodies) << c.what;
        ASSERT_EQ(file.problems.size(), c.problems.size()) << c.what;
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_EQ(file.problems[i].line, c.problems[i].line) << c.what << " #" << i;
            EXPECT_EQ(file.problems[i].record, c.problems[i].record) << c.what << " #" << i;
            EXPECT_EQ(file.problems[i].fault, c.problems[i].fault) << c.what << " #" << i;
            EXPECT_EQ(file.problems[i].field, c.problems[i].field) << c.what << " #" << i;
        }
        for (const SmallBodyElements& body : file.bodies)
            EXPECT_EQ(body.designation, "2P") << c.what;
    }
}

namespace {

// MPC orbit lines made as they are read, never held whole: the real lines
// above, each under the next minor planet number, packed.
class GeneratedOrbitLines : public std::streambuf {
public:
    explicit GeneratedOrbitLines(int count)
        : m_count(count)
    {
    }

protected:
    int_type underflow() override
    {
        if (m_next == m_count)
            return traits_type::eof();
        const std::string* templates[] = {&Ceres, &Eros, &Hidalgo, &Cg81};
        m_line = *templates[m_next % 4];
        m_line.replace(0, 5, packedNumber(m_next + 1));
        m_line += '\n';
        ++m_next;
        setg(m_line.data(), m_line.data(), m_line.data() + m_line.size());
        return traits_type::to_int_type(m_line[0]);
    }

private:
    static std::string packedNumber(int number)
    {
        const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        std::string out(5, '0');
        if (number >= 620000) {
            int rest = number - 620000;
            out[0] = '~';
            for (int i = 4; i >= 1; --i, rest /= 62)
                out[static_cast<std::size_t>(i)] = digits[rest % 62];
            return out;
        }
        int rest = number % 10000;
        for (int i = 4; i >= 1; --i, rest /= 10)
            out[static_cast<std::size_t>(i)] = digits[rest % 10];
        out[0] = digits[number / 10000];
        return out;
    }

    int m_count;
    int m_next = 0;
    std::string m_line;
};

} // namespace

TEST(SmallBodyFile, StreamsTheWholeMpcorbInOnePass)
{
    constexpr int Lines = 1400000;
    GeneratedOrbitLines lines(Lines);
    std::istream in(&lines);
    std::size_t bodies = 0;
    std::size_t problems = 0;
    ReadSmallBodyFile(
        in, "MPCORB.DAT", [&](SmallBodyElements&&) { ++bodies; }, [&](SmallBodyFileProblem&&) { ++problems; });
    EXPECT_EQ(bodies, static_cast<std::size_t>(Lines));
    EXPECT_EQ(problems, 0u);
}
