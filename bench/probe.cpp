// Measures the game against the bare SDL2 program in a running X server (DISPLAY), as a
// player meets it: the first frame of the name screen, the CPU while it waits at every kind
// of prompt (with a sound device open and without), key-to-visible-frame latency and CPU for
// a one-cell echo and for a whole new frame, and memory over many games. Prints one table
// with the targets; always exits 0 once it has measured, since this is a report and not a
// test.
//
//   probe --game COMMAND --minimal COMMAND [--launches N] [--runs N] [--keys N] [--games N]
//         [--cpu-seconds S] [--pictures FOLDER]
//
// A COMMAND is a program's path, optionally followed by its arguments, split at blanks. Both
// run in the probe's working directory, which must hold a Word.dat of the one word "quiz"
// (the probe loses games by typing letters it lacks). With --pictures, the game's screens as
// the probe saw them are saved there (PPM), to show that the keys took it where they should.
// The sound device is SDL's disk driver (SDL_AUDIODRIVER=disk), writing into the working
// directory; without a device, SDL's dummy driver.
//
// How: the first frame is the first look at the window (found by _NET_WM_PID; looked at
// again and again through MIT-SHM) that shows the picture the window then settles on. A
// key's latency runs from the XTEST key press to the drawing, reported at once by DAMAGE,
// that puts up a picture the window did not show while it was quiet before the key. CPU is
// the scheduler's nanoseconds of every thread (/proc/PID/task/*/schedstat); memory is VmRSS
// and VmHWM from /proc/PID/status.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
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
    // The hash of the text rows [first, last] (counted from 1, 16 pixels each at the scale of
    // the window) alone.
    size_t rowsHash(int first, int last) const {
        const size_t rowBytes = size_t(image_->bytes_per_line) * (image_->height / 30);
        return std::hash<std::string_view>()(
            bytes().substr((first - 1) * rowBytes, (last - first + 1) * rowBytes));
    }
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

// Starts `command` with the settings of `environment` ("NAME=value") added to the probe's.
pid_t launch(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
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

// Nanoseconds all threads of the process have run so far, from the scheduler's own count
// (/proc/PID/task/TID/schedstat), which does not round to clock ticks. Threads that have
// ended are not counted; the programs measured keep theirs.
double cpuNanoseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* folder = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] == '.') continue;
            std::istringstream fields(readFile(tasks + "/" + entry->d_name + "/schedstat"));
            double ns = 0;
            if (fields >> ns) total += ns;
        }
        closedir(folder);
    }
    return total;
}

// One figure of /proc/PID/status in kB (VmHWM the peak resident set, VmRSS the present one).
double statusKb(pid_t pid, const std::string& field) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1);
    return 0;
}
// ---- One program under observation -------------------------------------------------------

struct Options {
    std::vector<std::string> game, minimal;
    int launches = 11;
    int runs = 3;
    int keys = 24;
    int games = 50;
    double cpuSeconds = 5;
    double restMs = 4000;
    double quietMs = 300;
    std::string pictures;
    // Where SDL's disk audio driver writes, for the runs with a sound device.
    std::string audioFile = "bench-audio.raw";
};

// How a program finds its sound device: SDL's disk driver stands in for a card.
std::vector<std::string> soundSettings(const Options& options, bool device) {
    if (!device) return {"SDL_AUDIODRIVER=dummy"};
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + options.audioFile};
}

// The text rows of the game-over box.
constexpr int kBoxRows[2] = {10, 14};

