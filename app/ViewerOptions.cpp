#include "ViewerOptions.h"

#include "Bodies.h"
#include "ModelDate.h"
#include "SmallBodyCatalog.h"
#include "SmallBodyData.h"
#include "SmallBodyPick.h"
#include "ToolNumbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef SOLAR_VERSION
#define SOLAR_VERSION "unknown"
#endif

namespace {

// Qt's own command-line options, which QGuiApplication and QApplication take
// out of the command line themselves: those followed by a value, and those
// that stand alone. Each also with two dashes, and "-style=NAME" forms.
constexpr std::string_view QtValueOptions[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-session", "-display", "-geometry", "-title", "-icon", "-name", "-style", "-stylesheet",
};
constexpr std::string_view QtFlagOptions[] = {"-reverse", "-widgetcount", "-sync", "-nograb", "-dograb",
                                              "-testability"};
constexpr std::string_view QtJoinedOptions[] = {"-style=", "-stylesheet=", "-qmljsdebugger=", "-fontengine="};

// How much of a bad argument a message quotes: a pasted page would bury the
// line that says what is wrong.
constexpr std::size_t QuotedChars = 60;

// `text` in quotes, cut after QuotedChars characters (UTF-8), with an
// ellipsis where it was cut.
std::string quoted(std::string_view text)
{
    std::size_t chars = 0;
    std::size_t end = 0;
    while (end < text.size() && chars < QuotedChars) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        ++chars;
    }
    std::string out = "'";
    out += text.substr(0, end);
    out += end < text.size() ? "…'" : "'";
    return out;
}

// The Qt option `arg` names, as QGuiApplication reads it: two dashes count
// as one. Sets `takesValue` when the next argument is its value.
bool isQtOption(std::string_view arg, bool& takesValue)
{
    if (arg.size() > 2 && arg.substr(0, 2) == "--")
        arg.remove_prefix(1);
    for (const std::string_view o : QtValueOptions) {
        if (arg == o) {
            takesValue = true;
            return true;
        }
    }
    takesValue = false;
    for (const std::string_view o : QtFlagOptions) {
        if (arg == o)
            return true;
    }
    for (const std::string_view o : QtJoinedOptions) {
        if (arg.substr(0, o.size()) == o)
            return true;
    }
    return false;
}

std::optional<double> readDate(std::string_view text, double nowMjd)
{
    double mjd = 0.0;
    if (ParseFiniteNumber(text, mjd))
        return mjd;
    return text == "now" ? std::optional<double>(nowMjd) : ParseModelDate(text);
}

std::string shortest(double value)
{
    std::string text;
    AppendShortest(text, value);
    return text;
}

// A whole number of at most six digits, nothing around it.
std::optional<int> readSide(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text.size() > 6 || error != std::errc() || stop != end || text[0] == '-')
        return std::nullopt;
    return value;
}

std::string bodyList(const std::vector<int>& bodies)
{
    std::string text;
    for (const int body : bodies) {
        text += text.empty() ? "" : ", ";
        text += BodyOf(body).name;
        text += " (";
        text += BodyOf(body).englishName;
        text += ')';
    }
    return text;
}

} // namespace

