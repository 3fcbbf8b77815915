// Whole games played by scripted keys: the screen, the figure schedule, the sounds and the
// statistics of a visit.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless.h"
#include "draw/draw.h"
#include "figure/figure.h"
#include "game/game.h"
#include "game/variant.h"
#include "tests/support.h"

namespace {

namespace fs = std::filesystem;
using support::tonesAt;

// Tones of the game's sounds that no other sound of a game shares.
constexpr int kMissToneHz = 392;    // G of octave 2, in the miss sound only
// A miss sounds this tone too, so a count of it proves a refusal only together with a count of 0
// for kMissToneHz.
constexpr int kRefusedToneHz = 98;  // G of octave 0: refused key, miss, win tune
constexpr int kLossToneHz = 440;    // the three a's of the loss tune
constexpr int kWinToneHz = 2960;    // F sharp of octave 5, in the win tune only

// Row and column count from 1 as on the screen, hence the step back by one for the string
// position.
std::string text(int row, int column, int length) {
    return headless::rowText(row).substr(column - 1, length);
}

// The used-letters row as it reads for these keys, from column 40.
std::string listed(const std::string& keys) {
    // The result has one blank between entries and none at the end, so n keys give 2n - 1
    // characters: "bde" becomes "B D E". There must be at least one key, as pop_back needs a
    // character to remove.
    std::string row;
    for (char key : keys) {
        // Only a to z are shifted to capitals; other characters stand in the row as typed.
        row += static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
        row += ' ';
    }
    row.pop_back();
    return row;
}

// The line is filled up to 23 columns, the width it has with 10 left. With 9 left it is 22
// characters and one more blank, so a digit remaining from the wider number would be noticed. A
// number of three digits would make the subtraction wrap around.
std::string counterLine(int left) {
    const std::string line = "Wrong Guesses Left: " + std::to_string(left) + " ";
    return line + std::string(23 - line.size(), ' ');
}

// The lengths 17, 8 and 7 leave room for one digit and the blank after it, so the counts passed in
// must stay below 10.
void expectStatistics(int played, int lost, int won) {
    EXPECT_EQ(text(6, 34, 17), "Games Played:  " + std::to_string(played) + " ");
    EXPECT_EQ(text(7, 34, 8), "Lost: " + std::to_string(lost) + " ");
    EXPECT_EQ(text(8, 34, 7), "Won: " + std::to_string(won) + " ");
    EXPECT_EQ(headless::cellColor(6, 34), 11);
}

void expectGameOverBox() {
    EXPECT_EQ(text(11, 32, 17), "G A M E   O V E R");
    EXPECT_EQ(text(13, 32, 19), "Play Again?   (Y/N)");
}

// The gallows picture (columns 1 to 29, rows 7 to 24), leaving out row 18 where the warning
// shows and the corner under the game-over box.
std::vector<int> gallowsPicture() {
    // A text cell is 8 pixels wide and 16 high: row 7 starts at y = 6 * 16 = 96, row 24 ends
    // before 384, and 29 columns end before x = 232.
    std::vector<int> picture;
    for (int y = 96; y < 384; ++y) {
        // Row 18 covers y 272 to 287. The warning text there is checked by itself and would spoil
        // the comparison with a picture made of drawn pieces alone.
        if (y >= 272 && y < 288) continue;
        for (int x = 0; x < 232; ++x) {
            // The box covers rows 10 to 14, which is y 144 to 239, and begins at column 24, which
            // is x = 184. It shows after a loss only, but the same pixels are left out of each
            // picture so that two pictures have equal length.
            if (y >= 144 && y < 240 && x >= 184) continue;
            picture.push_back(headless::pixel(x, y));
        }
    }
    return picture;
}

// The play functions queue keys ahead of time and the game runs afterwards, so a test writes the
// word file, scripts its keys and only then calls headless::run. The player's name is set here
// because the message for a refused key contains it.
class GameRound : public support::InScratchDir {
  protected:
    void SetUp() override {
        InScratchDir::SetUp();
        PlayerName = "Ann";
    }

    // The file gets a single record, so the test knows which word the game will pick.
    void writeWordFile(const std::string& name, const std::string& word) {
        support::writeFile(name, support::record(word));
    }
    // Keys as a player types them, a second apart.
    void play(const std::string& keys) {
        for (char key : keys) playKey(std::string(1, key));
    }
    // The clock moves on before the key is queued, so the first key comes at second 1. The key is
    // a string because a cursor key consists of two characters, 0 and a scan code.
    void playKey(const std::string& key) { headless::typeAt(clock += 1, key); }
    // The answer to the play-again question, well after the last guess has sounded.
    void answer(const std::string& key) { headless::typeAt(clock += 60, key); }

