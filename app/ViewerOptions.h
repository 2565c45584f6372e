#pragma once
// The viewer's command line: what solar-system is asked to start with, read
// before the application or any window exists, so that --help, --version and
// a bad argument need no display. No Qt.

#include <optional>
#include <string>
#include <vector>

// What the options ask for; each unset field leaves the start-up as it is.
struct ViewerOptions {
    std::optional<double> date;  // --date: the model date, MJD (days, UT)
    bool paused = false;         // --paused: the model paused, as by Space
    std::optional<double> step;  // --step: days per frame, within -1000 ... 1000
    bool labels = false;         // --labels: the names on, as by F4
    bool accurate = false;       // --accurate: the planetary theories, as by F8
    bool topView = false;        // --top-view: seen from above, as by F6
    int select = -1;             // --select: the body looked at (Bodies.h); -1: none
    std::string selectSmallBody; // --select naming no body of the table but one small body of the
                                 // default set: its text, looked for once the small bodies are loaded
    int width = 0;               // --size: the view's width, logical pixels; 0: as at start-up
    int height = 0;              // --size: the view's height, logical pixels; 0: as at start-up
    bool fullScreen = false;     // --full-screen: as by F11
    std::vector<std::string> elements; // --elements, each time given: element files loaded after the default set, in order
};

// What the program is to do with its command line.
enum class ViewerCommand {
    Run,     // open the windows with the options
    Help,    // print ViewerUsage and exit 0
    Version, // print ViewerVersionLine and exit 0
    Error,   // print the message and exit 2
};

struct ViewerCommandLine {
    ViewerCommand command = ViewerCommand::Run;
    ViewerOptions options;
    std::string message; // Error: one line for standard error, the program's name first, no newline
};

// The largest side --size takes, logical pixels; the window is fitted to the
// screen's free area anyway.
inline constexpr int ViewerMaxSide = 20000;

// Reads argv[1 .. argc-1]. Qt's own options (-platform NAME, -display NAME,
// -style NAME, -reverse ..., with one dash or two) are passed over with their
// values and left to Qt; "--" ends the options, after which nothing more is
// taken. A value follows its option as the next argument or after '='
// ("--date=now"). --date takes what planet-positions takes: an MJD, a
// calendar date in UT ("2027-02-19", "2027-02-19T14:45[:30]") or "now",
// which is `nowMjd`. An option given twice counts as given last, but for
// --elements, whose files are all loaded; each must open for reading. Help
// and version win over everything else on the line.
ViewerCommandLine ParseViewerCommandLine(int argc, const char* const* argv, double nowMjd);

// The text of --help, for a program called `program`.
std::string ViewerUsage(const char* program);

// The text of --version, one line with its newline.
std::string ViewerVersionLine();
