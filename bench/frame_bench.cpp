// The frame benchmark: runs the viewer and a clear-only Qt OpenGL window one
// after the other on the X display it is given, and watches them from
// outside as a user's screen would: every frame a program presents lands on
// the screen as damage of the window's area, which this process counts
// through the X DAMAGE extension. Input (pausing the model, dragging the
// camera, clicking a planet) goes through the XTEST extension, as if typed
// and clicked.
//
// frame-bench VIEWER FLOOR [ROUNDS [PART...]]
//   VIEWER  the solar-system program
//   FLOOR   the gl-floor program (clear-only widget, and the bare window)
//   ROUNDS  alternating rounds per figure, a positive whole number (5)
//   PART    frames, paused, first or moving (all four when none is named)
//
// It prints figures, medians of alternating rounds so that a noisy machine
// still gives a fair ratio; it judges nothing. A measurement that cannot be
// made (a program that does not start or present no frame, a click that
// does not take) ends it with one line on standard error and status 1; bad
// arguments end it the same way with status 2.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A measurement that could not be made; main reports it and exits 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& what)
{
    throw Failure(what);
}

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

std::string text(Size s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// A rectangle of the screen, in its pixels.
struct Rect {
    int x;
    int y;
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
    Child(std::string name, std::vector<std::string> args) : m_name(std::move(name)), m_args(std::move(args))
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
        if (spawned != 0)
            fail("cannot start the " + m_name + " " + m_args[0] + ": " + std::strerror(spawned));
    }
    ~Child()
    {
        if (m_exited)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    const std::string& name() const { return m_name; }
    pid_t pid() const { return m_pid; }
    Clock::time_point started() const { return m_started; }

    // True once the process has ended (it is then reaped).
    bool exited()
    {
        int status = 0;
        if (!m_exited && waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_exited = true;
        return m_exited;
    }

    // User plus system time of all its threads, seconds.
    double cpuSeconds() const
    {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t paren = text.rfind(')');
        if (paren == std::string::npos || paren + 2 > text.size())
            fail("cannot read the processor time of the " + m_name + " (has it ended?)");
        std::istringstream fields(text.substr(paren + 2));
        std::string field;
        double ticks = 0.0;
        int i = 3;
        for (; i <= 15 && fields >> field; ++i)
            if (i >= 14)
                ticks += std::stod(field);
        if (i <= 15)
            fail("cannot read the processor time of the " + m_name);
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
        fail("cannot read the resident memory of the " + m_name + " (has it ended?)");
    }

private:
    std::string m_name;
    std::vector<std::string> m_args;
    pid_t m_pid = -1;
    Clock::time_point m_started;
    bool m_exited = false;
};

constexpr double kTick = 0.002; // seconds between two steps of input given while frames are counted

// The screen, seen and driven from outside the programs.
class ScreenWatch {
public:
    ScreenWatch()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            fail("no X display (run it through scripts/bench.sh frames)");
        m_root = DefaultRootWindow(m_display);
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &error) ||
            !XTestQueryExtension(m_display, &error, &error, &major, &minor)) {
            XCloseDisplay(m_display);
            fail("the X server lacks DAMAGE or XTEST");
        }
        // Damage of the root window includes every window drawn on the screen.
        m_damage = XDamageCreate(m_display, m_root, XDamageReportRawRectangles);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        m_nameAtom = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8Atom = XInternAtom(m_display, "UTF8_STRING", False);
    }
    ~ScreenWatch() { XCloseDisplay(m_display); }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Frames of at least minArea pixels presented until `until`; their
    // times in seconds after `since`. Stops at the first one when `first`.
    // `input`, when given, is called every kTick seconds meanwhile.
    std::vector<double> frames(long minArea, Clock::time_point since, Clock::time_point until, bool first = false,
                               const std::function<void()>& input = {})
    {
        std::vector<double> times;
        const int fd = ConnectionNumber(m_display);
        auto nextInput = Clock::now();
        while (Clock::now() < until) {
            if (input && Clock::now() >= nextInput) {
                input();
                nextInput += seconds(kTick);
            }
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
            const auto wake = input ? std::min(until, nextInput) : until;
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(wake - Clock::now());
            if (left.count() <= 0)
                continue;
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

    void move(Window w, int x, int y)
    {
        XMoveWindow(m_display, w, x, y);
        XFlush(m_display);
    }

    // Screen position of a window's top left corner.
    std::pair<int, int> origin(Window w)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, w, m_root, 0, 0, &x, &y, &child);
        return {x, y};
    }

    Size screenSize() const
    {
        return {DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
    }

    // The window's title as the window system shows it (UTF-8).
    std::string title(Window w)
    {
        std::string s = property(w, m_nameAtom, m_utf8Atom);
        return s.empty() ? property(w, XA_WM_NAME, XA_STRING) : s;
    }

    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XFlush(m_display);
    }

    void button(unsigned button, bool down)
    {
        XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
        XFlush(m_display);
    }

    void click(int x, int y, unsigned b)
    {
        moveTo(x, y);
        button(b, true);
        button(b, false);
    }

    // The pixels of a rectangle of the screen, 0xRRGGBB, row by row.
    std::vector<std::uint32_t> pixels(Rect r)
    {
        XImage* image = XGetImage(m_display, m_root, r.x, r.y, unsigned(r.width), unsigned(r.height), AllPlanes,
                                  ZPixmap);
        if (!image)
            fail("cannot read the screen's pixels");
        std::vector<std::uint32_t> out;
        out.reserve(std::size_t(r.width) * std::size_t(r.height));
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                out.push_back(std::uint32_t(XGetPixel(image, x, y) & 0xffffff));
        XDestroyImage(image);
        return out;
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

    std::string property(Window w, Atom name, Atom type)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string s;
        if (XGetWindowProperty(m_display, w, name, 0, 1024, False, type, &actual, &format, &items, &after, &data) ==
                Success &&
            data) {
            if (actual == type && format == 8)
                s.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
        return s;
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    Damage m_damage = 0;
    int m_damageEvent = 0;
    Atom m_pidAtom = 0;
    Atom m_nameAtom = 0;
    Atom m_utf8Atom = 0;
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

// Waits for the first frame of `child`; seconds after its launch.
double firstFrame(ScreenWatch& screen, Child& child, Size view)
{
    const auto deadline = child.started() + seconds(kStartTimeout);
    while (Clock::now() < deadline) {
        const auto slice = std::min(deadline, Clock::now() + seconds(0.25));
        const auto times = screen.frames(viewArea(view) * 9 / 10, child.started(), slice, true);
        if (!times.empty())
            return times.front();
        if (child.exited())
            fail("the " + child.name() + " ended before it presented its first frame");
    }
    fail("the " + child.name() + " presented no first frame within " + std::to_string(int(kStartTimeout)) + " s");
}

// The child's main window, placed at the screen's corner (so that all of it
// is on the screen) and sized as a user would drag it; returns the view's
// area on the screen.
Rect placeView(ScreenWatch& screen, const Child& child, Size view)
{
    const auto w = screen.windowOf(child.pid());
    if (!w)
        fail("the " + child.name() + "'s window is not on the screen");
    screen.moveResize(*w, 0, 0, {view.width + 2 * kMargin, view.height + 2 * kMargin});
    return {kMargin, kMargin, view.width, view.height};
}

struct FrameFigures {
    double perSecond = 0.0;   // presented frames per second
    double cpuPerFrame = 0.0; // CPU time of all the program's threads per presented frame, ms
};

// Frames of `child` whose view has `view`'s size, after a warm-up, with
// `input` given meanwhile. The CPU time per frame tells what a frame costs
// the program itself, whatever else the machine is doing meanwhile.
FrameFigures countFrames(ScreenWatch& screen, Child& child, Size view, const std::function<void()>& input = {})
{
    const auto now = Clock::now();
    screen.frames(1L << 40, now, now + seconds(kWarmUp), false, input);
    const double cpuBefore = child.cpuSeconds();
    const auto start = Clock::now();
    const auto times = screen.frames(viewArea(view) * 9 / 10, start, start + seconds(kCount), false, input);
    const double cpu = child.cpuSeconds() - cpuBefore;
    const double elapsed = secondsSince(start);
    if (times.empty())
        fail("the " + child.name() + " presented no frame of " + text(view) + " in " +
             std::to_string(int(kCount)) + " s");
    const double frames = double(times.size());
    return {frames / elapsed, 1000.0 * cpu / frames};
}

// The frame rate of a freshly started program at the given view size.
FrameFigures framesPerSecond(ScreenWatch& screen, Child& child, Size view)
{
    firstFrame(screen, child, kStartSize);
    placeView(screen, child, view);
    return countFrames(screen, child, view);
}

// The switch "Play": at (18, 26) in the settings window, 41 x 17.
void clickPlay(ScreenWatch& screen, Window settings)
{
    const auto [sx, sy] = screen.origin(settings);
    screen.click(sx + 26, sy + 34, 1);
}

// Turns the play switch off as a user does: the view's context menu, its
// only item, then the switch in the settings window. Returns the settings
// window.
Window pause(ScreenWatch& screen, const Child& viewer)
{
    const auto main = screen.windowOf(viewer.pid());
    if (!main)
        fail("the viewer's window is not on the screen");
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
        fail("the viewer's settings window did not open from its context menu");
    clickPlay(screen, *settings);
    return *settings;
}

void runFrames(ScreenWatch& screen, const Programs& p, int rounds)
{
    // Frame rates: floor and viewer alternate, at each size.
    for (const Size view : {kStartSize, kLargeSize}) {
        std::vector<double> floor;
        std::vector<double> viewer;
        std::vector<double> floorCpu;
        std::vector<double> viewerCpu;
        for (int r = 0; r < rounds; ++r) {
            {
                screen.drain(); // nothing of the previous program counts
                Child c("floor", {p.floor, std::to_string(view.width), std::to_string(view.height)});
                const FrameFigures f = framesPerSecond(screen, c, view);
                floor.push_back(f.perSecond);
                floorCpu.push_back(f.cpuPerFrame);
            }
            {
                screen.drain();
                Child c("viewer", {p.viewer});
                const FrameFigures f = framesPerSecond(screen, c, view);
                viewer.push_back(f.perSecond);
                viewerCpu.push_back(f.cpuPerFrame);
            }
        }
        const double f = median(floor);
        const double v = median(viewer);
        std::printf("view %s: floor %.0f fps [%s], viewer playing %.0f fps [%s], ratio %.2f\n", text(view).c_str(),
                    f, list(floor, "%.0f").c_str(), v, list(viewer, "%.0f").c_str(), v / f);
        std::printf("  CPU per frame: floor %.2f ms [%s], viewer %.2f ms [%s]\n", median(floorCpu),
                    list(floorCpu, "%.2f").c_str(), median(viewerCpu), list(viewerCpu, "%.2f").c_str());
        std::fflush(stdout);
    }
}

// The paused viewer: CPU over ten seconds once the play switch is off.
void runPaused(ScreenWatch& screen, const Programs& p, int rounds)
{
    std::vector<double> cpu;
    std::vector<double> drawn;
    const int pausedRounds = (rounds + 1) / 2;
    for (int r = 0; r < pausedRounds; ++r) {
        screen.drain(); // nothing of the previous program counts
        Child c("viewer", {p.viewer});
        firstFrame(screen, c, kStartSize);
        pause(screen, c);
        sleepFor(1.0);
        const double before = c.cpuSeconds();
        const auto start = Clock::now();
        const auto until = start + seconds(kPausedSpan);
        drawn.push_back(double(screen.frames(viewArea(kStartSize) * 9 / 10, start, until).size()));
        cpu.push_back(100.0 * (c.cpuSeconds() - before) / secondsSince(start));
    }
    std::printf("paused viewer: %.2f %% of a core over %.0f s [%s], frames presented meanwhile [%s]\n", median(cpu),
                kPausedSpan, list(cpu, "%.2f").c_str(), list(drawn, "%.0f").c_str());
    std::fflush(stdout);
}

// Launch to first frame, and resident memory a second later.
void runFirst(ScreenWatch& screen, const Programs& p, int rounds)
{
    std::vector<double> viewerFirst;
    std::vector<double> bareFirst;
    std::vector<double> viewerMiB;
    std::vector<double> bareMiB;
    const int firstRounds = rounds + 2;
    for (int r = 0; r < firstRounds; ++r) {
        for (bool isViewer : {true, false}) {
            screen.drain(); // nothing of the previous program counts
            Child c(isViewer ? "viewer" : "bare Qt OpenGL window", {isViewer ? p.viewer : p.floor});
            const double first = firstFrame(screen, c, kStartSize);
            sleepFor(1.0);
            (isViewer ? viewerFirst : bareFirst).push_back(1000.0 * first);
            (isViewer ? viewerMiB : bareMiB).push_back(c.residentMiB());
        }
    }
    const double v = median(viewerFirst);
    const double b = median(bareFirst);
    std::printf("launch to first frame: viewer %.0f ms [%s], bare Qt OpenGL window %.0f ms [%s], ratio %.2f\n", v,
                list(viewerFirst, "%.0f").c_str(), b, list(bareFirst, "%.0f").c_str(), v / b);
    std::printf("resident memory: viewer %.1f MiB [%s], bare Qt OpenGL window %.1f MiB [%s]\n", median(viewerMiB),
                list(viewerMiB, "%.1f").c_str(), median(bareMiB), list(bareMiB, "%.1f").c_str());
    std::fflush(stdout);
}

// A left-button drag across the upper half of a view, to and fro, a few
// pixels per step: in the viewer every step turns the camera around its
// target (the press selects what lies under it, which keeps the camera where
// it is). The button is let go when the drag ends.
class Drag {
public:
    Drag(ScreenWatch& screen, Rect view) :
        m_screen(screen), m_left(view.x + view.width / 4), m_right(view.x + 3 * view.width / 4),
        m_x(m_left), m_y(view.y + view.height / 4)
    {
        m_screen.moveTo(m_x, m_y);
        m_screen.button(1, true);
    }
    ~Drag() { m_screen.button(1, false); }
    Drag(const Drag&) = delete;
    Drag& operator=(const Drag&) = delete;

    void step()
    {
        if (m_x + m_dx > m_right || m_x + m_dx < m_left)
            m_dx = -m_dx;
        m_x += m_dx;
        m_screen.moveTo(m_x, m_y);
    }

private:
    ScreenWatch& m_screen;
    int m_left;
    int m_right;
    int m_x;
    int m_y;
    int m_dx = 4; // pixels per step: each turns the camera (a 1-pixel move rounds to no turn)
};

// Fails unless the camera turns while `input` goes on: a turning camera
// moves the grid that fills the view, so that 7 to 12 % of its pixels change
// within a tenth of a second, where the moving planets alone change under 2 %.
void expectTurning(ScreenWatch& screen, const Child& child, Rect view, const std::function<void()>& input,
                   const char* how)
{
    const auto before = screen.pixels(view);
    const auto now = Clock::now();
    screen.frames(1L << 40, now, now + seconds(0.1), false, input);
    const auto after = screen.pixels(view);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i];
    const double share = double(changed) / double(before.size());
    if (share < 0.04) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.1f", share * 100.0);
        fail("the " + child.name() + "'s camera did not turn " + how + " (" + percent +
             " % of the view changed in 0.1 s)");
    }
}