class Session {
  public:
    Session(const std::vector<std::string>& command, const std::vector<std::string>& environment)
        : start_(Clock::now()), pid_(launch(command, environment)), name_(command.front()) {}
    ~Session() {
        if (damage_) XDamageDestroy(display, damage_);
        endProcess(pid_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Milliseconds from the start until the window first shows the picture it then settles
    // on (a black or half-drawn window does not count).
    double waitFirstFrame(double quietMs) {
        Window window = None;
        while (millisecondsSince(start_) < 20000) {
            check();
            if (window == None && (window = findWindow(pid_)) != None)
                pixels_ = std::make_unique<WindowPixels>(window);
            if (pixels_ && pixels_->grab() && pixels_->anyLit()) {
                window_ = window;
                damage_ = XDamageCreate(display, window_, XDamageReportRawRectangles);
                std::vector<std::pair<size_t, double>> looks;
                settle(quietMs, 30000, &looks);
                for (const auto& [hash, ms] : looks)
                    if (seen_.count(hash)) return ms;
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
    // of that quiet time so that a change is told from them. With `looks`, also keeps every
    // new picture with the milliseconds since the start at which it was seen.
    void settle(double quietMs, double timeoutMs = 30000,
                std::vector<std::pair<size_t, double>>* looks = nullptr) {
        seen_.clear();
        const auto start = Clock::now();
        auto lastNew = start;
        while (millisecondsSince(lastNew) < quietMs) {
            if (millisecondsSince(start) > timeoutMs)
                throw std::runtime_error(name_ + " kept changing its picture");
            grab();
            const double ms = millisecondsSince(start_);
            if (seen_.insert(pixels_->hash()).second) {
                lastNew = Clock::now();
                if (looks) looks->push_back({pixels_->hash(), ms});
            }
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

    // Keys that each change the picture: their latencies and the program's CPU for each
    // (from the key until its picture has settled), in milliseconds.
    void timeKeys(const std::vector<KeySym>& keys, double quietMs, std::vector<double>& latency,
                  std::vector<double>& cpu) {
        for (KeySym key : keys) {
            const double before = cpuMs();
            latency.push_back(keyLatency(key));
            settle(quietMs);
            cpu.push_back(cpuMs() - before);
        }
    }

    // The text rows of the game-over box (with what else the screen shows on them), as the
    // window shows them now.
    size_t boxRows() {
        grab();
        return pixels_->rowsHash(kBoxRows[0], kBoxRows[1]);
    }

    // Waits until the window shows the rows of the game-over box as `box` has them, then
    // for the picture to settle: the box empties the keyboard buffer as it comes, and a key
    // typed before that is thrown away.
    void waitForBox(size_t box, double quietMs) {
        const auto start = Clock::now();
        while (boxRows() != box) {
            if (millisecondsSince(start) > 30000)
                throw std::runtime_error(name_ + " did not reach the play-again box");
            sleepMilliseconds(1);
        }
        settle(quietMs);
    }

    // Types the keys, letting the picture settle after each.
    void type(const std::vector<KeySym>& keys, double quietMs) {
        for (KeySym key : keys) {
            sendKey(key);
            settle(quietMs);
        }
    }

    // Saves what the window shows now, when pictures are wanted.
    void savePicture(const std::string& folder, const std::string& name) {
        if (folder.empty()) return;
        grab();
        pixels_->save(folder + "/" + name + ".ppm");
    }

    // Percent of one core used over the next `seconds`, without looking at the window.
    double cpuPercent(double seconds) {
        const double before = cpuMs();
        sleepMilliseconds(seconds * 1000);
        return 100.0 * (cpuMs() - before) / (seconds * 1000);
    }

    double cpuMs() {
        check();
        return cpuNanoseconds(pid_) / 1e6;
    }
    double memoryKb(const std::string& field) {
        check();
        return statusKb(pid_, field);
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

// The places where the game waits for the player, in the order the probe meets them.
const char* const kPrompts[] = {"name prompt",     "Press any key", "menu",
                                "a game's letter", "game-over box", "editor"};
constexpr int kPromptCount = 6;

// The figures of one program; each a list of samples, one or more a run.
struct Figures {
    std::vector<double> firstFrameMs;
    std::vector<double> waitCpu[2][kPromptCount];  // [with a device][prompt], % of a core
    std::vector<double> cellLatencyMs, cellCpuMs, frameLatencyMs, frameCpuMs;
    std::vector<double> peakKb, growthKb;
};

// A letter, then Backspace, and so on: the game's name prompt echoes the letter and takes it
// back, each a one-cell change with the typing cursor moving to the next cell or back; the
// prompt is left empty.
std::vector<KeySym> echoKeys(int count) {
    std::vector<KeySym> keys;
    for (int n = 0; n < count; ++n) keys.push_back(n % 2 ? XK_BackSpace : XK_a + (n / 2) % 26);
    return keys;
}

// The ten letters that the bench's one-word list ("quiz") lacks: a lost Basic game.
const std::vector<KeySym> kMisses = {XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_j, XK_k};

void measureMinimal(const Options& options, Figures& figures) {
    for (bool device : {false, true}) {
        std::vector<std::string> command = options.minimal;
        if (device) command.push_back("--audio");
        Session session(command, soundSettings(options, device));
        session.waitFirstFrame(options.quietMs);
        const double cpu = session.cpuPercent(options.cpuSeconds);
        // A bare program waits the same way whatever it is waiting for.
        for (auto& prompt : figures.waitCpu[device]) prompt.push_back(cpu);
        if (!device) figures.peakKb.push_back(session.memoryKb("VmHWM"));
    }
    for (const char* mode : {"--redraw-echo", "--redraw"}) {
        std::vector<std::string> command = options.minimal;
        command.push_back(mode);
        Session session(command, soundSettings(options, false));
        session.waitFirstFrame(options.quietMs);
        session.focus();
        session.settle(options.quietMs);
        const bool cell = std::strcmp(mode, "--redraw-echo") == 0;
        session.timeKeys(echoKeys(options.keys), options.quietMs,
                         cell ? figures.cellLatencyMs : figures.frameLatencyMs,
                         cell ? figures.cellCpuMs : figures.frameCpuMs);
    }
}

// One visit to every kind of prompt, the CPU of each measured while it waits; with a device,
// also the key figures, and when asked the memory over many games.
void measureGame(const Options& options, Figures& figures, bool device, bool playGames) {
    Session session(options.game, soundSettings(options, device));
    session.waitFirstFrame(options.quietMs);
    session.focus();
    // At rest: the tune a screen starts, or sound still queued from the keys before, has
    // ended before the count starts (the longest, a full queue after quick games, is under
    // four seconds).
    auto waitCpu = [&](int prompt) {
        sleepMilliseconds(options.restMs);
        figures.waitCpu[device][prompt].push_back(session.cpuPercent(options.cpuSeconds));
    };
    waitCpu(0);
    if (device)
        session.timeKeys(echoKeys(options.keys), options.quietMs, figures.cellLatencyMs,
                         figures.cellCpuMs);
    session.savePicture(options.pictures, "game-name-screen");
    session.type({XK_b, XK_e, XK_n, XK_c, XK_h, XK_Return}, options.quietMs);
    waitCpu(1);
    // A key ends the welcome screen, another the notice; the title falls above the menu.
    session.type({XK_space}, options.quietMs);
    session.type({XK_space}, 2000);
    session.savePicture(options.pictures, "game-menu");
    waitCpu(2);
    if (device) {
        // Menu to help and back: each key puts up a whole new picture.
        std::vector<KeySym> keys;
        for (int n = 0; n < options.keys; ++n) keys.push_back(n % 2 ? XK_space : XK_b);
        session.timeKeys(keys, options.quietMs, figures.frameLatencyMs, figures.frameCpuMs);
    }
    session.type({XK_c}, options.quietMs);
    waitCpu(3);
    session.type(kMisses, options.quietMs);
    session.savePicture(options.pictures, "game-over");
    waitCpu(4);
    if (playGames) {
        // Each game is played out: its letters are typed once the new game has begun, and the
        // next game is asked for only when this one's play-again box has come (it empties the
        // keyboard buffer). Growth counts from the second game on: the first replay touches
        // the pages of its way (the Y answer, the board redrawn) for the first time, once.
        const size_t box = session.boxRows();
        double afterSecondGame = 0;
        for (int game = 1; game < options.games; ++game) {
            session.type({XK_y}, 100);
            for (KeySym key : kMisses) sendKey(key);
            session.waitForBox(box, options.quietMs);
            if (game == 1) afterSecondGame = session.memoryKb("VmRSS");
        }
        session.savePicture(options.pictures, "game-over-last");
        figures.growthKb.push_back(session.memoryKb("VmRSS") - afterSecondGame);
        figures.peakKb.push_back(session.memoryKb("VmHWM"));
    }
    session.type({XK_n}, options.quietMs);
    session.type({XK_f}, options.quietMs);
    waitCpu(5);
}

// Start-up alone, launched again and again, alternating, after one unrecorded warm-up each.
void measureStarts(const Options& options, Figures& game, Figures& minimal) {
    for (int n = 0; n <= options.launches; ++n) {
        for (auto* program : {&options.game, &options.minimal}) {
            Session session(*program, soundSettings(options, true));
            const double ms = session.waitFirstFrame(options.quietMs);
            if (n > 0) (program == &options.game ? game : minimal).firstFrameMs.push_back(ms);
        }
    }
}

// One row of the table: the two medians, their ratio, the target and whether it is met. A
// target is either a ratio to the bare program's figure or a limit on the game's own.
struct Target {
    double limit;
    bool ofMinimal;
};

void printRow(const std::string& figure, const std::vector<double>& game,
              const std::vector<double>& minimal, Target target) {
    const double ours = median(game), floor = median(minimal);
    const double ratio = floor > 0 ? ours / floor : 0;
    char limit[40];
    std::snprintf(limit, sizeof limit, target.ofMinimal ? "<= %.2fx bare" : "<= %g", target.limit);
    char ratioText[20] = "";
    if (floor > 0) std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
    std::printf("%-38s %9.3f %9.3f %7s  %-14s %s\n", figure.c_str(), ours, floor, ratioText, limit,
                (target.ofMinimal ? ratio : ours) <= target.limit ? "PASS" : "FAIL");
}

void report(const Figures& game, const Figures& minimal, const Options& options) {
    std::printf("%-38s %9s %9s %7s  %-14s %s\n", "figure (median)", "hangman", "bare SDL", "ratio",
                "target", "result");
    printRow("first frame of the name screen (ms)", game.firstFrameMs, minimal.firstFrameMs,
             {1.2, true});
    for (bool device : {true, false}) {
        for (int prompt = 0; prompt < kPromptCount; ++prompt) {
            const std::string figure = std::string("waiting, ") + kPrompts[prompt] +
                                       (device ? ", device" : ", no device") + " (%)";
            printRow(figure, game.waitCpu[device][prompt], minimal.waitCpu[device][prompt],
                     {0.1, false});
        }
    }
    printRow("one-cell echo: key to frame (ms)", game.cellLatencyMs, minimal.cellLatencyMs,
             {1.1, true});
    printRow("one-cell echo: CPU a key (ms)", game.cellCpuMs, minimal.cellCpuMs, {2, true});
    printRow("whole new frame: key to frame (ms)", game.frameLatencyMs, minimal.frameLatencyMs,
             {1.5, true});
    printRow("whole new frame: CPU a key (ms)", game.frameCpuMs, minimal.frameCpuMs, {2, true});
    printRow("peak resident (kB)", game.peakKb, minimal.peakKb, {1.25, true});
    char growth[60];
    std::snprintf(growth, sizeof growth, "resident growth, game 2 to %d (kB)", options.games);
    printRow(growth, game.growthKb, {}, {0, false});
    std::printf(
        "samples: %zu + %zu starts, %zu + %zu echo keys, %zu + %zu whole-frame keys, %d runs;\n"
        "%d games played out, in the first run, for the memory figures of the game;\n"
        "CPU from /proc/PID/task/*/schedstat over %g s at each prompt, %g s after it came.\n"
        "The bare program waits for a key, redraws what an echo changes (two cells) or its whole\n"
        "window per key, and with a device opens it and leaves it paused.\n",
        game.firstFrameMs.size(), minimal.firstFrameMs.size(), game.cellLatencyMs.size(),
        minimal.cellLatencyMs.size(), game.frameLatencyMs.size(), minimal.frameLatencyMs.size(),
        options.runs, options.games, options.cpuSeconds, options.restMs / 1000);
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
        else if (name == "--games")
            options.games = std::stoi(value);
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
            "[--games N] [--cpu-seconds S] [--pictures FOLDER]");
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
            // The games take the time of their sounds (about 4 s each), so they are played in
            // the first run only.
            measureGame(options, game, true, run == 0);
            measureGame(options, game, false, false);
        }
        report(game, minimal, options);
    } catch (const std::exception& error) {
        endAll();
        std::fprintf(stderr, "probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
