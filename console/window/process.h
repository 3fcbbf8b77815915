#pragma once
// Inside the window: what it does to the process around SDL. Standard error held quiet while
// the display and sound libraries look around, the X server's late answer that is no error,
// and SIGTERM, SIGINT and SIGHUP turned into a closed window.

#include <signal.h>

#include <atomic>
#include <thread>

namespace console {

// Holds standard error on /dev/null while it lives: the display and sound libraries under
// SDL write there directly about what they do not find.
class QuietStandardError {
  public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

// Has Xlib let pass the one harmless error of SDL's closing (below); every other one goes to
// Xlib's default handler. Called before SDL opens its connections to the X server.
void ignoreLateXWakeup();

// SIGTERM, SIGINT and SIGHUP (its terminal closed) end the program as a closed window does.
// SDL's own handlers only set a flag that its next look at the events reads, so a signal
// that comes after that look and before its event wait goes to sleep would wait for some
// other event. Instead the signals are blocked in every thread (the threads started later
// inherit that) and a thread of their own waits for them and posts SDL's quit event, which
// wakes any wait. They stay blocked until the program ends, so that one coming while it
// closes is no news either. A signal that the program was started ignoring (SIGINT in a
// script's background job, SIGHUP under nohup) stays ignored.
class QuitOnSignals {
  public:
    QuitOnSignals();
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;
    ~QuitOnSignals() { stop(); }

    // Once SDL's events are there: from now on a signal posts the quit event.
    void start();
    // Before SDL's events go away.
    void stop();

  private:
    void waitForSignals();

    sigset_t signals_;
    int wakeSignal_ = 0;  // one of them, which also wakes the waiting thread to stop it
    std::atomic<bool> stopping_{false};
    std::thread waiter_;
};

}  // namespace console
