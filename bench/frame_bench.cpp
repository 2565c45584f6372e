// The frame benchmark: runs the viewer and two clear-only Qt OpenGL floors
// one after the other on the X display it is given, and watches them from
// outside as a user's screen would: every frame a program presents lands on
// the screen as damage of the window's area, which this process counts
// through the X DAMAGE extension. Input (Space to pause and play the model,
// dragging the camera, clicking a planet) goes through the XTEST extension,
// as if typed and clicked.
//
// The floors are gl-floor's two modes: a clear-only Qt OpenGL widget laid
// out like the viewer's view (what any widget-based view pays for Qt's
// composition) and a bare clear-only Qt OpenGL window of the view's size
// (the least a frame costs through Qt at all).
//
// frame-bench VIEWER FLOOR [ROUNDS [PART...]]
//   VIEWER  the solar-system program
//   FLOOR   the gl-floor program
//   ROUNDS  alternating rounds per figure, a positive whole number (5)
//   PART    frames, paused, first, moving or features (all five when none is
//           named)
//
// It prints figures, medians of alternating rounds so that a noisy machine
// still gives a fair ratio; it judges nothing. A measurement that cannot be
// made (a program that does not start or present no frame, a key or a
// click that does not take however often it is tried) ends it with one line
// on standard error and status 1; bad arguments end it the same way with
// status 2. Input is tried again, and waited for by what the screen shows
// rather than for a fixed time, so that a busy machine only makes it slower.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// The viewer's view, and the widget floor's, sits inside 7-pixel margins of
// its window; the bare window floor is all view.
constexpr int kMargin = 7;
constexpr Size kStartSize{637, 583};
constexpr Size kLargeSize{1280, 1000};

// One program under test, started with posix_spawn; its view lies `margin`
// pixels inside its main window.
class Child {
public:
    Child(std::string name, std::vector<std::string> args, int margin) :
        m_name(std::move(name)), m_args(std::move(args)), m_margin(margin)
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
    int margin() const { return m_margin; }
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
    int m_margin;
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
        // A window of a program that has just ended may be gone before it is
        // asked about; the request then fails, which the answer shows.
        // Xlib's default would end this process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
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

    // Gives a top-level window the keyboard, as a window manager does when
    // the user brings it to the front. True once the server says it has it.
    bool focus(Window w)
    {
        XSetInputFocus(m_display, w, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focused, &revert);
        return focused == w;
    }