    // Seconds at which the last scripted key is typed. A test that scripts another run after
    // headless::start() sets it back to 0, or the new keys would continue from the old time.
    double clock = 0;
};

// The number of stages also fixes the allowance: the losing miss has no piece of its own, so nine
// stages mean ten misses and six stages mean seven.
struct VariantCase {
    const char* name;
    const GameVariant* variant;
    const char* wordFile;
    const char* title;
    void (*baseScreen)();
    std::vector<void (*)()> stages;  // by miss, up to the one before the losing miss
    // The first miss after which the warning stands in row 18; it is still there after each later
    // miss, the losing one included.
    int warningMiss;
};
// Basic and Misc share this list. It has to be defined ahead of kVariants, which copies it while
// the globals of this file are initialised in the order they are written.
const std::vector<void (*)()> kBasicSchedule = {drawPost,     drawBeam,  drawBrace,
                                                drawHead,     drawTorso, drawLeftArm,
                                                drawRightArm, drawLegs,  drawDeadEyes};
const std::vector<VariantCase> kVariants = {
    {"Basic", &Basic, "Word.dat", "Basic Game", drawGameScreen, kBasicSchedule, 8},
    {"Advanced",
     &Advanced,
     "ADVWORD.DAT",
     "Advanced Game",
     drawAdvancedGameScreen,
     {drawHead, drawTorso, drawLeftArm, drawRightArm, drawLegs, drawDeadEyes},
     6},
    {"Misc", &Misc, "MISC.dat", "Misc Game", drawGameScreen, kBasicSchedule, 8},
};

// Each count of misses is played as a game of its own from an empty screen, since a run can be
// examined only once its keys are used up. The gallows is then compared with one built by calling
// the drawing functions directly.
TEST_F(GameRound, EachMissDrawsItsPieceUntilTheGameIsLost) {
    // Ten different letters, none of them in "cat": enough for the longest allowance, while
    // Advanced uses the first seven.
    const std::string misses = "bdefghijkl";
    for (const VariantCase& v : kVariants) {
        const int allowance = static_cast<int>(v.stages.size()) + 1;
        for (int miss = 1; miss <= allowance; ++miss) {
            SCOPED_TRACE(std::string(v.name) + ", miss " + std::to_string(miss));
            headless::start();
            clock = 0;
            writeWordFile(v.wordFile, "cat");
            play(misses.substr(0, miss));
            // A lost game ends with the script too, because nobody answers the play-again
            // question.
            EXPECT_EQ(headless::run([&] { playGame(*v.variant); }), kExitScriptEnded);

            // The title is filled up to 14 columns, one more than "Advanced Game" needs, so that
            // leftovers behind a shorter title are caught.
            EXPECT_EQ(text(3, 3, 14), v.title + std::string(14 - std::string(v.title).size(), ' '));
            EXPECT_EQ(text(27, 5, 23), counterLine(allowance - miss));
            EXPECT_EQ(text(26, 40, 2 * miss - 1), listed(misses.substr(0, miss)));
            EXPECT_EQ(tonesAt(kMissToneHz), miss);
            const bool warned = miss >= v.warningMiss;
            EXPECT_EQ(text(18, 6, 18), warned ? "Your'e about DEAD!" : std::string(18, ' '));
            if (warned) {
                EXPECT_EQ(headless::cellColor(18, 6), 12);
            }
            // The picture has to be taken now, because the screen is started again below to draw
            // the expected one.
            const std::vector<int> picture = gallowsPicture();

            const bool lost = miss == allowance;
            if (lost) {
                // The 18 characters of the text and 12 blanks make 30, so the word must end after
                // its last letter and not show the rest of its record.
                EXPECT_EQ(text(18, 32, 30), "The word was:  CAT" + std::string(12, ' '));
                EXPECT_EQ(tonesAt(kLossToneHz), 3);
                EXPECT_EQ(tonesAt(kWinToneHz), 0);
                expectStatistics(1, 1, 0);
                expectGameOverBox();
            } else {
                EXPECT_EQ(tonesAt(kLossToneHz), 0);
            }

            headless::start();
            PlayerName = "Ann";
            v.baseScreen();
            // The losing miss adds nothing to the figure: in Basic, misses 9 and 10 both expect
            // all nine stages.
            for (int stage = 0; stage < std::min(miss, allowance - 1); ++stage) v.stages[stage]();
            EXPECT_TRUE(picture == gallowsPicture());
        }
    }
}

// The x costs one miss, so the number left equals the number of stages: 9 for Basic and Misc, 6
// for Advanced.
TEST_F(GameRound, EachVariantIsWon) {
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.name);
        headless::start();
        clock = 0;
        writeWordFile(v.wordFile, "cat");
        play("xcat");
        EXPECT_EQ(headless::run([&] { playGame(*v.variant); }), kExitScriptEnded);

