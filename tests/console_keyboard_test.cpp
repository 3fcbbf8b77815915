// Keys, line input and pauses on the headless console.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "console/keys.h"
#include "console/private/backend.h"
#include "console/private/line_item.h"
#include "tests/support.h"

namespace {

using support::cursorPlace;
using Keyboard = support::FreshScreen;

// pollKey hands these codes back whole, while waitKey reduces such a key to a single NUL
// character; KeyCodesOfWaitKeyAndPollKey pins that difference down for kUp and kF1.
const std::string kLeft = console::extendedKey(console::scan::kLeft);
const std::string kRight = console::extendedKey(console::scan::kRight);
const std::string kHome = console::extendedKey(console::scan::kHome);
const std::string kEnd = console::extendedKey(console::scan::kEnd);
const std::string kInsert = console::extendedKey(console::scan::kInsert);
const std::string kDelete = console::extendedKey(console::scan::kDelete);
const std::string kUp = console::extendedKey(console::scan::kUp);
const std::string kF1 = console::extendedKey(console::scan::kF1);

// Each entry goes in as one key however many characters its string has, so the extended codes
// above can stand in a list beside letters. No Enter is added: callers type "\r" themselves to
// finish a line.
void typeKeys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) headless::typeKey(key);
}

// Fills text with blanks to a whole screen row, the form in which rowText is compared. The text
// must not be longer than width, because the unsigned subtraction would wrap to a huge count.
std::string padded(const std::string& text, std::size_t width = console::kColumns) {
    return text + std::string(width - text.size(), ' ');
}

// An empty string is a valid item, whereas nullopt means the line is refused and must be asked
// again. Blanks and tabs in front are dropped, but at the end only blanks are, so a final tab
// stays. A comma outside quotes refuses the line. A quote counts only as the first character after
// the leading blanks, and after its closing partner nothing but blanks may follow.
TEST(InputItem, TakesOneItemOrRefusesTheLine) {
    struct Case {
        std::string line;
        std::optional<std::string> item;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {"word", "word"},
        {"  two words  ", "two words"},
        {"\t\t tabbed", "tabbed"},
        {"tab kept at the end\t", "tab kept at the end\t"},
        {"a,b", std::nullopt},
        {"word,", std::nullopt},
        {",", std::nullopt},
        {"\"quoted, comma\"", "quoted, comma"},
        {"  \" inner blanks \"   ", " inner blanks "},
        {"\"unclosed, to the end", "unclosed, to the end"},
        {"\"\"", ""},
        {"\"closed\"x", std::nullopt},
        {"\"closed\" ,", std::nullopt},
        {"say \"hi\"", "say \"hi\""},
    };
    for (const Case& c : cases) EXPECT_EQ(console::parseInputItem(c.line), c.item) << c.line;
}

// Every case types its keys and Enter, then compares the finished line. For "left and insert", two
// Lefts after abc put the cursor between a and b, so X gives aXbc. In "insert toggles overwrite",
// X and Y typed from the start replace a and b, and c survives.
TEST_F(Keyboard, LineEditorKeys) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string item;
    };
    const std::vector<Case> cases = {
        {"plain", {"a", "b", "c"}, "abc"},
        {"left and insert", {"a", "b", "c", kLeft, kLeft, "X"}, "aXbc"},
        {"home", {"a", "b", kHome, "X"}, "Xab"},
        {"end", {"a", "b", kHome, kEnd, "X"}, "abX"},
        {"right stops at the end", {"a", kLeft, kRight, kRight, "X"}, "aX"},
        {"left stops at the start", {"a", kLeft, kLeft, "X"}, "Xa"},
        {"insert toggles overwrite", {"a", "b", "c", kHome, kInsert, "X", "Y"}, "XYc"},
        {"overwrite appends at the end", {"a", kInsert, "b"}, "ab"},
        {"backspace", {"a", "b", "c", "\b", "d"}, "abd"},
        {"backspace in the middle", {"a", "b", "c", kLeft, "\b"}, "ac"},
        {"backspace at the start", {"a", kHome, "\b"}, "a"},
        {"delete", {"a", "b", "c", kHome, kDelete}, "bc"},
        {"delete at the end", {"a", "b", kDelete}, "ab"},
        {"escape clears", {"a", "b", "\x1b", "c"}, "c"},
        {"control and other keys ignored", {"a", "\t", "\x01", "\x7f", kUp, kF1, "b"}, "ab"},
        {"code-page-437 letters", {"\x84", "\xE1"}, "\x84\xE1"},
    };
    for (const Case& c : cases) {
        // The row check below expects the prompt on row 1, so every case needs a fresh console and
        // not just the one the fixture provides.
        headless::start();
        typeKeys(c.keys);
        headless::type("\r");
        std::string item;
        EXPECT_EQ(headless::run([&] { item = inputLine("? ", PrintEnd::NewLine); }), kExitNormal)
            << c.name;
        EXPECT_EQ(item, c.item) << c.name;
        // The echo is checked apart from the item because an edit could return the right text and
        // still leave old characters on the screen. After Delete turns abc into bc, the cell that
        // held c must be blank again.
        EXPECT_EQ(headless::rowText(1), padded("? " + c.item)) << c.name;
    }
}

