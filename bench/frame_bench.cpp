// The frame benchmark: runs the viewer and a clear-only Qt OpenGL window one
// after the other on the X display it is given, and watches them from
// outside as a user's screen would: every frame a program presents lands on
// the screen as damage of the window's area, which this process counts
// through the X DAMAGE extension. Input (pausing the model) goes through the
// XTEST extension, as if typed and clicked.
//
// frame-bench VIEWER FLOOR [ROUNDS]
//   VIEWER  the solar-system program
//   FLOOR   the gl-floor program (clear-only widget, and the bare window)
//
// It prints figures, medians of alternating rounds so that a noisy machine
// still gives a fair ratio; it judges nothing.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration seconds(double s)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string list(const std::vector<double>& v, const char* format)
{
    std::string s;
    char buf[64];
    for (double x : v) {
        std::snprintf(buf, sizeof buf, format, x);
        if (!s.empty())
            s += ' ';
        s += buf;
    }
    return s;
}

struct Size {
    int width;
    int height;
};

// The viewer's client area sits inside 7-pixel margins of its window.
constexpr int kMargin = 7;
constexpr Size kStartSize{637, 583};
constexpr Size kLargeSize{1280, 1000};
constexpr Size kSettingsWindow{495, 134};

// One program under test, started with posix_spawn.
class Child {
public:
    explicit Child(std::vector<std::string> args) : m_args(std::move(args))
    {
        std::vector<char*> argv;
        for (std::string& a : m_args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // What the programs print (Qt's notes about the environment) would
        // only clutter the figures.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        m_started = Clock::now();
        const int spawned = posix_spawn(&m_pid, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) {
            std::fprintf(stderr, "frame-bench: cannot start %s\n", argv[0]);
            std::exit(1);
        }
    }
    ~Child()
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }
    Clock::time_point started() const { return m_started; }

    // User plus system time of all its threads, seconds.
    double cpuSeconds() const
    {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0.0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14)
                ticks += std::stod(field);
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

    // Resident set size, MiB.
    double residentMiB() const
    {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024.0;
        return 0.0;
    }

private:
    std::vector<std::string> m_args;
    pid_t m_pid = -1;
    Clock::time_point m_started;
};

// The screen, seen and driven from outside the programs.
class ScreenWatch {
public:
    ScreenWatch()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            std::fprintf(stderr, "frame-bench: no X display (run it through scripts/bench.sh frames)\n");
            std::exit(1);
        }
        m_root = DefaultRootWindow(m_display);
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &error) ||
            !XTestQueryExtension(m_display, &error, &error, &major, &minor)) {
            std::fprintf(stderr, "frame-bench: the X server lacks DAMAGE or XTEST\n");
            std::exit(1);
        }
        // Damage of the root window includes every window drawn on the screen.
        m_damage = XDamageCreate(m_display, m_root, XDamageReportRawRectangles);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    }
    ~ScreenWatch() { XCloseDisplay(m_display); }

    // Frames of at least minArea pixels presented until `until`; their
    // times in seconds after `since`. Stops at the first one when `first`.
    std::vector<double> frames(long minArea, Clock::time_point since, Clock::time_point until, bool first = false)
    {
        std::vector<double> times;
        const int fd = ConnectionNumber(m_display);
        while (Clock::now() < until) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != m_damageEvent + XDamageNotify)
                    continue;
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (long(d.area.width) * d.area.height >= minArea) {
                    times.push_back(secondsSince(since));
                    if (first)
                        return times;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
            if (left.count() <= 0)
                break;
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            timeval tv{long(left.count() / 1000000), long(left.count() % 1000000)};
            select(fd + 1, &set, nullptr, nullptr, &tv);
        }
        return times;
    }

    // Drops everything reported so far.
    void drain()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // The mapped top-level window of `pid` with the given size, or (without
    // a size) its largest one.
    std::optional<Window> windowOf(pid_t pid, std::optional<Size> size = {})
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<Window> found;
        long best = 0;
        if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable)
                continue;
            if (windowPid(children[i]) != pid)
                continue;
            if (size ? a.width == size->width && a.height == size->height : long(a.width) * a.height > best) {
                found = children[i];
                best = long(a.width) * a.height;
            }
        }
        XFree(children);
        return found;
    }

    void moveResize(Window w, int x, int y, Size size)
    {
        XMoveResizeWindow(m_display, w, x, y, unsigned(size.width), unsigned(size.height));
        XFlush(m_display);
    }

    // ScreenWatch position of a window's top left corner.
    std::pair<int, int> origin(Window w)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, w, m_root, 0, 0, &x, &y, &child);
        return {x, y};
    }

    void click(int x, int y, unsigned button)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XFlush(m_display);
    }