ViewerCommandLine ParseViewerCommandLine(int argc, const char* const* argv, double nowMjd)
{
    const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "solar-system";
    ViewerCommandLine result;
    const auto fail = [&](const std::string& why) {
        result.command = ViewerCommand::Error;
        result.message = program + ": " + why;
        return result;
    };

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help") {
            result.command = ViewerCommand::Help;
            return result;
        }
        if (arg == "--version") {
            result.command = ViewerCommand::Version;
            return result;
        }
    }

    ViewerOptions& o = result.options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") {
            if (i + 1 < argc)
                return fail("unexpected argument " + quoted(argv[i + 1]) + "; the viewer takes options only, see " +
                            program + " --help");
            break;
        }
        bool qtValue = false;
        if (isQtOption(arg, qtValue)) {
            if (qtValue && i + 1 < argc)
                ++i;
            continue;
        }
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (!arg.empty() && arg[0] == '-')
                return fail("unknown option " + quoted(arg) + "; see " + program + " --help");
            return fail("unexpected argument " + quoted(arg) + "; the viewer takes options only, see " + program +
                        " --help");
        }
        // "--name=value" or "--name value".
        std::optional<std::string_view> joined;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            joined = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const auto flag = [&](bool& field) {
            if (joined)
                return false;
            field = true;
            return true;
        };
        const auto value = [&]() -> std::optional<std::string_view> {
            if (joined)
                return joined;
            if (i + 1 < argc)
                return std::string_view(argv[++i]);
            return std::nullopt;
        };

        if (arg == "--paused" || arg == "--labels" || arg == "--accurate" || arg == "--top-view" ||
            arg == "--full-screen") {
            bool& field = arg == "--paused"     ? o.paused
                          : arg == "--labels"   ? o.labels
                          : arg == "--accurate" ? o.accurate
                          : arg == "--top-view" ? o.topView
                                                : o.fullScreen;
            if (!flag(field))
                return fail("option " + std::string(arg) + " takes no value");
            continue;
        }
        if (arg != "--date" && arg != "--step" && arg != "--select" && arg != "--size" && arg != "--elements")
            return fail("unknown option " + quoted(argv[i]) + "; see " + program + " --help");
        const std::optional<std::string_view> v = value();
        if (!v)
            return fail("option " + std::string(arg) + " needs a value; see " + program + " --help");

        if (arg == "--date") {
            const std::optional<double> mjd = readDate(*v, nowMjd);
            if (!mjd)
                return fail("--date " + quoted(*v) +
                            " is neither a Modified Julian Date nor a calendar date; give it as 2027-02-19, "
                            "2027-02-19T14:45 (UT), a plain number such as 61455.5, or now");
            if (std::fabs(*mjd) > ModelDateLimit)
                return fail("--date MJD " + shortest(*mjd) + " is beyond the dates the model shows, -" +
                            shortest(ModelDateLimit) + " to " + shortest(ModelDateLimit));
            o.date = *mjd;
        } else if (arg == "--step") {
            double step = 0.0;
            if (!ParseFiniteNumber(*v, step))
                return fail("--step " + quoted(*v) + " is not a number of days; give one such as 0.5 or -10");
            if (std::fabs(step) > 1000.0)
                return fail("--step " + quoted(*v) + " is outside -1000 ... 1000 days");
            o.step = step;
        } else if (arg == "--elements") {
            // Opened here, as a bad date is read here: a file that is not
            // there ends the run before any window opens.
            const std::string path(*v);
            std::error_code ignored;
            if (std::filesystem::is_directory(path, ignored))
                return fail("--elements " + quoted(*v) + " is a folder; give an element file in it");
            errno = 0;
            if (!std::ifstream(path, std::ios::binary)) {
                const int error = errno;
                return fail("--elements " + quoted(*v) + " cannot be opened: " +
                            (error != 0 ? std::strerror(error) : "the file cannot be read"));
            }
            o.elements.push_back(path);
        } else if (arg == "--select") {
            const std::vector<int> bodies = BodiesNamed(*v);
            // Not a body of the table: perhaps an asteroid or a comet. The
            // default set is read for it here, so that a wrong name is told
            // before any window opens; the viewer finds it again once loaded.
            SmallBodyCatalog::FindResult small;
            if (bodies.empty() && !v->empty()) {
                SmallBodyCatalog defaultSet;
                defaultSet.Add(LoadSmallBodyFiles(DefaultSmallBodyFiles()).bodies);
                small = defaultSet.Find(*v, 3);
                if (small.matchCount > 1) {
                    std::string labels;
                    for (const std::size_t k : small.matches)
                        labels += (labels.empty() ? "" : ", ") + SmallBodyLabel(defaultSet.Elements(k));
                    return fail("--select " + quoted(*v) + " could be " + labels +
                                (small.matchCount > small.matches.size() ? " and more" : "") +
                                "; give its number or designation");
                }
            }
            if (small.matchCount == 1) {
                o.selectSmallBody = std::string(*v);
                continue;
            }
            if (bodies.empty())
                return fail("--select " + quoted(*v) +
                            " names no body; give a name in Russian or English, or its beginning: "
                            "Марс, Mars, плу; or an asteroid's or a comet's number, name or designation: "
                            "1, Ceres, Церера, 1P");
            if (bodies.size() > 1)
                return fail("--select " + quoted(*v) + " could be " + bodyList(bodies) + "; give more of the name");
            o.select = bodies.front();
        } else {
            const std::size_t x = v->find('x');
            const std::optional<int> w = x == std::string_view::npos ? std::nullopt : readSide(v->substr(0, x));
            const std::optional<int> h = x == std::string_view::npos ? std::nullopt : readSide(v->substr(x + 1));
            if (!w || !h || *w < 1 || *h < 1 || *w > ViewerMaxSide || *h > ViewerMaxSide)
                return fail("--size " + quoted(*v) + " is not WIDTHxHEIGHT in whole pixels from 1 to " +
                            std::to_string(ViewerMaxSide) + ", e.g. 1024x768");
            o.width = *w;
            o.height = *h;
        }
    }
    return result;
}