// The comma in a,b refuses the first line; the second is accepted. Only the first prompt stands at
// column 10, since the message and the repeated prompt start at column 1 of the rows that follow.
TEST_F(Keyboard, RefusedLineIsAnsweredAndAskedAgainAtTheCursor) {
    headless::type("a,b\r  ok \r");
    setColor(11);
    locate(5, 10);
    std::string item;
    EXPECT_EQ(headless::run([&] { item = inputLine("Name? ", PrintEnd::NewLine); }), kExitNormal);
    EXPECT_EQ(item, "ok");
    EXPECT_EQ(headless::rowText(5), padded("         Name? a,b"));
    EXPECT_EQ(headless::rowText(6), padded("Redo from start"));
    // The echo keeps the two blanks typed before ok although the returned item has lost them. That
    // puts the o in column 9, the cell whose colour is checked next.
    EXPECT_EQ(headless::rowText(7), padded("Name?   ok"));
    EXPECT_EQ(headless::cellColor(7, 9), 11) << "echo in the colour in force";
    EXPECT_EQ(cursorPlace(), std::make_pair(8, 1));
}

// PrintEnd decides where the cursor rests after Enter. With Stay it goes behind the last character
// even if Home had moved the editing cursor back: a and b fill columns 50 and 51, so it rests at
// 52 in both Stay cases.
TEST_F(Keyboard, LineEndsOnTheNextRowOrStays) {
    struct Case {
        const char* name;
        PrintEnd end;
        std::vector<std::string> keys;
        std::pair<int, int> cursor;
    };
    const std::vector<Case> cases = {
        {"new line", PrintEnd::NewLine, {"a", "b"}, {27, 1}},
        {"stay after the text", PrintEnd::Stay, {"a", "b"}, {26, 52}},
        {"stay after the text, not the editing cursor",
         PrintEnd::Stay,
         {"a", "b", kHome},
         {26, 52}},
    };
    for (const Case& c : cases) {
        headless::start();
        typeKeys(c.keys);
        headless::type("\r");
        locate(26, 20);
        EXPECT_EQ(headless::run([&] { inputLine("Enter name and press <ENTER>: ", c.end); }),
                  kExitNormal)
            << c.name;
        // The prompt is 30 characters long and starts at column 20, so the first typed character
        // belongs in column 50.
        EXPECT_EQ(headless::cellChar(26, 50), 'a') << c.name << ": typing echoes from column 50";
        EXPECT_EQ(cursorPlace(), c.cursor) << c.name;
    }
}

// The window covers rows 7 to 19 and the line is entered on its last row. Enter has to scroll the
// window instead of leaving it, so the typed line moves up to row 18 and the cursor stays on row
// 19.
TEST_F(Keyboard, NewLineAfterTheWindowsLastRowScrolls) {
    setTextWindow(7, 19);
    locate(19, 1);
    headless::type("w\r");
    EXPECT_EQ(headless::run([] { inputLine("Enter word? ", PrintEnd::NewLine); }), kExitNormal);
    EXPECT_EQ(headless::rowText(18), padded("Enter word? w"));
    EXPECT_EQ(cursorPlace(), std::make_pair(19, 1));
}