    // Presses and lets go of a key.
    void key(KeySym symbol, bool control = false)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        const KeyCode ctrl = XKeysymToKeycode(m_display, XK_Control_L);
        if (control)
            XTestFakeKeyEvent(m_display, ctrl, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (control)
            XTestFakeKeyEvent(m_display, ctrl, False, CurrentTime);
        XFlush(m_display);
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

// What is measured: the two floors and the viewer, in this order in every
// round.
enum class Kind { WidgetFloor, WindowFloor, Viewer };
constexpr Kind kKinds[] = {Kind::WidgetFloor, Kind::WindowFloor, Kind::Viewer};

// One figure of each kind per round, indexed by Kind.
using PerKind = std::array<std::vector<double>, 3>;

std::vector<double>& of(PerKind& figures, Kind kind)
{
    return figures[std::size_t(kind)];
}

// Starts a program; a floor is drawn at `view`'s size, the viewer starts at
// its own.
Child launch(const Programs& p, Kind kind, Size view)
{
    const std::string w = std::to_string(view.width);
    const std::string h = std::to_string(view.height);
    switch (kind) {
    case Kind::WidgetFloor: return Child("widget floor", {p.floor, w, h}, kMargin);
    case Kind::WindowFloor: return Child("window floor", {p.floor, "--window", w, h}, 0);
    case Kind::Viewer: break;
    }
    return Child("viewer", {p.viewer}, kMargin);
}

// "widget floor 9.26 ms [8.69 9.31], window floor ..., viewer ...": the
// medians of the rounds with each round's figure.
std::string figures(const PerKind& f, const char* unit, const char* format, const char* viewerName = "viewer")
{
    const char* names[] = {"widget floor", "window floor", viewerName};
    std::string s;
    char buf[64];
    for (std::size_t k = 0; k < f.size(); ++k) {
        std::snprintf(buf, sizeof buf, format, median(f[k]));
        s += std::string(k ? ", " : "") + names[k] + " " + buf + " " + unit + " [" + list(f[k], format) + "]";
    }
    return s;
}

// "viewer / widget floor 1.34 [1.34 1.09], viewer / window floor ...": the
// median of the rounds' ratios, each taken from programs run side by side.
std::string ratios(const PerKind& f)
{
    std::string s;
    char buf[32];
    for (Kind floor : {Kind::WidgetFloor, Kind::WindowFloor}) {
        const auto& v = f[std::size_t(Kind::Viewer)];
        const auto& d = f[std::size_t(floor)];
        std::vector<double> r;
        for (std::size_t i = 0; i < v.size() && i < d.size(); ++i)
            r.push_back(v[i] / d[i]);
        std::snprintf(buf, sizeof buf, "%.2f", median(r));
        s += std::string(floor == Kind::WidgetFloor ? "viewer / widget floor " : ", viewer / window floor ") + buf +
             " [" + list(r, "%.2f") + "]";
    }
    return s;
}

constexpr double kStartTimeout = 30.0; // seconds a program may take to show itself
constexpr double kWarmUp = 1.0;        // seconds of frames before counting
constexpr double kCount = 3.0;         // seconds of frames counted
constexpr double kPausedSpan = 10.0;   // seconds of CPU time watched while paused
constexpr double kSettle = 5.0;        // seconds the viewer may take to answer a key or a click
constexpr double kQuiet = 0.8;         // seconds without a frame that tell a paused viewer (a playing one
                                       // presents a frame every 0.1 s even on a busy machine)
constexpr int kAttempts = 3;           // tries of a key or a click that did not take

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

Window mainWindow(ScreenWatch& screen, const Child& child)
{
    const auto w = screen.windowOf(child.pid());
    if (!w)
        fail("the " + child.name() + "'s window is not on the screen");
    return *w;
}

// The child's main window, placed at the screen's corner (so that all of it
// is on the screen) and sized as a user would drag it; returns the view's
// area on the screen.
Rect placeView(ScreenWatch& screen, const Child& child, Size view)
{
    const int m = child.margin();
    screen.moveResize(mainWindow(screen, child), 0, 0, {view.width + 2 * m, view.height + 2 * m});
    return {m, m, view.width, view.height};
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

// True once the viewer presents no frame of `view`'s size for kQuiet
// seconds, false when it still does after kSettle seconds.
bool waitPaused(ScreenWatch& screen, Size view)
{
    const auto deadline = Clock::now() + seconds(kSettle);
    while (Clock::now() < deadline) {
        const auto now = Clock::now();
        if (screen.frames(viewArea(view) * 9 / 10, now, now + seconds(kQuiet), true).empty())
            return true;
    }
    return false;
}

// True once the viewer presents frames of `view`'s size in a steady run,
// five with no pause of kQuiet seconds between them (a paused viewer draws
// once or twice after a click or a resize), false when it has not within
// kSettle seconds.
bool waitPlaying(ScreenWatch& screen, Size view)
{
    const auto start = Clock::now();
    const auto deadline = start + seconds(kSettle);
    double last = -kQuiet;
    int run = 0;
    while (Clock::now() < deadline) {
        const auto times = screen.frames(viewArea(view) * 9 / 10, start, deadline, true);
        if (times.empty())
            return false;
        run = times.front() - last < kQuiet ? run + 1 : 1;
        last = times.front();
        if (run >= 5)
            return true;
    }
    return false;
}

// Presses a key in the viewer's main window as a user does who has it in
// front: the window gets the keyboard first, as the window manager would
// give it (the virtual display has none, and a click on the view would
// select what lies under it). The keys act only while the window is active.
void pressKey(ScreenWatch& screen, const Child& viewer, KeySym key, bool control = false)
{
    const Window main = mainWindow(screen, viewer);
    bool focused = false;
    for (int i = 0; i < 50 && !(focused = screen.focus(main)); ++i)
        sleepFor(0.1);
    if (!focused)
        fail("the viewer's window did not take the keyboard");
    screen.key(key, control);
}

// Plays or pauses the viewer with Space, and waits until its frames show
// that the key took; a key that did not take (the window not yet active, a
// machine too busy to answer in time) is pressed again.
void setPlaying(ScreenWatch& screen, const Child& viewer, Size view, bool play)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        screen.drain();
        pressKey(screen, viewer, XK_space);
        if (play ? waitPlaying(screen, view) : waitPaused(screen, view))
            return;
    }
    fail(std::string("the viewer did not ") + (play ? "play again" : "pause") + " on Space, pressed " +
         std::to_string(kAttempts) + " times");
}

// The paused viewer's view once it stays the same for a fifth of a second,
// or nothing if it does not within kSettle seconds.
std::optional<std::vector<std::uint32_t>> stillView(ScreenWatch& screen, Rect view)
{
    const auto deadline = Clock::now() + seconds(kSettle);
    auto before = screen.pixels(view);
    while (Clock::now() < deadline) {
        sleepFor(0.2);
        auto after = screen.pixels(view);
        if (after == before)
            return after;
        before = std::move(after);
    }
    return std::nullopt;
}

void runFrames(ScreenWatch& screen, const Programs& p, int rounds)
{
    // Frame rates: the floors and the viewer alternate, at each size.
    for (const Size view : {kStartSize, kLargeSize}) {
        PerKind fps;
        PerKind cpu;
        for (int r = 0; r < rounds; ++r)
            for (const Kind kind : kKinds) {
                screen.drain(); // nothing of the previous program counts
                Child c = launch(p, kind, view);
                const FrameFigures f = framesPerSecond(screen, c, view);
                of(fps, kind).push_back(f.perSecond);
                of(cpu, kind).push_back(f.cpuPerFrame);
            }
        std::printf("view %s: %s\n", text(view).c_str(), figures(fps, "fps", "%.0f", "viewer playing").c_str());
        std::printf("  CPU per frame: %s\n", figures(cpu, "ms", "%.2f").c_str());
        std::printf("    %s\n", ratios(cpu).c_str());
        std::fflush(stdout);
    }
}

// The paused viewer: CPU over ten seconds once Space has paused it.
void runPaused(ScreenWatch& screen, const Programs& p, int rounds)
{
    std::vector<double> cpu;
    std::vector<double> drawn;
    const int pausedRounds = (rounds + 1) / 2;
    for (int r = 0; r < pausedRounds; ++r) {
        screen.drain(); // nothing of the previous program counts
        Child c = launch(p, Kind::Viewer, kStartSize);
        firstFrame(screen, c, kStartSize);
        setPlaying(screen, c, kStartSize, false);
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
    PerKind first;
    PerKind mib;
    const int firstRounds = rounds + 2;
    for (int r = 0; r < firstRounds; ++r)
        for (const Kind kind : kKinds) {
            screen.drain(); // nothing of the previous program counts
            Child c = launch(p, kind, kStartSize);
            const double ms = 1000.0 * firstFrame(screen, c, kStartSize);
            sleepFor(1.0);
            of(first, kind).push_back(ms);
            of(mib, kind).push_back(c.residentMiB());
        }
    const double v = median(of(first, Kind::Viewer));
    std::printf("launch to first frame: %s\n", figures(first, "ms", "%.0f").c_str());
    std::printf("    viewer / widget floor %.2f, viewer / window floor %.2f\n", v / median(of(first, Kind::WidgetFloor)),
                v / median(of(first, Kind::WindowFloor)));
    std::printf("resident memory: %s\n", figures(mib, "MiB", "%.1f").c_str());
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

// Where the Earth is drawn in a view's pixels: the pixel with the most
// pixels of its colour around it, when that is most of a 3 x 3 patch at
// least (its disc is some 8 pixels wide at the start-up size). Lit by the
// yellow light at the Sun, its blue emission gives it a blue channel of
// about 185 over red and green of 119 and more; no other body, line or axis
// has that mix (the orbits other than its own are white, its own and the
// axes pure colours, the grid grey, the other bodies hardly blue), though a
// few pixels where lines cross may.
std::optional<std::pair<int, int>> earthIn(const std::vector<std::uint32_t>& p, Rect view)
{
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
    int bestScore = 6;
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

// Makes the playing viewer's camera follow the Earth as a user does: sizes
// the view, pauses the model with Space, clicks the Earth, checks the title
// names it, and plays again with Space. Returns the view's area on the
// screen.
Rect followEarth(ScreenWatch& screen, Child& viewer, Size view)
{
    const Rect area = placeView(screen, viewer, view);
    // The playing viewer's frames at the new size, before it is paused.
    if (!waitPlaying(screen, view))
        fail("the viewer presented no steady frames of " + text(view) + " after it was resized");
    setPlaying(screen, viewer, view, false);
    const Window main = mainWindow(screen, viewer);
    const std::string wanted = "Солнечная система :: Земля";
    std::string title;
    std::string missed;
    for (int attempt = 0; attempt < kAttempts && title != wanted; ++attempt) {
        if (attempt > 0) {
            // The last click looked at something else, or the Earth was
            // hidden: the start-up camera again (F7), and the model a little
            // further on.
            pressKey(screen, viewer, XK_F7);
            setPlaying(screen, viewer, view, true);
            sleepFor(0.3);
            setPlaying(screen, viewer, view, false);
        }
        const auto picture = stillView(screen, area);
        if (!picture) {
            missed = "its view did not keep still";
            continue;
        }
        const auto earth = earthIn(*picture, area);
        if (!earth) {
            missed = "the Earth was not to be seen";
            continue;
        }
        screen.click(earth->first, earth->second, 1);
        const auto deadline = Clock::now() + seconds(kSettle);
        while ((title = screen.title(main)) != wanted && Clock::now() < deadline)
            sleepFor(0.1);
        missed = "a click on the Earth at (" + std::to_string(earth->first) + ", " + std::to_string(earth->second) +
                 ") left the title \"" + title + "\"";
    }
    if (title != wanted)
        fail("the Earth could not be selected in the paused viewer in " + std::to_string(kAttempts) +
             " attempts; at the last " + missed);
    setPlaying(screen, viewer, view, true);
    return area;
}

// The camera moving every frame: during a left-button drag, and following a
// selected planet while playing. The floors get the same drag (which they
// ignore), so that all pay for the input; while the viewer follows the Earth
// they run without input.
void runMoving(ScreenWatch& screen, const Programs& p, int rounds)
{
    for (const Size view : {kStartSize, kLargeSize}) {
        PerKind dragged;
        PerKind following;
        std::vector<double> dragFps;
        std::vector<double> followFps;
        for (int r = 0; r < rounds; ++r) {
            for (const Kind kind : kKinds) {
                screen.drain(); // nothing of the previous program counts
                Child c = launch(p, kind, view);
                firstFrame(screen, c, kStartSize);
                const Rect area = placeView(screen, c, view);
                Drag drag(screen, area);
                const auto step = [&] { drag.step(); };
                const FrameFigures f = countFrames(screen, c, view, step);
                if (kind == Kind::Viewer) {
                    expectTurning(screen, c, area, step, "during a drag");
                    dragFps.push_back(f.perSecond);
                }
                of(dragged, kind).push_back(f.cpuPerFrame);
            }
            for (const Kind kind : kKinds) {
                screen.drain();
                Child c = launch(p, kind, view);
                if (kind != Kind::Viewer) {
                    of(following, kind).push_back(framesPerSecond(screen, c, view).cpuPerFrame);
                    continue;
                }
                firstFrame(screen, c, kStartSize);
                const Rect area = followEarth(screen, c, view);
                const FrameFigures f = countFrames(screen, c, view);
                expectTurning(screen, c, area, {}, "while following the Earth");
                of(following, kind).push_back(f.cpuPerFrame);
                followFps.push_back(f.perSecond);
            }
        }
        std::printf("camera moving, view %s, CPU per frame:\n", text(view).c_str());
        std::printf("  dragged: %s at %.0f fps\n", figures(dragged, "ms", "%.2f").c_str(), median(dragFps));
        std::printf("    %s\n", ratios(dragged).c_str());
        std::printf("  following the Earth: %s at %.0f fps\n", figures(following, "ms", "%.2f").c_str(),
                    median(followFps));
        std::printf("    %s\n", ratios(following).c_str());
        std::fflush(stdout);
    }
}

// What the names, the accurate positions, the Moon, the date on the view and
// the small bodies add to a playing frame: the viewer plays its start-up
// scene plain, with the names on (F4), with the accurate positions on (F8),
// with the Moon and its path shown (F9), with the date on the view (Ctrl+D)
// and with every loaded small body shown (F12), one after the other in each
// round. Each ratio is the median of the rounds' own, taken against the
// plain viewer of the same round.
void runFeatures(ScreenWatch& screen, const Programs& p, int rounds)
{
    struct Feature {
        const char* name;
        KeySym key; // pressed once the first frame is on the screen; 0: none
        bool control = false; // with Ctrl held
    };
    constexpr Feature kFeatures[] = {{"plain", 0},
                                     {"names (F4)", XK_F4},
                                     {"accurate positions (F8)", XK_F8},
                                     {"the Moon (F9)", XK_F9},
                                     {"the date on the view (Ctrl+D)", XK_d, true},
                                     {"small bodies (F12)", XK_F12}};
    constexpr std::size_t kN = std::size(kFeatures);
    for (const Size view : {kStartSize, kLargeSize}) {
        std::vector<double> cpu[kN];
        std::vector<double> ratio[kN];
        for (int r = 0; r < rounds; ++r) {
            for (std::size_t i = 0; i < kN; ++i) {
                screen.drain(); // nothing of the previous program counts
                Child c = launch(p, Kind::Viewer, view);
                firstFrame(screen, c, kStartSize);
                placeView(screen, c, view);
                if (kFeatures[i].key != 0)
                    pressKey(screen, c, kFeatures[i].key, kFeatures[i].control);
                cpu[i].push_back(countFrames(screen, c, view).cpuPerFrame);
            }
            for (std::size_t i = 1; i < kN; ++i)
                ratio[i].push_back(cpu[i].back() / cpu[0].back());
        }
        std::printf("playing with features, view %s, CPU per frame:\n", text(view).c_str());
        for (std::size_t i = 0; i < kN; ++i) {
            std::printf("  %s: %.2f ms [%s]", kFeatures[i].name, median(cpu[i]), list(cpu[i], "%.2f").c_str());
            if (i > 0)
                std::printf(", against plain %.3f [%s]", median(ratio[i]), list(ratio[i], "%.3f").c_str());
            std::printf("\n");
        }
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
    {"features", runFeatures},
};

constexpr const char* kUsage =
    "usage: frame-bench VIEWER FLOOR [ROUNDS [frames|paused|first|moving|features]...]";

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