private:
    long windowPid(Window w)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(m_display, w, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            if (items == 1 && format == 32)
                pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    Damage m_damage = 0;
    int m_damageEvent = 0;
    Atom m_pidAtom = 0;
};

long viewArea(Size s)
{
    return long(s.width) * s.height;
}

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

struct Programs {
    std::string viewer;
    std::string floor;
};

constexpr double kStartTimeout = 30.0; // seconds a program may take to show itself
constexpr double kWarmUp = 1.0;        // seconds of frames before counting
constexpr double kCount = 3.0;         // seconds of frames counted
constexpr double kPausedSpan = 10.0;   // seconds of CPU time watched while paused

// Waits for the first frame of `child`; seconds after its launch, or a
// negative value when none came.
double firstFrame(ScreenWatch& screen, const Child& child, Size view)
{
    const auto times = screen.frames(viewArea(view) * 9 / 10, child.started(), child.started() + seconds(kStartTimeout),
                                     true);
    return times.empty() ? -1.0 : times.front();
}

struct FrameFigures {
    double perSecond = 0.0;   // presented frames per second
    double cpuPerFrame = 0.0; // CPU time of all the program's threads per presented frame, ms
};

// Frames of `child` once its view has `view`'s size. The CPU time per frame
// tells what a frame costs the program itself, whatever else the machine is
// doing meanwhile.
FrameFigures framesPerSecond(ScreenWatch& screen, const Child& child, Size view)
{
    if (firstFrame(screen, child, kStartSize) < 0.0)
        return {};
    // Sized as a user would drag it, at the screen's corner so that all of
    // it is on the screen.
    if (const auto w = screen.windowOf(child.pid()))
        screen.moveResize(*w, 0, 0, {view.width + 2 * kMargin, view.height + 2 * kMargin});
    const auto now = Clock::now();
    screen.frames(1L << 40, now, now + seconds(kWarmUp));
    const double cpuBefore = child.cpuSeconds();
    const auto start = Clock::now();
    const auto until = start + seconds(kCount);
    const auto times = screen.frames(viewArea(view) * 9 / 10, start, until);
    const double cpu = child.cpuSeconds() - cpuBefore;
    const double frames = double(times.size());
    return {frames / secondsSince(start), frames > 0.0 ? 1000.0 * cpu / frames : 0.0};
}