// The prompt takes columns 70 and 71, which leaves nine cells up to column 80. One of them is kept
// for the cursor behind the text, so the last eight of the twelve characters show. The item is
// still returned whole, and nothing spills onto row 4.
TEST_F(Keyboard, LongLineShowsItsTailInTheField) {
    headless::type("abcdefghijkl\r");
    locate(3, 70);
    std::string item;
    EXPECT_EQ(headless::run([&] { item = inputLine("? ", PrintEnd::Stay); }), kExitNormal);
    EXPECT_EQ(item, "abcdefghijkl");
    EXPECT_EQ(headless::rowText(3).substr(69), "? efghijkl ");
    EXPECT_EQ(headless::rowText(4), padded(""));
}

// The limit applies to the length of the line, not to the number of keys typed. Overwriting is
// therefore still accepted in a full line, and a backspace makes room for one more character. A
// caller's limit above 255 is cut to 255: of 300 typed, 255 are kept.
TEST_F(Keyboard, TypingStopsAtTheLengthLimit) {
    struct Case {
        const char* name;
        int maxLength;
        std::vector<std::string> keys;
        std::string item;
    };
    const std::vector<Case> cases = {
        {"more refused", 3, {"a", "b", "c", "d"}, "abc"},
        {"insert refused in the middle", 3, {"a", "b", "c", kHome, "X"}, "abc"},
        {"overwrite still works", 3, {"a", "b", "c", kHome, kInsert, "X"}, "Xbc"},
        {"room again after backspace", 3, {"a", "b", "c", "\b", "d", "e"}, "abd"},
        {"never more than 255", 999, std::vector<std::string>(300, "z"), std::string(255, 'z')},
    };
    for (const Case& c : cases) {
        headless::start();
        typeKeys(c.keys);
        headless::type("\r");
        std::string item;
        EXPECT_EQ(headless::run([&] { item = inputLine("", PrintEnd::NewLine, c.maxLength); }),
                  kExitNormal)
            << c.name;
        EXPECT_EQ(item, c.item) << c.name;
    }
}

