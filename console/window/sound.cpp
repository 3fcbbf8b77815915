// The window's sound device: SDL's audio, fed by the speaker.

#include "console/window/sound.h"

#include <cstring>

#include "console/private/backend.h"
#include "console/private/music.h"
#include "console/window/process.h"

namespace console {
namespace {

// Samples a second asked of the sound device, and samples in each of its buffers.
constexpr int kWantedRate = 48000;
constexpr int kBufferSamples = 1024;

}  // namespace

void WindowSound::start() {
    soundEvent_ = SDL_RegisterEvents(1);
}

int WindowSound::rate() {
    if (state_ == State::Untried) {
        state_ = State::Opening;
        // An SDL thread, so that SDL frees what it keeps for the thread when it ends.
        opener_ = SDL_CreateThread(
            [](void* sound) {
                static_cast<WindowSound*>(sound)->open();
                return 0;
            },
            "sound opener", this);
        if (opener_ == nullptr) open();
    }
    takeOpened();
    return state_ == State::Opening ? kAudioOpening : audioRate_;
}

// Its first sample is the entry's first.
void WindowSound::queued() {
    if (!resting_) return;
    resting_ = false;
    SDL_UnlockAudioDevice(audio_);
}

// On the opener's thread: opens the sound device for the speaker, paused. With none (or only
// SDL's silent stand-ins) the audio subsystem closes again and the program runs silent, and
// says nothing about it. Wakes the program's thread when done.
void WindowSound::open() {
    {
        QuietStandardError quiet;
        SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            openedDevice_ = openDevice();
            if (openedDevice_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    opened_ = true;
    wakeProgram();
}

SDL_AudioDeviceID WindowSound::openDevice() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0) return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = play;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    openedRate_ = obtained.freq;
    return device;
}

// The sound device's callback, on SDL's audio thread. Once the speaker has nothing more to
// play, it asks the program's thread to rest the device.
void WindowSound::play(void* sound, Uint8* stream, int bytes) {
    auto* self = static_cast<WindowSound*>(sound);
    const bool idle =
        renderSpeaker(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    if (idle && !self->restAsked_.exchange(true)) self->wakeProgram();
}

// Ends a wait of the program's thread for events, to look after the sound device.
void WindowSound::wakeProgram() {
    if (soundEvent_ == kNoEvent) return;
    SDL_Event event{};
    event.type = soundEvent_;
    SDL_PushEvent(&event);
}

// Takes over the device once the opener is done with it: at rest, till the speaker wants it.
void WindowSound::takeOpened() {
    if (state_ != State::Opening || !opened_) return;
    joinOpener();
    if (openedDevice_ == 0) {
        state_ = State::Silent;
        return;
    }
    state_ = State::Open;
    audio_ = openedDevice_;
    audioRate_ = openedRate_;
    SDL_LockAudioDevice(audio_);
    resting_ = true;
    SDL_PauseAudioDevice(audio_, 0);
}

// A resting device is held locked, which stops SDL's audio thread: a paused one would go on
// writing silence, waking dozens of times a second.
void WindowSound::tend() {
    restAsked_ = false;
    takeOpened();
    if (audio_ == 0) return;
    if (!resting_) SDL_LockAudioDevice(audio_);
    resting_ = !soundWanted();
    if (!resting_) SDL_UnlockAudioDevice(audio_);
}

void WindowSound::joinOpener() {
    if (opener_ != nullptr) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
}

void WindowSound::close() {
    joinOpener();
    takeOpened();
    if (audio_ != 0) {
        SDL_PauseAudioDevice(audio_, 1);
        if (resting_) SDL_UnlockAudioDevice(audio_);
        SDL_CloseAudioDevice(audio_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio_ = 0;
    audioRate_ = 0;
    resting_ = false;
    state_ = State::Silent;
}

}  // namespace console
