// Muting the speaker: the device gets silence while the queue and its clock go on as ever.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/private/backend.h"
#include "console/private/music.h"
#include "console/speaker.h"

namespace {

// A sound device whose samples the test asks for itself.
class DeviceBackend : public console::Backend {
  public:
    void present(const console::Frame&, const console::CursorMark&,
                 const console::PixelArea&) override {}
    double now() override { return 0; }
    void waitInput(double) override {}
    int audioRate() override { return 48000; }
};

class SpeakerMute : public ::testing::Test {
  protected:
    void SetUp() override {
        console::setBackend(&device_);
        console::resetConsole();
        console::resetSpeaker();
    }
    void TearDown() override {
        console::setSpeakerMuted(false);
        console::resetSpeaker();
    }

    // The next `count` samples the device plays.
    static std::vector<float> play(int count) {
        std::vector<float> samples(count);
        console::renderSpeaker(samples.data(), count);
        return samples;
    }
    static bool silent(const std::vector<float>& samples) {
        return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0; });
    }

    DeviceBackend device_;
};

TEST_F(SpeakerMute, SilencesTheDeviceAndTheNoteGoesOnUnderIt) {
    // A whole note at tempo 60: four seconds, 3.5 of them sounding.
    playMusic("MB T60 L1 A");
    EXPECT_FALSE(silent(play(4800)));
    console::setSpeakerMuted(true);
    EXPECT_TRUE(console::speakerMuted());
    EXPECT_TRUE(silent(play(48000)));
    console::setSpeakerMuted(false);
    // Unmuted in the middle of the note, which sounds on to its end at 3.5 s as it would
    // have unmuted: from 1.2 s to 3.49 s, then the last 10 ms, then (its 2 ms ramp down
    // over) silence.
    EXPECT_FALSE(silent(play(4800)));
    play(167520 - 57600);
    EXPECT_FALSE(silent(play(480)));
    play(192);
    EXPECT_TRUE(silent(play(4800)));
}

}  // namespace