TEST_F(Keyboard, KeyCodesOfWaitKeyAndPollKey) {
    struct Case {
        const char* name;
        std::string key;
        std::string waited;
    };
    const std::vector<Case> cases = {
        {"letter", "a", "a"},
        {"capital", "Q", "Q"},
        {"enter", "\r", "\r"},
        {"escape", "\x1b", "\x1b"},
        {"cursor up", kUp, std::string(1, '\0')},
        {"function key", kF1, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        headless::start();
        // The key is typed twice because each read takes one: the first copy goes to waitKey and
        // the second to pollKey.
        headless::typeKey(c.key);
        headless::typeKey(c.key);
        std::string waited, polled;
        EXPECT_EQ(headless::run([&] {
                      waited = waitKey();
                      polled = pollKey();
                  }),
                  kExitNormal)
            << c.name;
        EXPECT_EQ(waited, c.waited) << c.name;
        EXPECT_EQ(polled, c.key) << c.name;
    }
}

// The first poll must return empty at time 0 rather than wait for the key due at two seconds.
// Repeated polling then has to carry the virtual clock to that key, with up to 11 ms of deviation
// accepted.
TEST_F(Keyboard, PollKeyGivesNothingUntilAKeyComesThenItsKey) {
    headless::typeAt(2.0, "k");
    std::vector<std::string> polled;
    EXPECT_EQ(headless::run([&] {
                  polled.push_back(pollKey());
                  std::string key;
                  while (key.empty()) key = pollKey();
                  polled.push_back(key);
              }),
              kExitNormal);
    EXPECT_EQ(polled, (std::vector<std::string>{"", "k"}));
    EXPECT_NEAR(headless::clockSeconds(), 2.0, 0.011);
}

// A loop that only polls must cost few waits and still end exactly at its key's time. Napping
// through the first case's ten seconds at 50 ms each would take 200 waits, far over the limit of
// 20.
TEST_F(Keyboard, PollingLoopThatDoesNothingElseSleepsUntilItsKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::string>> keys;
        std::function<std::string()> loop;
        std::string ends;
        double at;
    };
    const std::vector<Case> cases = {
        {"press any key",
         {{10, "k"}},
         [] {
             std::string key;
             while (key.empty()) key = pollKey();
             return key;
         },
         "k",
         10},
        {"a question after the keys typed before it are dropped",
         {{0, "y"}, {0, "n"}, {4, "a"}, {9, "y"}},
         [] {
             // This takes y and n, both typed at time 0, and stops at the first empty poll. If the
             // early y survived, the loop below would end at once instead of at nine seconds; the
             // a at four seconds is read and ignored.
             while (!pollKey().empty()) {
             }
             for (;;) {
                 const std::string key = pollKey();
                 if (key == "y") return key;
             }
         },
         "y",
         9},
        {"keys dropped right after a key ended a wait",
         {{1, "k"}, {5, "y"}},
         [] {
             while (pollKey().empty()) {
             }
             // The poll after k was taken must return empty at once. If it slept until the next
             // key, this loop would swallow the y due at five seconds and leave waitKey with
             // nothing to read.
             while (!pollKey().empty()) {
             }
             return waitKey();
         },
         "y",
         5},
    };
    for (const Case& c : cases) {
        headless::start();
        for (const auto& [seconds, key] : c.keys) headless::typeAt(seconds, key);
        std::string ended;
        EXPECT_EQ(headless::run([&] { ended = c.loop(); }), kExitNormal) << c.name;
        EXPECT_EQ(ended, c.ends) << c.name;
        EXPECT_DOUBLE_EQ(headless::clockSeconds(), c.at) << c.name;
        // Naps of 50 ms would take 20 waits a second.
        EXPECT_LT(headless::waitsMade(), 20) << c.name;
    }
}

// Printing between the polls means the loop is doing work, so a poll may not sleep right through
// to the next key as it does in the test above. It may only nap briefly and let the next pass
// draw.
TEST_F(Keyboard, PollingLoopThatDrawsBetweenItsPollsNapsAndSeesTheKeyAfterAPass) {
    headless::typeAt(0.32, "k");
    int passes = 0;
    EXPECT_EQ(headless::run([&] {
                  do {
                      printText(std::to_string(++passes), PrintEnd::NewLine);
                      pauseCounts(12000);
                  } while (pollKey().empty());
              }),
              kExitNormal);
    // 0.1 s a pass and a nap of 0.05 s after each: the key at 0.32 s ends the third.
    EXPECT_EQ(passes, 3);
    // Three passes of 0.1 s and two naps of 0.05 s make 0.4 s. The last poll finds its key already
    // waiting and adds no nap.
    EXPECT_NEAR(headless::clockSeconds(), 0.4, 1e-9);
}

// Once the script has no keys left, any of the three reads ends the run with its own exit code
// instead of hanging. For pollKey a single call is enough; it does not return empty here as it
// does while a key is still to come.
TEST_F(Keyboard, WaitingForAKeyAfterTheScriptEndsTheRun) {
    struct Case {
        const char* name;
        std::string (*read)();
    };
    const std::vector<Case> cases = {
        {"waitKey", [] { return waitKey(); }},
        {"pollKey", [] { return pollKey(); }},
        {"inputLine", [] { return inputLine("? ", PrintEnd::NewLine); }},
    };
    for (const Case& c : cases) {
        headless::start();
        headless::type("x");
        std::string first;
        EXPECT_EQ(headless::run([&] {
                      first = waitKey();
                      c.read();
                  }),
                  kExitScriptEnded)
            << c.name;
        // The scripted x must have arrived, which shows that the second read ended the run and not
        // the first.
        EXPECT_EQ(first, "x") << c.name;
    }
}