// Turns the play switch off as a user does: the view's context menu, its
// only item, then the switch in the settings window. True when the
// settings window showed up.
bool pause(ScreenWatch& screen, const Child& viewer)
{
    const auto main = screen.windowOf(viewer.pid());
    if (!main)
        return false;
    const auto [x, y] = screen.origin(*main);
    const int px = x + kMargin + kStartSize.width / 2;
    const int py = y + kMargin + kStartSize.height / 2;
    screen.click(px, py, 3);
    sleepFor(0.5);
    screen.click(px + 30, py + 12, 1);
    std::optional<Window> settings;
    for (int i = 0; i < 50 && !settings; ++i) {
        sleepFor(0.1);
        settings = screen.windowOf(viewer.pid(), kSettingsWindow);
    }
    if (!settings)
        return false;
    const auto [sx, sy] = screen.origin(*settings);
    // The switch "Play": at (18, 26) in the window, 41 x 17.
    screen.click(sx + 26, sy + 34, 1);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> parts{"frames", "paused", "first"};
    std::vector<std::string> wanted(argv + std::min(argc, 4), argv + argc);
    const bool known = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
        return std::find(parts.begin(), parts.end(), w) != parts.end();
    });
    if (argc < 3 || !known) {
        std::fprintf(stderr, "usage: frame-bench VIEWER FLOOR [ROUNDS [frames] [paused] [first]]\n");
        return 2;
    }
    if (wanted.empty())
        wanted = parts;
    const auto runs = [&](const char* part) { return std::find(wanted.begin(), wanted.end(), part) != wanted.end(); };
    const Programs p{argv[1], argv[2]};
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    ScreenWatch screen;

    std::printf("Frame benchmark: %d alternating rounds per figure, medians (each round's value in brackets).\n",
                rounds);
    std::fflush(stdout);

    // Frame rates: floor and viewer alternate, at each size.
    for (const Size view : {kStartSize, kLargeSize}) {
        if (!runs("frames"))
            break;
        std::vector<double> floor;
        std::vector<double> viewer;
        std::vector<double> floorCpu;
        std::vector<double> viewerCpu;
        for (int r = 0; r < rounds; ++r) {
            {
                screen.drain(); // nothing of the previous program counts
                Child c({p.floor, std::to_string(view.width), std::to_string(view.height)});
                const FrameFigures f = framesPerSecond(screen, c, view);
                floor.push_back(f.perSecond);
                floorCpu.push_back(f.cpuPerFrame);
            }
            {
                screen.drain(); // nothing of the previous program counts
                Child c({p.viewer});
                const FrameFigures f = framesPerSecond(screen, c, view);
                viewer.push_back(f.perSecond);
                viewerCpu.push_back(f.cpuPerFrame);
            }
        }
        const double f = median(floor);
        const double v = median(viewer);
        std::printf("view %dx%d: floor %.0f fps [%s], viewer playing %.0f fps [%s], ratio %.2f\n", view.width,
                    view.height, f, list(floor, "%.0f").c_str(), v, list(viewer, "%.0f").c_str(),
                    f > 0.0 ? v / f : 0.0);
        std::printf("  CPU per frame: floor %.2f ms [%s], viewer %.2f ms [%s]\n", median(floorCpu),
                    list(floorCpu, "%.2f").c_str(), median(viewerCpu), list(viewerCpu, "%.2f").c_str());
        std::fflush(stdout);
    }

    // The paused viewer: CPU over ten seconds once the play switch is off.
    if (runs("paused")) {
        std::vector<double> cpu;
        std::vector<double> drawn;
        const int pausedRounds = std::max(1, (rounds + 1) / 2);
        for (int r = 0; r < pausedRounds; ++r) {
            screen.drain(); // nothing of the previous program counts
            Child c({p.viewer});
            if (firstFrame(screen, c, kStartSize) < 0.0 || !pause(screen, c)) {
                std::printf("paused viewer: could not pause it (round %d)\n", r + 1);
                continue;
            }
            sleepFor(1.0);
            const double before = c.cpuSeconds();
            const auto start = Clock::now();
            const auto until = start + seconds(kPausedSpan);
            drawn.push_back(double(screen.frames(viewArea(kStartSize) * 9 / 10, start, until).size()));
            cpu.push_back(100.0 * (c.cpuSeconds() - before) / secondsSince(start));
        }
        std::printf("paused viewer: %.2f %% of a core over %.0f s [%s], frames presented meanwhile [%s]\n",
                    median(cpu), kPausedSpan, list(cpu, "%.2f").c_str(), list(drawn, "%.0f").c_str());
        std::fflush(stdout);
    }

    // Launch to first frame, and resident memory a second later.
    if (runs("first")) {
        std::vector<double> viewerFirst;
        std::vector<double> bareFirst;
        std::vector<double> viewerMiB;
        std::vector<double> bareMiB;
        const int firstRounds = rounds + 2;
        for (int r = 0; r < firstRounds; ++r) {
            for (bool isViewer : {true, false}) {
                screen.drain(); // nothing of the previous program counts
                Child c(isViewer ? std::vector<std::string>{p.viewer} : std::vector<std::string>{p.floor});
                const double first = firstFrame(screen, c, kStartSize);
                sleepFor(1.0);
                (isViewer ? viewerFirst : bareFirst).push_back(1000.0 * first);
                (isViewer ? viewerMiB : bareMiB).push_back(c.residentMiB());
            }
        }
        const double v = median(viewerFirst);
        const double b = median(bareFirst);
        std::printf("launch to first frame: viewer %.0f ms [%s], bare Qt OpenGL window %.0f ms [%s], ratio %.2f\n",
                    v, list(viewerFirst, "%.0f").c_str(), b, list(bareFirst, "%.0f").c_str(), b > 0.0 ? v / b : 0.0);
        std::printf("resident memory: viewer %.1f MiB [%s], bare Qt OpenGL window %.1f MiB [%s]\n",
                    median(viewerMiB), list(viewerMiB, "%.1f").c_str(), median(bareMiB),
                    list(bareMiB, "%.1f").c_str());
    }
    return 0;
}
