// The exit screen: the farewell picture, the runner's steps, and the one key that ends it.

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/private/backend.h"
#include "shell/shell.h"
#include "tests/support.h"

namespace {

// A console that looks at the screen whenever the program pauses, that is once after every
// step of the run (and in the nap of a pollKey that found nothing), and that types each key
// once a given number of such looks have been taken.
class StepWatcher : public console::Backend {
  public:
    struct Look {
        std::vector<int> faces;   // columns of row 19 showing the face
        std::vector<int> carets;  // columns of row 20 showing the caret
    };
    struct Key {
        std::size_t afterLooks;
        std::string key;
    };

    explicit StepWatcher(std::deque<Key> keys) : keys_(std::move(keys)) {}

    void present(const console::Frame&, const console::CursorMark&,
                 const console::PixelArea&) override {}
    double now() override { return clock_; }
    void waitInput(double deadline) override {
        const bool forever = deadline == std::numeric_limits<double>::infinity();
        if (!keys_.empty() && (forever || keys_.front().afterLooks <= looks.size())) {
            console::pushKey(keys_.front().key);
            keys_.pop_front();
        } else if (!forever) {
            if (deadline > clock_) looks.push_back(look());
            clock_ = std::max(clock_, deadline);
        }
    }
    bool inputExhausted() override { return keys_.empty(); }

    std::vector<Look> looks;

  private:
    static Look look() {
        Look seen;
        for (int column = 1; column <= 80; ++column) {
            if (headless::cellChar(19, column) == 1) seen.faces.push_back(column);
            if (headless::cellChar(20, column) == '^') seen.carets.push_back(column);
        }
        return seen;
    }

    std::deque<Key> keys_;
    double clock_ = 0;
};

// Where one pass shows the runner after each of its steps: columns 2 to 79 going right,
// nowhere when it reaches 80, then 79 down to 3, and nowhere when it reaches 2.
std::vector<int> onePass() {
    std::vector<int> columns;
    for (int x = 2; x <= 79; ++x) columns.push_back(x);
    columns.push_back(0);
    for (int x = 79; x >= 3; --x) columns.push_back(x);
    columns.push_back(0);
    return columns;
}

std::vector<int> runnerColumns(const std::vector<StepWatcher::Look>& looks) {
    std::vector<int> columns;
    for (const StepWatcher::Look& look : looks) {
        EXPECT_EQ(look.faces, look.carets) << "face over caret, after step " << columns.size();
        EXPECT_LE(look.faces.size(), 1u) << "one runner, after step " << columns.size();
        columns.push_back(look.faces.empty() ? 0 : look.faces.front());
    }
    return columns;
}

class ExitScreen : public support::FreshScreen {
  protected:
    void SetUp() override {
        FreshScreen::SetUp();
        PlayerName = "Ann";
    }
};

TEST_F(ExitScreen, KeyTypedDuringThePassEndsItAfterThePassTakingOneKey) {
    StepWatcher watcher({{10, "a"}, {20, "b"}});
    console::setBackend(&watcher);
    EXPECT_EQ(headless::run(showExitScreen), kExitNormal);
    EXPECT_TRUE(watcher.inputExhausted()) << "both keys came during the pass";
    EXPECT_EQ(runnerColumns(watcher.looks), onePass());

    std::string left;
    EXPECT_EQ(headless::run([&] { left = pollKey(); }), kExitNormal);
    EXPECT_EQ(left, "b");
}

TEST_F(ExitScreen, WithoutAKeyTheScreenIsDrawnAnewAndTheRunnerRunsAgain) {
    const std::size_t inSecondPass = onePass().size() + 50;
    StepWatcher watcher({{inSecondPass, "a"}});
    console::setBackend(&watcher);
    locate(1, 1);
    printText("X", PrintEnd::Stay);
    EXPECT_EQ(headless::run(showExitScreen), kExitNormal);

    std::vector<int> twoPasses = onePass();
    twoPasses.push_back(0);  // the key is looked for between the passes
    const std::vector<int> second = onePass();
    twoPasses.insert(twoPasses.end(), second.begin(), second.end());
    EXPECT_EQ(runnerColumns(watcher.looks), twoPasses);
    EXPECT_EQ(headless::cellChar(1, 1), ' ') << "cleared before the next pass";
}

TEST_F(ExitScreen, LeavesBannerPromptNameAndWallWithTheRunnerGone) {
    headless::type("z");
    EXPECT_EQ(headless::run(showExitScreen), kExitNormal);
    EXPECT_TRUE(support::screenMatchesDump("exit"));
}

TEST(ExitStatus, QuittingFromTheMenuEndsTheProgramNormally) {
    headless::start();
    headless::type("Ann\rxyQ ");
    EXPECT_EQ(headless::run(mainProgram), kExitNormal);
    EXPECT_EQ(headless::keysLeft(), 0);
}

}  // namespace