TEST_F(Keyboard, WaitKeyTakesTheClockToAKeyThatComesLater) {
    headless::typeAt(3.5, "a");
    std::string key;
    EXPECT_EQ(headless::run([&] { key = waitKey(); }), kExitNormal);
    EXPECT_EQ(key, "a");
    EXPECT_DOUBLE_EQ(headless::clockSeconds(), 3.5);
}

// A pause lasts one second per 120000 counts, so 3000 counts take 0.025 s. The key typed halfway
// neither shortens the pause nor gets lost: the poll afterwards still finds it.
TEST_F(Keyboard, PauseTakesVirtualTimeAndKeepsKeysTypedMeanwhile) {
    struct Case {
        long counts;
        double seconds;
    };
    const std::vector<Case> cases = {{3000, 0.025}, {120000, 1.0}, {200000, 200000 / 120000.0}};
    for (const Case& c : cases) {
        headless::start();
        headless::typeAt(c.seconds / 2, "k");
        std::string key;
        EXPECT_EQ(headless::run([&] {
                      pauseCounts(c.counts);
                      key = pollKey();
                  }),
                  kExitNormal)
            << c.counts;
        EXPECT_NEAR(headless::clockSeconds(), c.seconds, 1e-9) << c.counts;
        EXPECT_EQ(key, "k") << c.counts;
    }
}

// Waits and pauses are what put the picture on show, and only if it has changed. The first waitKey
// shows "one", the second has nothing new, and the short pause shows "two", hence the counts 1, 1
// and 2.
TEST_F(Keyboard, PictureIsShownAtEachWaitOncePerChange) {
    headless::type("abc");
    std::vector<int> shown;
    EXPECT_EQ(headless::run([&] {
                  printText("one", PrintEnd::Stay);
                  waitKey();
                  shown.push_back(headless::framesShown());
                  waitKey();
                  shown.push_back(headless::framesShown());
                  printText("two", PrintEnd::Stay);
                  pauseCounts(10);
                  shown.push_back(headless::framesShown());
              }),
              kExitNormal);
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 2}));
}

TEST_F(Keyboard, WatcherSeesEachPictureAsItIsShown) {
    headless::type("ab");
    std::vector<std::string> seen;
    headless::watchPresents([&] { seen.push_back(headless::rowText(1).substr(0, 3)); });
    EXPECT_EQ(headless::run([] {
                  printText("one", PrintEnd::Stay);
                  waitKey();
                  // Going back to the start makes "two" replace "one" in the three columns the
                  // watcher reads; without it the text would follow "one" and the watcher would
                  // see the same three letters again.
                  locate(1, 1);
                  printText("two", PrintEnd::Stay);
                  waitKey();
              }),
              kExitNormal);
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
    headless::start();
    headless::run([] {
        printText("new", PrintEnd::Stay);
        pauseCounts(10);
    });
    EXPECT_EQ(seen.size(), 2u) << "a new start forgets the watcher";
}

// The loop never returns by itself, so the limit has to end the run from inside pauseCounts. Ten
// pauses of a second finish, the eleventh does not, and the clock stops exactly at the limit.
TEST_F(Keyboard, ClockLimitEndsARunThatGoesOnPausing) {
    headless::limitClock(10);
    int pauses = 0;
    EXPECT_EQ(headless::run([&] {
                  for (;;) {
                      pauseCounts(120000);  // a second
                      ++pauses;
                  }
              }),
              headless::kExitClockLimit);
    EXPECT_EQ(pauses, 10);
    EXPECT_DOUBLE_EQ(headless::clockSeconds(), 10);
    headless::start();
    // Twenty seconds is twice the earlier limit, so this run could not end normally if that limit
    // were still in force.
    EXPECT_EQ(headless::run([] { pauseCounts(120000 * 20); }), kExitNormal)
        << "a new start lifts the limit";
}