        // Letters stand at columns 45, 47 and 49 with their bars right below; the text starts one
        // column earlier and ends two later to show that nothing else was drawn.
        EXPECT_EQ(text(21, 44, 8), " C A T  ");
        EXPECT_EQ(text(22, 44, 8), " \xC4 \xC4 \xC4  ");
        // Hits are listed like misses. The T that completes the word is listed as well, since the
        // other two positions differ from it.
        EXPECT_EQ(text(26, 40, 8), "X C A T ");
        EXPECT_EQ(text(27, 5, 23), counterLine(static_cast<int>(v.stages.size())));
        EXPECT_EQ(text(25, 27, 13), "Letters Used:");
        EXPECT_EQ(text(25, 5, 13), "Turn CAPS off");
        EXPECT_EQ(text(26, 5, 16), "Enter a letter! ");
        EXPECT_EQ(tonesAt(kWinToneHz), 1);
        EXPECT_EQ(tonesAt(kLossToneHz), 0);
        // The solution is announced after a loss only.
        EXPECT_EQ(text(18, 32, 13), std::string(13, ' '));
        expectStatistics(1, 0, 1);
        expectGameOverBox();
    }
}

// A visit is one call of playGame, which goes on to another game after Y. The first run wins,
// answers Y and loses with ten misses.
TEST_F(GameRound, StatisticsCountAcrossGamesAndRestartWithEachVisit) {
    writeWordFile("Word.dat", "cat");
    play("cat");
    answer("y");
    play("bdefghijkl");
    EXPECT_EQ(headless::run([] { playGame(Basic); }), kExitScriptEnded);
    expectStatistics(2, 1, 1);
    // The second game started afresh: only its own keys are listed, nothing revealed.
    EXPECT_EQ(text(26, 40, 20), "B D E F G H I J K L ");
    EXPECT_EQ(text(21, 45, 5), "     ");

    headless::start();
    clock = 0;
    play("cat");
    answer("n");
    play("tac");
    // Both calls win a game, yet the second must report one game played and not two. The N between
    // them ends the first visit, and "tac" shows that the order of the guesses is free.
    EXPECT_EQ(headless::run([] {
                  playGame(Basic);
                  playGame(Basic);
              }),
              kExitScriptEnded);
    expectStatistics(1, 0, 1);
}

TEST_F(GameRound, AfterNoTheScreenIsBlank) {
    writeWordFile("Word.dat", "cat");
    play("cat");
    answer("N");
    // The normal status shows that playGame returned by itself after N, with no script running
    // dry.
    EXPECT_EQ(headless::run([] { playGame(Basic); }), kExitNormal);
    EXPECT_TRUE(support::screenIsBlank());
}

