// The viewer's command line, read without any window: what each option
// sets, what is left to Qt, and the one line a bad argument gets.

#include "ViewerOptions.h"
#include "Bodies.h"
#include "ModelDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <string>
#include <vector>

namespace {

constexpr double Now = 61455.25; // what "now" reads as in these tests

ViewerCommandLine parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "solar-system");
    return ParseViewerCommandLine(int(args.size()), args.data(), Now);
}

} // namespace

TEST(ViewerOptions, NoneLeaveTheStartUpAsItIs)
{
    const ViewerCommandLine line = parse({});
    EXPECT_EQ(line.command, ViewerCommand::Run);
    const ViewerOptions& o = line.options;
    EXPECT_FALSE(o.date || o.step || o.paused || o.labels || o.accurate || o.topView || o.fullScreen);
    EXPECT_EQ(o.select, -1);
    EXPECT_EQ(o.width, 0);
    EXPECT_EQ(o.height, 0);
}

TEST(ViewerOptions, EachOptionSetsItsField)
{
    const ViewerCommandLine line = parse({"--date", "2027-02-19T14:45", "--paused", "--step", "-0.5", "--labels",
                                          "--accurate", "--top-view", "--select", "mars", "--size", "1024x768",
                                          "--full-screen"});
    ASSERT_EQ(line.command, ViewerCommand::Run) << line.message;
    const ViewerOptions& o = line.options;
    EXPECT_EQ(o.date, ParseModelDate("2027-02-19T14:45"));
    EXPECT_EQ(o.step, -0.5);
    EXPECT_TRUE(o.paused && o.labels && o.accurate && o.topView && o.fullScreen);
    EXPECT_EQ(o.select, 4);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
}

TEST(ViewerOptions, ReadsDatesAsTheToolsDo)
{
    const struct {
        std::vector<const char*> args;
        double mjd;
    } cases[] = {
        {{"--date", "now"}, Now},
        {{"--date=now"}, Now},
        {{"--date", "61455.5"}, 61455.5},
        {{"--date", "-100"}, -100.0}, // a negative MJD is a value, not an option
        {{"--date", "2030-01-01"}, *ParseModelDate("2030-01-01")},
        {{"--date", "2030-01-01 12:30:15"}, *ParseModelDate("2030-01-01T12:30:15")},
        {{"--date", "-0044-03-15"}, *ParseModelDate("-0044-03-15")},
        {{"--date", "2000-01-01", "--date", "2030-01-01"}, *ParseModelDate("2030-01-01")}, // the last counts
    };
    for (const auto& c : cases) {
        const ViewerCommandLine line = parse(c.args);
        SCOPED_TRACE(c.args.back());
        ASSERT_EQ(line.command, ViewerCommand::Run) << line.message;
        EXPECT_EQ(line.options.date, c.mjd);
    }
}

TEST(ViewerOptions, NamesABodyInEitherLanguageOrByItsBeginning)
{
    const struct {
        const char* name;
        int body;
    } cases[] = {{"Марс", 4}, {"MARS", 4}, {"плу", 9}, {"Pluto", 9}, {"солнце", 0}, {"луна", MoonBody},
                 {"  Венера ", 2}};
    for (const auto& c : cases) {
        const ViewerCommandLine line = parse({"--select", c.name});
        SCOPED_TRACE(c.name);
        ASSERT_EQ(line.command, ViewerCommand::Run) << line.message;
        EXPECT_EQ(line.options.select, c.body);
    }
}

TEST(ViewerOptions, StepsAtTheLimitsAreTaken)
{
    for (const char* step : {"1000", "-1000", "0", "1e-3"}) {
        const ViewerCommandLine line = parse({"--step", step});
        ASSERT_EQ(line.command, ViewerCommand::Run) << line.message;
        EXPECT_EQ(line.options.step, std::stod(step));
    }
}

TEST(ViewerOptions, QtsOwnOptionsAreLeftToQt)
{
    const ViewerCommandLine line = parse({"-platform", "xcb", "--display", ":5", "-style=fusion", "-reverse",
                                          "-qwindowgeometry", "800x600+0+0", "--labels", "-stylesheet", "a.qss"});
    ASSERT_EQ(line.command, ViewerCommand::Run) << line.message;
    EXPECT_TRUE(line.options.labels);
    EXPECT_FALSE(line.options.date || line.options.width);
}

TEST(ViewerOptions, HelpAndVersionWinOverEverythingElse)
{
    EXPECT_EQ(parse({"--help"}).command, ViewerCommand::Help);
    EXPECT_EQ(parse({"--date", "nonsense", "-h"}).command, ViewerCommand::Help);
    EXPECT_EQ(parse({"--bogus", "--version"}).command, ViewerCommand::Version);
    // After "--" nothing is an option, a help either.
    EXPECT_EQ(parse({"--", "--help"}).command, ViewerCommand::Error);
    EXPECT_NE(ViewerUsage("solar-system").find("--full-screen"), std::string::npos);
    EXPECT_EQ(ViewerVersionLine().rfind("solar-system ", 0), 0u);
}

