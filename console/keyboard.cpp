// The keyboard buffer, and the waits for keys and pauses.

#include <array>
#include <limits>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/private/backend.h"
#include "console/private/console_internal.h"

namespace console {
namespace {

// Keys typed beyond this many waiting ones are lost, as on a full keyboard buffer.
constexpr std::size_t kBufferSize = 256;
// The counting loops run at this many counts a second.
constexpr double kCountsPerSecond = 120000;
// While pollKey finds nothing it naps this long, so that a polling loop that does something
// between its polls never spins; a key typed meanwhile ends the nap at once.
constexpr double kPollNapSeconds = 0.05;

// A fixed ring whose slots all exist from the start, so that typing, however far ahead,
// neither allocates nor touches new memory.
class KeyBuffer {
  public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // A key typed into a full buffer is lost.
    void push(const std::string& key) {
        if (count_ == kBufferSize) return;
        slots_[(first_ + count_) % kBufferSize] = key;
        ++count_;
    }
    std::string take() {
        std::string key = std::move(slots_[first_]);
        first_ = (first_ + 1) % kBufferSize;
        --count_;
        return key;
    }
    void clear() { first_ = count_ = 0; }

  private:
    std::array<std::string, kBufferSize> slots_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

KeyBuffer keys;
// Whether the program took a key, showed a picture, paused or queued a sound since the last
// poll that found no key.
bool active = true;

std::string takeKey() {
    active = true;
    return keys.take();
}

// Moves everything already typed into the buffer.
void collectPendingKeys() {
    std::size_t before;
    do {
        before = keys.size();
        backend().waitInput(backend().now());
    } while (keys.size() > before);
}

void endIfNoKeyWillCome() {
    if (keys.empty() && backend().inputExhausted()) throw ProgramEnd{kExitScriptEnded};
}

}  // namespace

void pushKey(const std::string& key) {
    keys.push(key);
}

void noteActivity() {
    active = true;
}

std::string waitWholeKey() {
    refresh();
    handOverText();
    for (;;) {
        if (!keys.empty()) return takeKey();
        endIfNoKeyWillCome();
        backend().waitInput(std::numeric_limits<double>::infinity());
    }
}

void resetKeyboard() {
    keys.clear();
    active = true;
}

}  // namespace console

using namespace console;

std::string waitKey() {
    return waitWholeKey().substr(0, 1);
}

void discardTypedKeys() {
    collectPendingKeys();
    if (!keys.empty()) active = true;
    keys.clear();
}

std::string pollKey() {
    collectPendingKeys();
    if (!keys.empty()) return takeKey();
    // Shown first, as at every wait, so that a run that ends here ends on what it drew.
    refresh();
    handOverText();
    endIfNoKeyWillCome();
    // A loop that did nothing between two polls that found no key can only end by a key, so
    // the second one waits for it.
    const double deadline =
        active ? backend().now() + kPollNapSeconds : std::numeric_limits<double>::infinity();
    active = false;
    backend().waitInput(deadline);
    return keys.empty() ? "" : takeKey();
}

void pauseCounts(long counts) {
    pauseSeconds(counts / kCountsPerSecond);
}

void pauseSeconds(double seconds) {
    const double deadline = backend().now() + seconds;
    noteActivity();
    refresh();
    while (backend().now() < deadline) backend().waitInput(deadline);
}
