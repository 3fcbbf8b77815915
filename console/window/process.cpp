// What the window does to the process around SDL: standard error, the X error handler, the
// signals, and what the leak checker of sanitized builds is told.

#include "console/window/process.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace console {

QuietStandardError::QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

namespace {

// While SDL waits for events it wakes itself by sending an event to its window over a second
// connection to the X server. When the server takes that event only after the window is gone
// (the program ended right after an event woke it), it answers BadWindow, and SDL_Quit reads
// the answer as it closes that connection: Xlib's default handler would then end the program
// with status 1. That error is harmless; every other one goes to the default handler.
XErrorHandler defaultXErrorHandler = nullptr;

int ignoreLateWakeup(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return defaultXErrorHandler(display, error);
}

}  // namespace

void ignoreLateXWakeup() {
    // SDL restores this handler before it closes its connections.
    if (defaultXErrorHandler == nullptr) defaultXErrorHandler = XSetErrorHandler(ignoreLateWakeup);
}

QuitOnSignals::QuitOnSignals() {
    sigemptyset(&signals_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action = {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
            sigaddset(&signals_, signal);
            wakeSignal_ = signal;
        }
    }
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

void QuitOnSignals::start() {
    if (!waiter_.joinable() && wakeSignal_ != 0)
        waiter_ = std::thread([this] { waitForSignals(); });
}

void QuitOnSignals::stop() {
    if (!waiter_.joinable()) return;
    stopping_ = true;
    pthread_kill(waiter_.native_handle(), wakeSignal_);
    waiter_.join();
}

void QuitOnSignals::waitForSignals() {
    int signal = 0;
    while (sigwait(&signals_, &signal) == 0 && !stopping_) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

}  // namespace console

// Read by the leak checker of sanitized builds only: the D-Bus library that SDL loads keeps
// a buffer to the end, which is none of the program's doing (and no news on standard error).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