// Where the Earth is drawn in a view: the pixel with the most pixels of
// its colour around it. Lit by the yellow light at the Sun, its blue
// emission gives it a blue channel of about 186 over red and green of 119
// and more; no other body, line or axis has that mix (the orbits other than
// its own are white, its own and the axes pure colours, the grid grey, the
// other bodies hardly blue), though a few pixels where lines cross may.
std::optional<std::pair<int, int>> earthIn(ScreenWatch& screen, Rect view)
{
    const auto p = screen.pixels(view);
    const auto isEarth = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= view.width || y >= view.height)
            return false;
        const std::uint32_t c = p[std::size_t(y) * std::size_t(view.width) + std::size_t(x)];
        const int r = int(c >> 16 & 0xff);
        const int g = int(c >> 8 & 0xff);
        const int b = int(c & 0xff);
        return b >= 150 && b <= 220 && r >= 100 && g >= 100 && !(r == g && g == b);
    };
    std::optional<std::pair<int, int>> best;
    int bestScore = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            if (!isEarth(x, y))
                continue;
            int score = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    score += isEarth(x + dx, y + dy);
            if (score > bestScore) {
                bestScore = score;
                best = std::pair{view.x + x, view.y + y};
            }
        }
    return best;
}

// Makes the playing viewer's camera follow the Earth as a user does: pauses
// it, clicks the Earth, checks the title names it, and plays again. The
// settings window is moved below the view first, so that it hides nothing
// of it. Returns the view's area on the screen.
Rect followEarth(ScreenWatch& screen, Child& viewer, Size view)
{
    const Window settings = pause(screen, viewer);
    const Size screenSize = screen.screenSize();
    screen.move(settings, screenSize.width - kSettingsWindow.width, screenSize.height - kSettingsWindow.height);
    screen.drain();
    const Rect area = placeView(screen, viewer, view);
    // The paused viewer draws once more, at the new size.
    const auto now = Clock::now();
    if (screen.frames(viewArea(view) * 9 / 10, now, now + seconds(kStartTimeout), true).empty())
        fail("the paused viewer presented no frame of " + text(view) + " after it was resized");
    sleepFor(0.2);
    const auto main = screen.windowOf(viewer.pid());
    if (!main)
        fail("the viewer's window is not on the screen");
    const std::string wanted = "Солнечная система :: Земля";
    std::string title;
    std::pair<int, int> at;
    // A click that misses (the Earth is a few pixels wide) is tried again.
    for (int attempt = 0; attempt < 3 && title != wanted; ++attempt) {
        const auto earth = earthIn(screen, area);
        if (!earth)
            fail("the Earth is not to be seen in the paused viewer's view");
        at = *earth;
        screen.click(at.first, at.second, 1);
        for (int i = 0; i < 10 && title != wanted; ++i) {
            sleepFor(0.1);
            title = screen.title(*main);
        }
    }
    if (title != wanted)
        fail("a click on the Earth at (" + std::to_string(at.first) + ", " + std::to_string(at.second) +
             ") did not select it: the viewer's title is \"" + title + "\"");
    clickPlay(screen, settings);
    return area;
}