TEST(ViewerOptions, ABadArgumentGetsOneLineThatSaysWhat)
{
    const std::string longName(200, 'q');
    const struct {
        std::vector<const char*> args;
        const char* says; // a part of the message
    } cases[] = {
        {{"--date", "2027-02-30"}, "--date '2027-02-30' is neither"},
        {{"--date", "tomorrow"}, "'tomorrow'"},
        {{"--date", "1e13"}, "beyond the dates"},
        {{"--date"}, "--date needs a value"},
        {{"--step", "abc"}, "--step 'abc' is not a number"},
        {{"--step", "0,5"}, "--step '0,5' is not a number"},
        {{"--step", "1000.5"}, "outside -1000 ... 1000"},
        {{"--step", "-5000"}, "outside -1000 ... 1000"},
        {{"--step", "nan"}, "not a number"},
        {{"--step"}, "--step needs a value"},
        {{"--select", "xyz"}, "'xyz' names no body"},
        {{"--select", "м"}, "could be Меркурий (Mercury), Марс (Mars)"},
        {{"--select", ""}, "names no body"},
        {{"--select", longName.c_str()}, "names no body"},
        {{"--size", "1024"}, "--size '1024' is not WIDTHxHEIGHT"},
        {{"--size", "0x768"}, "not WIDTHxHEIGHT"},
        {{"--size", "-5x5"}, "not WIDTHxHEIGHT"},
        {{"--size", "1024x768x2"}, "not WIDTHxHEIGHT"},
        {{"--size", "20001x100"}, "not WIDTHxHEIGHT"},
        {{"--size", "1024 x768"}, "not WIDTHxHEIGHT"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--labels=yes"}, "--labels takes no value"},
        {{"mars"}, "unexpected argument 'mars'"},
        {{"--", "--labels"}, "unexpected argument '--labels'"},
        {{"--elements"}, "--elements needs a value"},
        {{"--elements", "/nonexistent/NEA.txt"}, "--elements '/nonexistent/NEA.txt' cannot be opened: No such file"},
        {{"--elements", "/"}, "--elements '/' is a folder"},
        {{"--elements", "/etc/hostname", "--elements", "/nonexistent"}, "'/nonexistent' cannot be opened"},
    };
    for (const auto& c : cases) {
        const ViewerCommandLine line = parse(c.args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(line.command, ViewerCommand::Error);
        EXPECT_EQ(line.message.rfind("solar-system: ", 0), 0u) << line.message;
        EXPECT_NE(line.message.find(c.says), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find('\n'), std::string::npos) << line.message;
    }
}

// Every file given is loaded, in the order given, after the default set.
TEST(ViewerOptions, ElementFilesAreAllKeptInOrder)
{
    const std::string first = ::testing::TempDir() + "viewer_options_first.txt";
    const std::string second = ::testing::TempDir() + "viewer_options_second.json";
    std::ofstream(first) << "x\n";
    std::ofstream(second) << "x\n";
    const std::string joined = "--elements=" + second;
    const ViewerCommandLine line = parse({"--elements", first.c_str(), joined.c_str(), "--elements", first.c_str()});
    ASSERT_EQ(line.command, ViewerCommand::Run) << line.message;
    EXPECT_EQ(line.options.elements, (std::vector<std::string>{first, second, first}));
    EXPECT_TRUE(parse({}).options.elements.empty());
}

TEST(ViewerOptions, AQuotedArgumentIsCutAfterSixtyCharacters)
{
    // Cut between characters, never inside one: the Russian letters are two
    // bytes each.
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "ж";
    const ViewerCommandLine line = parse({"--select", name.c_str()});
    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "ж";
    EXPECT_NE(line.message.find("'" + sixty + "…'"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find(sixty + "ж"), std::string::npos) << line.message;
}

// A name no body of the table has is looked for among the default set's
// asteroids and comets, so that a wrong one is told at once.
TEST(ViewerOptions, SelectTakesOneSmallBodyOfTheDefaultSet)
{
    ASSERT_EQ(setenv("SOLAR_SYSTEM_DATA_DIR", SOLAR_SOURCE_DIR "/data", 1), 0);
    const struct {
        const char* name;
        int body;              // of the table, or -1
        const char* smallBody; // the text kept, or empty
        const char* message;   // part of the error, or empty
    } cases[] = {
        {"Mars", 4, "", ""},
        {"Pluto", 9, "", ""},
        {"Ceres", -1, "Ceres", ""},
        {"Церера", -1, "Церера", ""},
        {"433", -1, "433", ""},
        {"1P", -1, "1P", ""},
        {"Halley", -1, "", "could be 2688 Halley (1982 HG1), 1P/Halley; give its number or designation"},
        {"xyz", -1, "", "'xyz' names no body"},
    };
    for (const auto& c : cases) {
        const char* argv[] = {"solar-system", "--select", c.name};
        const ViewerCommandLine line = ParseViewerCommandLine(3, argv, 0.0);
        if (*c.message) {
            EXPECT_EQ(line.command, ViewerCommand::Error) << c.name;
            EXPECT_NE(line.message.find(c.message), std::string::npos) << line.message;
            continue;
        }
        ASSERT_EQ(line.command, ViewerCommand::Run) << c.name << ": " << line.message;
        EXPECT_EQ(line.options.select, c.body) << c.name;
        EXPECT_EQ(line.options.selectSmallBody, c.smallBody) << c.name;
    }
    unsetenv("SOLAR_SYSTEM_DATA_DIR");
}