// A refused key brings the message and its tone and costs nothing. An accepted key here is not in
// "cat" as typed, capital C included, so it costs one miss; this separates the two outcomes by
// counter, tones and heading.
TEST_F(GameRound, RefusedAndAcceptedKeys) {
    struct Case {
        std::string name;
        std::string key;
        bool refused;
    };
    std::vector<Case> cases = {
        {"Backspace", "\x08", true},    {"Tab", "\t", true},
        {"Enter", "\r", true},          {"Escape", "\x1B", true},
        {"character 29", "\x1D", true}, {"blank", " ", true},
        {"apostrophe", "'", true},      {"asterisk", "*", true},
        {"comma", ",", true},           {"hyphen", "-", true},
        {"full stop", ".", true},       {"slash", "/", true},
        {"semicolon", ";", true},       {"equals sign", "=", true},
        {"capital S", "S", true},       {"left bracket", "[", true},
        {"backslash", "\\", true},      {"right bracket", "]", true},
        {"grave accent", "`", true},    {"capital C", "C", false},
        {"lower-case s", "s", false},   {"character 0", std::string(1, '\0'), false},
        {"exclamation", "!", false},    {"character 1", "\x01", false},
    };
    // The ten digits are refused as well and are added here to the written cases.
    for (char digit = '0'; digit <= '9'; ++digit) {
        cases.push_back({std::string("digit ") + digit, std::string(1, digit), true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        clock = 0;
        writeWordFile("Word.dat", "cat");
        playKey(c.key);
        EXPECT_EQ(headless::run([] { playGame(Basic); }), kExitScriptEnded);
        if (c.refused) {
            // The message is the same for a key that was not picked before, such as Enter.
            EXPECT_EQ(text(15, 30, 28), "You already picked that Ann ");
            EXPECT_EQ(headless::cellColor(15, 30), 15);
            EXPECT_EQ(tonesAt(kRefusedToneHz), 1);
            EXPECT_EQ(tonesAt(kMissToneHz), 0);
            EXPECT_EQ(text(27, 5, 23), counterLine(10));
            // The heading appears with the first judged key, so a refused one must leave its place
            // blank.
            EXPECT_EQ(text(25, 27, 13), std::string(13, ' '));
        } else {
            EXPECT_EQ(text(15, 30, 46), std::string(46, ' '));
            EXPECT_EQ(tonesAt(kMissToneHz), 1);
            EXPECT_EQ(text(27, 5, 23), counterLine(9));
            EXPECT_EQ(text(25, 27, 13), "Letters Used:");
        }
    }
}

TEST_F(GameRound, GuessedKeyIsRefusedUntilTheNextAcceptedKeyErasesTheMessage) {
    writeWordFile("Word.dat", "cat");
    // The second x is refused: the counter stays at 9 and the letter is listed once.
    play("xx");
    EXPECT_EQ(headless::run([] { playGame(Basic); }), kExitScriptEnded);
    EXPECT_EQ(text(15, 30, 27), "You already picked that Ann");
    EXPECT_EQ(text(27, 5, 23), counterLine(9));
    EXPECT_EQ(text(26, 40, 3), "X  ");

    headless::start();
    clock = 0;
    play("xxC");
    EXPECT_EQ(headless::run([] { playGame(Basic); }), kExitScriptEnded);
    EXPECT_EQ(text(15, 30, 46), std::string(46, ' '));
    // The capital cost a miss, is listed, and leaves the board's C standing.
    EXPECT_EQ(text(27, 5, 23), counterLine(8));
    EXPECT_EQ(text(26, 40, 3), "X C");
    EXPECT_EQ(text(10, 30, 5), "B C D");
}

// With no letter left to guess, the game goes straight to the play-again question. It counts
// neither as played nor as won or lost, and no tune sounds.
TEST_F(GameRound, RecordWithNothingToGuessEndsAtOnceUncounted) {
    struct Case {
        const char* name;
        std::string record;
        std::string bars;  // row 22 from column 44
    };
    // Blanks get no bars. The four digits of "2024" are shown from the start with a bar each,
    // which fills 8 of the 32 columns.
    const std::vector<Case> cases = {
        {"blanks only", "", std::string(32, ' ')},
        {"characters given from the start", "2024", " \xC4 \xC4 \xC4 \xC4" + std::string(24, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::start();
        clock = 0;
        writeWordFile("MISC.dat", c.record);
        // This key never becomes a guess, and as it is neither Y nor N it does not answer the
        // question; the run therefore ends with the script.
        play("a");
        EXPECT_EQ(headless::run([] { playGame(Misc); }), kExitScriptEnded);
        expectGameOverBox();
        expectStatistics(0, 0, 0);
        EXPECT_EQ(text(22, 44, 32), c.bars);
        EXPECT_EQ(text(27, 5, 23), counterLine(10));
        EXPECT_EQ(headless::pixel(31, 200), 0) << "no post: no miss was counted";
        EXPECT_EQ(tonesAt(kWinToneHz) + tonesAt(kLossToneHz) + tonesAt(kMissToneHz), 0);

        // The same record is played again, this time with an N, to show that the question after
        // such a game takes an answer and playGame returns.
        headless::start();
        clock = 0;
        answer("n");
        EXPECT_EQ(headless::run([] { playGame(Misc); }), kExitNormal);
    }
}

// One key of each character.
std::vector<std::string> keysOf(const std::string& typed) {
    std::vector<std::string> keys;
    // The arguments are a count and a character, so even a character 0 would make a string of
    // length one.
    for (char key : typed) keys.emplace_back(1, key);
    return keys;
}

// Bars under `count` letters, as row 22 reads from column 44.
std::string bars(int count) {
    // Each letter takes a blank and a bar, and two blanks follow the last, so bars(5) is 12
    // characters and bars(15) is 32. The blanks at the end catch a bar too many.
    std::string row;
    for (int i = 0; i < count; ++i) row += " \xC4";
    return row + "  ";
}

// Each case wins one game, so the checks on tune and statistics are shared, while words, keys and
// remaining guesses vary. A repeated letter needs one key: "icerma" completes "ice cream" without
// a miss.
TEST_F(GameRound, GamesWonByTheirKeys) {
    // Where the game's one word comes from.
    enum class Words { Record, AddedByTheWordTool, NoFile };
    struct Case {
        const char* name;
        const GameVariant* variant;
        Words words;
        std::string word;
        std::vector<std::string> keys;  // typed a second apart
        std::string revealed;           // row 21 from column 44
        std::string bars;               // row 22 from column 44
        int left;                       // wrong guesses left
        // A lambda without captures converts to this plain pointer, so these checks can use only
        // globals and the helpers of this file.
        void (*alsoShown)();            // what else the game leaves, or nothing
    };
    // The counter follows from the keys that miss. The x before character 0 leaves 9 of 10; in the
    // last case the nine letters d, f, j, k, m, q, s, v and w leave 1, and the fifteen letters of
    // the word cost nothing.
    const std::vector<Case> cases = {
        // One bar per letter, a gap for the blank.
        {"a phrase with a blank inside is completed", &Misc, Words::Record, "ice cream",
         keysOf("icerma"), " I C E   C R E A M  ", " \xC4 \xC4 \xC4   \xC4 \xC4 \xC4 \xC4 \xC4  ",
         10, nullptr},
        // The apostrophe, the hyphen and the digit are refused keys: without them given,
        // this record could never be completed.
        {"characters no key can guess are given from the start", &Misc, Words::Record,
         "o'clock t-2", keysOf("oclkt"), " O ' C L O C K   T - 2  ",
         " \xC4 \xC4 \xC4 \xC4 \xC4 \xC4 \xC4   \xC4 \xC4 \xC4  ", 10, nullptr},
        {"a word added by the word tool is played", &Misc, Words::AddedByTheWordTool, "zebra",
         keysOf("zebra"), " Z E B R A  ", bars(5), 10, nullptr},
        // A missing word file is created empty, and its record of code 0 is won only by
        // character 0, which a cursor key brings.
        {"a missing word file is won only by character 0",
         &Misc,
         Words::NoFile,
         "",
         {"x", std::string("\0H", 2)},
         std::string(32, ' '),
         bars(15),
         9,
         [] {
             EXPECT_TRUE(fs::exists("MISC.dat"));
             // The game creates the file but adds no record to it, so its size stays 0.
             EXPECT_EQ(fs::file_size("MISC.dat"), 0u);
         }},
        {"the used letters go on at row 27", &Basic, Words::Record, "uncopyrightable",
         keysOf("dfjkmqsvwuncopyrightable"), " U N C O P Y R I G H T A B L E  ", bars(15), 1,
         [] {
             // Row 26 holds 21 entries, at columns 40 to 80, which is 41 characters with the
             // blanks between them. Of the 24 keys the last three, b, l and e, go to row 27.
             EXPECT_EQ(text(26, 40, 41), listed("dfjkmqsvwuncopyrighta"));
             EXPECT_EQ(text(27, 40, 6), "B L E ");
             EXPECT_EQ(headless::cellColor(27, 40), 12);
         }},
    };
    // Files of an earlier case must not remain: the case without a word file would find the
    // MISC.dat of the cases before it and play that word instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each game in an empty folder.
        for (const fs::directory_entry& file : fs::directory_iterator(dir())) fs::remove(file);
        headless::start();
        clock = 0;
        // For Words::NoFile neither branch applies, and the game meets a folder without its word
        // file.
        if (c.words == Words::Record) writeWordFile(c.variant->wordFile, c.word);
        if (c.words == Words::AddedByTheWordTool) {
            support::writeFile("words.txt", c.word + "\r\n");
            const support::ToolRun added =
                support::runWordTool({"add", c.variant->wordFile, "words.txt"});
            EXPECT_EQ(added.status, 0) << added.err;
            // The output is compared as a whole, so the file must hold this word and no other
            // before the game picks from it.
            EXPECT_EQ(support::runWordTool({"list", c.variant->wordFile}).out, c.word + "\n");
        }
        for (const std::string& key : c.keys) playKey(key);
        // The keys end with the winning one, so the script runs out at the play-again question and
        // the finished screen stays for the checks.
        EXPECT_EQ(headless::run([&] { playGame(*c.variant); }), kExitScriptEnded);
        EXPECT_EQ(text(21, 44, static_cast<int>(c.revealed.size())), c.revealed);
        EXPECT_EQ(text(22, 44, static_cast<int>(c.bars.size())), c.bars);
        EXPECT_EQ(text(27, 5, 23), counterLine(c.left));
        EXPECT_EQ(tonesAt(kWinToneHz), 1);
        expectStatistics(1, 0, 1);
        if (c.alsoShown != nullptr) c.alsoShown();
    }
}

}  // namespace