// The camera moving every frame: during a left-button drag, and following a
// selected planet while playing. The floor gets the same drag (which it
// ignores), so that both pay for the input.
void runMoving(ScreenWatch& screen, const Programs& p, int rounds)
{
    for (const Size view : {kStartSize, kLargeSize}) {
        std::vector<double> floorDrag;
        std::vector<double> viewerDrag;
        std::vector<double> floorPlain;
        std::vector<double> viewerFollow;
        std::vector<double> dragFps;
        std::vector<double> followFps;
        for (int r = 0; r < rounds; ++r) {
            const std::vector<std::string> floorArgs{p.floor, std::to_string(view.width),
                                                     std::to_string(view.height)};
            {
                screen.drain(); // nothing of the previous program counts
                Child c("floor", floorArgs);
                firstFrame(screen, c, kStartSize);
                const Rect area = placeView(screen, c, view);
                Drag drag(screen, area);
                floorDrag.push_back(countFrames(screen, c, view, [&] { drag.step(); }).cpuPerFrame);
            }
            {
                screen.drain();
                Child c("viewer", {p.viewer});
                firstFrame(screen, c, kStartSize);
                const Rect area = placeView(screen, c, view);
                Drag drag(screen, area);
                const auto step = [&] { drag.step(); };
                const FrameFigures f = countFrames(screen, c, view, step);
                expectTurning(screen, c, area, step, "during a drag");
                viewerDrag.push_back(f.cpuPerFrame);
                dragFps.push_back(f.perSecond);
            }
            {
                screen.drain();
                Child c("floor", floorArgs);
                floorPlain.push_back(framesPerSecond(screen, c, view).cpuPerFrame);
            }
            {
                screen.drain();
                Child c("viewer", {p.viewer});
                firstFrame(screen, c, kStartSize);
                const Rect area = followEarth(screen, c, view);
                const FrameFigures f = countFrames(screen, c, view);
                expectTurning(screen, c, area, {}, "while following the Earth");
                viewerFollow.push_back(f.cpuPerFrame);
                followFps.push_back(f.perSecond);
            }
        }
        std::vector<double> dragRatio;
        std::vector<double> followRatio;
        for (int r = 0; r < rounds; ++r) {
            dragRatio.push_back(viewerDrag[std::size_t(r)] / floorDrag[std::size_t(r)]);
            followRatio.push_back(viewerFollow[std::size_t(r)] / floorPlain[std::size_t(r)]);
        }
        std::printf("camera moving, view %s, CPU per frame:\n", text(view).c_str());
        std::printf("  dragged: floor %.2f ms [%s], viewer %.2f ms [%s] at %.0f fps, ratio %.2f [%s]\n",
                    median(floorDrag), list(floorDrag, "%.2f").c_str(), median(viewerDrag),
                    list(viewerDrag, "%.2f").c_str(), median(dragFps), median(dragRatio),
                    list(dragRatio, "%.2f").c_str());
        std::printf("  following the Earth: floor %.2f ms [%s], viewer %.2f ms [%s] at %.0f fps, ratio %.2f [%s]\n",
                    median(floorPlain), list(floorPlain, "%.2f").c_str(), median(viewerFollow),
                    list(viewerFollow, "%.2f").c_str(), median(followFps), median(followRatio),
                    list(followRatio, "%.2f").c_str());
        std::fflush(stdout);
    }
}