std::string ViewerVersionLine()
{
    return "solar-system " SOLAR_VERSION "\n";
}

std::string ViewerUsage(const char* program)
{
    std::string text = "Usage: ";
    text += program;
    text += " [OPTION ...] [QT OPTION ...]\n"
            "Opens the interactive view of the Sun, the planets and their orbits. Each option\n"
            "does at start-up what its key or menu item does; without options the viewer\n"
            "starts at 2000-01-01, playing one day a frame, on the whole system.\n"
            "\n"
            "  --date DATE       the model date (UT), as the date window sets it: a calendar\n"
            "                    date 2027-02-19 or 2027-02-19T14:45[:30], a Modified Julian\n"
            "                    Date such as 61455.5, or now (the system clock, to the second)\n"
            "  --paused          start paused, as Space does (the Play box follows)\n"
            "  --step DAYS       days per frame, -1000 to 1000, as typed into the step field\n"
            "  --labels          the bodies' names on, as F4 does\n"
            "  --accurate        positions from the planetary theories, as F8 does\n"
            "  --select NAME     look at a body, as a click on it does: its Russian or English\n"
            "                    name in any case, or the beginning of one (\"плу\", \"Mars\");\n"
            "                    the Moon (\"луна\", \"moon\") is then shown, as F9 shows it;\n"
            "                    or an asteroid or a comet of the default set by its number,\n"
            "                    name or designation (\"1\", \"Ceres\", \"Церера\", \"1P\"), the\n"
            "                    small bodies then shown\n"
            "  --top-view        look straight down on the orbits, as F6 does, after the\n"
            "                    date, the positions and the body above are set\n"
            "  --size WxH        the view's size in logical pixels (the window adds its\n"
            "                    7-pixel margins), e.g. 1024x768; the window is kept within\n"
            "                    the screen's free area and its smallest size, 320x200\n"
            "  --full-screen     the window fills the screen, as F11 does\n"
            "  --elements FILE   load the asteroids and comets of an element file after the\n"
            "                    default set, as \"Загрузить элементы…\" (Ctrl+O) does: JPL's\n"
            "                    query JSON, MPCORB.DAT or NEA.txt lines, CometEls.txt lines;\n"
            "                    may be repeated. Records that cannot be read are named on\n"
            "                    standard error, one line each, and skipped\n"
            "  -h, --help        show this text and exit\n"
            "  --version         show the version and exit\n"
            "\n"
            "A value may also follow its option after '=' (--date=now). Qt's own options,\n"
            "such as -platform, -display and -style, work as in every Qt program.\n"
            "\n"
            "Exit status: 0 when the main window is closed, 1 when no display or no usable\n"
            "OpenGL is found, 2 for a bad command line (a date that cannot be read, a step\n"
            "not a number or beyond 1000 days, a name of no body or of several, a malformed\n"
            "size, an element file that cannot be opened, an unknown option or a missing\n"
            "value), after one line on standard error.\n";
    return text;
}
