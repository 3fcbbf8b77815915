#pragma once
// Inside the window: the sound device that plays the speaker. It opens on a thread of its own
// when the speaker first asks for it, while the program goes on drawing, and rests whenever
// the speaker has nothing to play.

#include <SDL.h>

#include <atomic>

namespace console {

class WindowSound {
  public:
    WindowSound() = default;
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;
    ~WindowSound() { close(); }

    // Once SDL's video is up: takes the event by which the device wakes the program's thread.
    void start();
    // True for that event, which the window hands to tend().
    bool owns(const SDL_Event& event) const { return event.type == soundEvent_; }
    // On the program's thread: lets the device play while the speaker has something for it,
    // and rests it otherwise.
    void tend();
    // Samples a second of the open device, 0 without one, kAudioOpening while it opens; the
    // first call starts opening it.
    int rate();
    // A new entry of the speaker's: wakes a resting device.
    void queued();
    // Waits for the opener, then closes the device and the audio subsystem.
    void close();

  private:
    void open();
    SDL_AudioDeviceID openDevice();
    static void play(void* sound, Uint8* stream, int bytes);
    void wakeProgram();
    void takeOpened();
    void joinOpener();

    enum class State { Untried, Opening, Open, Silent };
    static constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);
    State state_ = State::Untried;
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false};
    // Set by the opener before `opened_`.
    SDL_AudioDeviceID openedDevice_ = 0;
    int openedRate_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    int audioRate_ = 0;
    bool resting_ = false;
    std::atomic<bool> restAsked_{false};
    Uint32 soundEvent_ = kNoEvent;
};

}  // namespace console