struct Part {
    const char* name;
    void (*run)(ScreenWatch&, const Programs&, int);
};

constexpr Part kParts[] = {
    {"frames", runFrames},
    {"paused", runPaused},
    {"first", runFirst},
    {"moving", runMoving},
};

constexpr const char* kUsage = "usage: frame-bench VIEWER FLOOR [ROUNDS [frames|paused|first|moving]...]";

[[noreturn]] void badArguments(const std::string& what)
{
    std::fprintf(stderr, "frame-bench: %s (%s)\n", what.c_str(), kUsage);
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        badArguments("the viewer and the floor program are needed");
    const Programs p{argv[1], argv[2]};
    for (const std::string& program : {p.viewer, p.floor})
        if (access(program.c_str(), X_OK) != 0)
            badArguments("cannot run " + program + ": " + std::strerror(errno));
    int rounds = 5;
    if (argc > 3) {
        const std::string_view s = argv[3];
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), rounds);
        if (error != std::errc() || end != s.data() + s.size() || rounds < 1)
            badArguments("the round count must be a positive whole number, not \"" + std::string(s) + "\"");
    }
    std::vector<const Part*> wanted;
    for (int i = 4; i < argc; ++i) {
        const auto part = std::find_if(std::begin(kParts), std::end(kParts),
                                       [&](const Part& k) { return std::strcmp(k.name, argv[i]) == 0; });
        if (part == std::end(kParts))
            badArguments("no part is called \"" + std::string(argv[i]) + "\"");
        wanted.push_back(part);
    }
    if (wanted.empty())
        for (const Part& part : kParts)
            wanted.push_back(&part);

    try {
        ScreenWatch screen;
        std::printf("Frame benchmark: %d alternating rounds per figure, medians (each round's value in brackets).\n",
                    rounds);
        std::fflush(stdout);
        for (const Part* part : wanted)
            part->run(screen, p, rounds);
    } catch (const Failure& f) {
        std::fflush(stdout);
        std::fprintf(stderr, "frame-bench: %s\n", f.what());
        return 1;
    }
    return 0;
}
