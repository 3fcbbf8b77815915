// The random source of the random word.

#include "words/random.h"

#include <time.h>

#include <cstring>

namespace {

std::uint64_t generatorState = 0;

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Seconds since local midnight, to the hundredth, as a single-precision value.
float secondsSinceMidnight() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    ::localtime_r(&now.tv_sec, &local);
    const long hundredths = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
                            now.tv_nsec / 10'000'000L;
    return static_cast<float>(hundredths) / 100.0f;
}

}  // namespace

std::uint64_t nextFraction() {
    generatorState += 0x9E3779B97F4A7C15ull;
    return mix(generatorState);
}

void reseedFromTimeOfDay() {
    const float seconds = secondsSinceMidnight();
    std::uint32_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    generatorState = mix(generatorState ^ bits);
}
