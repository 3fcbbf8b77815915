// Measures the game against the minimal SDL2 program in a running X server (DISPLAY): time
// from start to the first frame shown, CPU while waiting, key-to-visible-frame latency and
// peak resident memory. Prints one table with the targets; always exits 0 once it has
// measured, since this is a report and not a test.
//
//   probe --game COMMAND --minimal COMMAND [--launches N] [--runs N] [--keys N]
//         [--cpu-seconds S] [--pictures FOLDER]
//
// A COMMAND is a program's path, optionally followed by its arguments, split at blanks. The
// minimal program is also run with "--redraw" added, for its latency figure. Both run in the
// probe's working directory. With --pictures, the game's name screen and menu as the probe
// saw them are saved there (PPM), to show that the keys took it where they should.
//
// How: the first frame is the first look at the window (found by _NET_WM_PID; looked at
// again and again through MIT-SHM) that shows anything but black. A key's latency runs from
// the XTEST key press to the drawing, reported at once by DAMAGE, that puts up a picture the
// window did not show while it was quiet before the key. CPU is utime + stime from
// /proc/PID/stat; memory is VmHWM from /proc/PID/status, read just before the program ends.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void sleepMilliseconds(double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// ---- The X server -----------------------------------------------------------------------

Display* display = nullptr;
Atom netWmPid = None;
int damageEventBase = 0;
int xErrors = 0;

int countXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

void openDisplay() {
    display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        throw std::runtime_error("the X server lacks the XTEST extension");
    if (!XShmQueryExtension(display)) throw std::runtime_error("the X server lacks MIT-SHM");
    if (!XDamageQueryExtension(display, &damageEventBase, &error))
        throw std::runtime_error("the X server lacks the DAMAGE extension");
    XSetErrorHandler(countXError);
    netWmPid = XInternAtom(display, "_NET_WM_PID", False);
}

long windowPid(Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// The viewable top-level window of process `pid`, or None.
Window findWindow(pid_t pid) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (windowPid(children[i]) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// Reads a window's pixels through shared memory: one round trip per look.
class WindowPixels {
  public:
    explicit WindowPixels(Window window) : window_(window) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        image_ = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                                 &shm_, attributes.width, attributes.height);
        shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    ~WindowPixels() {
        XShmDetach(display, &shm_);
        XSync(display, False);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // Takes a fresh copy of the window's pixels; false when the window is gone.
    bool grab() {
        const int errorsBefore = xErrors;
        const bool ok = XShmGetImage(display, window_, image_, 0, 0, AllPlanes);
        return ok && xErrors == errorsBefore;
    }
    std::string_view bytes() const {
        return {image_->data, size_t(image_->bytes_per_line) * size_t(image_->height)};
    }
    size_t hash() const { return std::hash<std::string_view>()(bytes()); }
    // Writes the last copy as a binary PPM picture.
    void save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << image_->width << ' ' << image_->height << "\n255\n";
        for (int y = 0; y < image_->height; ++y) {
            for (int x = 0; x < image_->width; ++x) {
                const unsigned long pixel = XGetPixel(image_, x, y);
                const char rgb[3] = {char(pixel >> 16), char(pixel >> 8), char(pixel)};
                out.write(rgb, 3);
            }
        }
    }
    bool anyLit() const {
        const auto* words = reinterpret_cast<const std::uint32_t*>(image_->data);
        const size_t count = bytes().size() / 4;
        return std::any_of(words, words + count, [](std::uint32_t p) { return p & 0xFFFFFF; });
    }

  private:
    Window window_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
};

// Waits until the X server reports drawing into `damage` (every drawing request reports at
// once, so the moment is exact) or `deadline` passes. True when drawing was reported.
bool waitDamage(Damage damage, Clock::time_point deadline) {
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEventBase + XDamageNotify &&
                reinterpret_cast<XDamageNotifyEvent&>(event).damage == damage)
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, int(left.count()) + 1);
    }
}

// Throws away the drawing reports that have come so far.
void forgetDamage() {
    XSync(display, False);
    XEvent event;
    while (XCheckTypedEvent(display, damageEventBase + XDamageNotify, &event)) {
    }
}