// A console on which drawing takes the time the test says: its clock moves only when the
// test moves it, or to the end of a pause.
class SlowDrawing : public console::Backend {
  public:
    void present(const console::Frame&, const console::CursorMark&,
                 const console::PixelArea&) override {
        ++presents;
    }
    double now() override { return clock; }
    // An infinite deadline is a wait without a time limit, and copying it would make the clock
    // useless, so the clock stays put. The maximum keeps a deadline already past from turning the
    // clock back. No key is ever supplied here.
    void waitInput(double deadline) override {
        if (deadline != std::numeric_limits<double>::infinity()) clock = std::max(clock, deadline);
    }

    double clock = 0;
    int presents = 0;
};

// The time counts from the first change not yet shown, not from the latest one. The cases put a
// frame between 16 and 17 ms: a drawing ending at 0.016 s causes no show, while the longer one is
// shown at 0.017 s and again at 0.037 s, when the next unshown change has waited long enough.
TEST(Drawing, LongDrawingShowsOnceAFrameAfterItsFirstUnshownChange) {
    struct Case {
        const char* name;
        std::vector<double> drawnAt;  // seconds after a rest of a second, shown
        int presents;
    };
    const std::vector<Case> cases = {
        {"a drawing within a frame after a rest shows whole at the end", {0, 0.008, 0.016}, 0},
        {"a drawing that goes on shows a frame after each unshown start",
         {0, 0.010, 0.017, 0.020, 0.030, 0.037},
         2},
    };
    // The program's lambda captures nothing, so it reaches the screen and the current case through
    // these statics, which the loop sets anew before each run.
    static SlowDrawing* screen;
    static const Case* drawing;
    for (const Case& c : cases) {
        SlowDrawing slow;
        screen = &slow;
        drawing = &c;
        EXPECT_EQ(console::runProgram(slow,
                                      [] {
                                          printText("rest", PrintEnd::Stay);
                                          pauseCounts(120000);
                                          // The pause above has already shown "rest", so zeroing
                                          // the count here leaves only the shows caused by the
                                          // timed drawing.
                                          screen->presents = 0;
                                          const double start = screen->clock;
                                          for (const double at : drawing->drawnAt) {
                                              // The clock is moved before the print, so that the
                                              // change is made at the time the case lists.
                                              screen->clock = start + at;
                                              printText("x", PrintEnd::Stay);
                                          }
                                      }),
                  kExitNormal);
        EXPECT_EQ(slow.presents, c.presents) << c.name;
    }
}

// The buffer holds 256 keys in the order typed; a key typed into a full buffer is lost, and
// room made by taking keys is used again, the order kept across the end of the buffer.
TEST_F(Keyboard, FullKeyboardBufferLosesFurtherKeysAndKeepsTheOrder) {
    // The characters run from '!' to 'z' and repeat after 90 keys. Neighbours always differ, so a
    // lost or swapped key shows up in the comparison, and no control character or NUL gets in.
    auto keyNumber = [](int n) { return std::string(1, static_cast<char>('!' + n % 90)); };
    std::string first, second;
    for (int n = 0; n < 300; ++n) first += keyNumber(n);
    for (int n = 300; n < 550; ++n) {
        headless::typeAt(5, keyNumber(n));
        second += keyNumber(n);
    }
    headless::type(first);
    std::string taken;
    EXPECT_EQ(headless::run([&] {
                  // Pausing before anything is taken lets all 300 keys meet the buffer at once:
                  // 256 fit and the last 44 are lost.
                  pauseCounts(1);
                  for (int n = 0; n < 200; ++n) taken += waitKey();
                  // Taking 200 keys leaves 56 and room for 200. This pause runs past the
                  // five-second mark, so the 250 keys of the second batch arrive while nothing is
                  // taken, and the last 50 of them are lost.
                  pauseCounts(10 * 120000);
                  // The loop has no exit of its own; it drains the buffer until the script is used
                  // up, and that ends the run. In all 456 keys are taken, 256 from the first batch
                  // and 200 from the second.
                  for (;;) taken += pollKey();
              }),
              kExitScriptEnded);
    EXPECT_EQ(taken, first.substr(0, 256) + second.substr(0, 200));
}

}  // namespace