void sendKey(KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// ---- The measured process ---------------------------------------------------------------

std::vector<pid_t> running;

// Ends a process this probe started and has not yet seen end.
void endProcess(pid_t pid) {
    if (std::find(running.begin(), running.end(), pid) == running.end()) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            running.erase(std::remove(running.begin(), running.end(), pid), running.end());
            return;
        }
        sleepMilliseconds(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    running.erase(std::remove(running.begin(), running.end(), pid), running.end());
}

void endAll() {
    while (!running.empty()) endProcess(running.back());
}

void endAllAndExit(int) {
    for (pid_t pid : running) kill(pid, SIGKILL);
    _exit(1);
}

pid_t launch(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) throw std::runtime_error("fork failed");
    running.push_back(pid);
    return pid;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// User plus system CPU time of the process so far, in clock ticks.
long cpuTicks(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields from the third on: state is field 3, utime 14 and stime 15.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14) utime = std::stol(field);
        if (n == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// The process's peak resident set (VmHWM) in kB.
double peakResidentKb(pid_t pid) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
    return 0;
}

// ---- One program under observation -------------------------------------------------------

struct Options {
    std::vector<std::string> game, minimal;
    int launches = 11;
    int runs = 3;
    int keys = 24;
    double cpuSeconds = 10;
    double quietMs = 300;
    std::string pictures;
};

class Session {
  public:
    explicit Session(const std::vector<std::string>& command)
        : start_(Clock::now()), pid_(launch(command)), name_(command.front()) {}
    ~Session() {
        if (damage_) XDamageDestroy(display, damage_);
        endProcess(pid_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Milliseconds from the start until the window shows anything but black.
    double waitFirstFrame() {
        Window window = None;
        while (millisecondsSince(start_) < 20000) {
            check();
            if (window == None && (window = findWindow(pid_)) != None)
                pixels_ = std::make_unique<WindowPixels>(window);
            if (pixels_ && pixels_->grab() && pixels_->anyLit()) {
                const double ms = millisecondsSince(start_);
                window_ = window;
                damage_ = XDamageCreate(display, window_, XDamageReportRawRectangles);
                return ms;
            }
        }
        throw std::runtime_error(name_ + " showed no picture within 20 s");
    }

    // Gives the window the keyboard, as a click on it would.
    void focus() {
        XWarpPointer(display, None, window_, 0, 0, 0, 0, 320, 240);
        XSetInputFocus(display, window_, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }

    // Watches until no picture unseen so far has come for `quietMs`; remembers the pictures
    // of that quiet time (a blinking cursor shows two) so that a change is told from them.
    void settle(double quietMs, double timeoutMs = 30000) {
        seen_.clear();
        const auto start = Clock::now();
        auto lastNew = start;
        while (millisecondsSince(lastNew) < quietMs) {
            if (millisecondsSince(start) > timeoutMs)
                throw std::runtime_error(name_ + " kept changing its picture");
            grab();
            if (seen_.insert(pixels_->hash()).second) lastNew = Clock::now();
            sleepMilliseconds(1);
        }
    }

    // Sends a key and returns the milliseconds until the window shows a picture that the last
    // settle() did not see: the moment of the drawing that put it there.
    double keyLatency(KeySym keysym) {
        forgetDamage();
        const auto sent = Clock::now();
        sendKey(keysym);
        while (waitDamage(damage_, sent + std::chrono::seconds(5))) {
            const double ms = millisecondsSince(sent);
            grab();
            if (!seen_.count(pixels_->hash())) return ms;
        }
        throw std::runtime_error(name_ + " did not answer a key within 5 s");
    }

    void press(KeySym keysym) { sendKey(keysym); }

    // Saves what the window shows now, when pictures are wanted.
    void savePicture(const std::string& folder, const std::string& name) {
        if (folder.empty()) return;
        grab();
        pixels_->save(folder + "/" + name + ".ppm");
    }

    // Percent of one core used over the next `seconds`, without looking at the window.
    double cpuPercent(double seconds) {
        const long before = cpuTicks(pid_);
        sleepMilliseconds(seconds * 1000);
        check();
        const long after = cpuTicks(pid_);
        return 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
    }

    double peakResidentMb() {
        check();
        return peakResidentKb(pid_) / 1024;
    }

  private:
    // Throws when the program has ended by itself.
    void check() {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return;
        running.erase(std::remove(running.begin(), running.end(), pid_), running.end());
        throw std::runtime_error(name_ + " ended by itself (" +
                                 (WIFEXITED(status)
                                      ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status))) +
                                 ")");
    }
    void grab() {
        if (!pixels_->grab()) {
            check();
            throw std::runtime_error(name_ + ": its window is gone");
        }
    }

    Clock::time_point start_;
    pid_t pid_;
    std::string name_;
    Window window_ = None;
    Damage damage_ = None;
    std::unique_ptr<WindowPixels> pixels_;
    std::set<size_t> seen_;
};

// ---- The figures -------------------------------------------------------------------------

struct Figures {
    std::vector<double> firstFrameMs, cpuPercent, latencyMs, peakMb;
};

// Times `options.keys` keys that each change the picture: a letter, then Backspace, and so
// on. The game's name prompt echoes the letter and takes it back, whatever length of name it
// allows; the minimal program redraws on either. The prompt is left empty.
void measureKeys(Session& session, const Options& options, Figures& figures) {
    session.focus();
    session.settle(options.quietMs);
    for (int n = 0; n < options.keys; ++n) {
        const KeySym key = n % 2 ? XK_BackSpace : XK_a + (n / 2) % 26;
        figures.latencyMs.push_back(session.keyLatency(key));
        session.settle(options.quietMs);
    }
}

void measureMinimal(const Options& options, Figures& figures) {
    {
        Session session(options.minimal);
        figures.firstFrameMs.push_back(session.waitFirstFrame());
        figures.cpuPercent.push_back(session.cpuPercent(options.cpuSeconds));
        figures.peakMb.push_back(session.peakResidentMb());
    }
    std::vector<std::string> redrawing = options.minimal;
    redrawing.push_back("--redraw");
    Session session(redrawing);
    session.waitFirstFrame();
    measureKeys(session, options, figures);
}

void measureGame(const Options& options, Figures& figures) {
    Session session(options.game);
    figures.firstFrameMs.push_back(session.waitFirstFrame());
    measureKeys(session, options, figures);
    session.savePicture(options.pictures, "game-name-screen");
    // A name and Enter; a key ends the welcome screen, another the notice screen, and the
    // title falls into place above the menu.
    for (KeySym key : {XK_b, XK_e, XK_n, XK_c, XK_h, XK_Return}) {
        session.press(key);
        session.settle(options.quietMs);
    }
    for (int screen = 0; screen < 2; ++screen) {
        session.press(XK_space);
        session.settle(2000);
    }
    session.savePicture(options.pictures, "game-menu");
    figures.cpuPercent.push_back(session.cpuPercent(options.cpuSeconds));
    figures.peakMb.push_back(session.peakResidentMb());
}

// Start-up alone, launched again and again, alternating, after one unrecorded warm-up each.
void measureStarts(const Options& options, Figures& game, Figures& minimal) {
    for (int n = 0; n <= options.launches; ++n) {
        for (auto* program : {&options.game, &options.minimal}) {
            Session session(*program);
            const double ms = session.waitFirstFrame();
            if (n > 0) (program == &options.game ? game : minimal).firstFrameMs.push_back(ms);
        }
    }
}

// One row of the table: the two medians, their ratio (or, for an absolute target, the ratio
// to that target) and whether the target is met.
void printRow(const std::string& figure, const std::vector<double>& game,
              const std::vector<double>& minimal, double limit, bool ofMinimal) {
    const double ours = median(game), floor = median(minimal);
    const double ratio = ofMinimal ? (floor > 0 ? ours / floor : 0) : ours / limit;
    char target[40];
    std::snprintf(target, sizeof target, ofMinimal ? "<= %.2fx minimal" : "<= %.1f", limit);
    std::printf("%-30s %9.2f %9.2f %7.2fx  %-17s %s\n", figure.c_str(), ours, floor, ratio, target,
                (ofMinimal ? ratio : ours) <= limit ? "PASS" : "FAIL");
}

void report(const Figures& game, const Figures& minimal, const Options& options) {
    std::printf("%-30s %9s %9s %8s  %-17s %s\n", "figure (median)", "hangman", "minimal", "ratio",
                "target", "result");
    printRow("first frame (ms)", game.firstFrameMs, minimal.firstFrameMs, 1.2, true);
    char cpu[40];
    std::snprintf(cpu, sizeof cpu, "CPU waiting %g s (%% core)", options.cpuSeconds);
    printRow(cpu, game.cpuPercent, minimal.cpuPercent, 0.5, false);
    printRow("key to frame (ms)", game.latencyMs, minimal.latencyMs, 1.1, true);
    printRow("peak resident (MB)", game.peakMb, minimal.peakMb, 1.25, true);
    auto range = [](const std::vector<double>& v) {
        return std::to_string(v.size()) + " (" +
               std::to_string(*std::min_element(v.begin(), v.end())).substr(0, 5) + " to " +
               std::to_string(*std::max_element(v.begin(), v.end())).substr(0, 5) + ")";
    };
    std::printf("samples: starts %s + %s ms; keys %s + %s ms; CPU %zu + %zu runs\n",
                range(game.firstFrameMs).c_str(), range(minimal.firstFrameMs).c_str(),
                range(game.latencyMs).c_str(), range(minimal.latencyMs).c_str(),
                game.cpuPercent.size(), minimal.cpuPercent.size());
    std::printf(
        "the game waits at its menu for the CPU figure, at its name prompt for the keys;\n"
        "the minimal program waits for a key, or redraws in a new colour on each\n");
}

// A command line split at blanks.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--game")
            options.game = words(value);
        else if (name == "--minimal")
            options.minimal = words(value);
        else if (name == "--launches")
            options.launches = std::stoi(value);
        else if (name == "--runs")
            options.runs = std::stoi(value);
        else if (name == "--keys")
            options.keys = std::stoi(value);
        else if (name == "--cpu-seconds")
            options.cpuSeconds = std::stod(value);
        else if (name == "--pictures")
            options.pictures = value;
        else
            throw std::runtime_error("unknown option " + name);
    }
    if (options.game.empty() || options.minimal.empty())
        throw std::runtime_error(
            "usage: probe --game COMMAND --minimal COMMAND [--launches N] [--runs N] [--keys N] "
            "[--cpu-seconds S] [--pictures FOLDER]");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGINT, endAllAndExit);
    signal(SIGTERM, endAllAndExit);
    try {
        const Options options = parseOptions(argc, argv);
        openDisplay();
        Figures game, minimal;
        measureStarts(options, game, minimal);
        for (int run = 0; run < options.runs; ++run) {
            measureMinimal(options, minimal);
            measureGame(options, game);
        }
        report(game, minimal, options);
    } catch (const std::exception& error) {
        endAll();
        std::fprintf(stderr, "probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
