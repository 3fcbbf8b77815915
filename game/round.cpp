// One visit to a game from the menu: game after game on the variant's screen, with the
// statistics of the visit, until the player declines another game.

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/speaker.h"
#include "draw/draw.h"
#include "figure/figure.h"
#include "game/game.h"
#include "game/variant.h"
#include "words/words.h"

// Positions 1 to LetterCount of SecretWord are the ones a game examines: up to the last
// character that is not a blank, so that a phrase such as "ice cream" can be completed. For
// one left-aligned word this is its number of non-blank characters.
short LetterCount = 0;

namespace {

const DrawRoutine kBasicStages[] = {drawPost,    drawBeam,     drawBrace, drawHead,    drawTorso,
                                    drawLeftArm, drawRightArm, drawLegs,  drawDeadEyes};
const DrawRoutine kAdvancedStages[] = {drawHead,     drawTorso, drawLeftArm,
                                       drawRightArm, drawLegs,  drawDeadEyes};

}  // namespace

const GameVariant Basic = {.gameTitle = "Basic Game",
                           .drawScreen = drawGameScreen,
                           .wordFile = "Word.dat",
                           .allowance = 10,
                           .stages = kBasicStages,
                           .warningMiss = 8,
                           .missSoundFirst = true};
const GameVariant Advanced = {.gameTitle = "Advanced Game",
                              .drawScreen = drawAdvancedGameScreen,
                              .wordFile = "ADVWORD.DAT",
                              .allowance = 7,
                              .stages = kAdvancedStages,
                              .warningMiss = 6,
                              .missSoundFirst = false};
const GameVariant Misc = {.gameTitle = "Misc Game",
                          .drawScreen = drawGameScreen,
                          .wordFile = "MISC.dat",
                          .allowance = 10,
                          .stages = kBasicStages,
                          .warningMiss = 8,
                          .missSoundFirst = true};

namespace {

// Keys that can never be guessed; the repeats do no harm, only membership counts.
const char kRefusedKeys[] = {48, 27, 13, 32, 8,  56, 29, 42, 54, 44, 46, 59, 91, 49, 50, 51, 52, 53,
                             54, 55, 56, 57, 48, 45, 61, 9,  96, 61, 47, 83, 92, 83, 39, 93, 53};

const char* const kMissSound = "MB O2 T255 L9 G O0L8G";

// A record of blanks only, or of characters that are all given from the start ("2024"),
// leaves nothing to guess: such a game ends before its first key, neither won nor lost, and
// is not counted.
enum class Outcome { Won, Lost, NothingToGuess };

short lastNonBlankPosition(const std::string& word) {
    const std::size_t last = word.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<short>(last + 1);
}

void drawLetterBoard() {
    locate(10, 30);
    setColor(15);
    printText("B C D F G H J K L M N P Q R S T V W X Z", PrintEnd::NewLine);
    locate(12, 30);
    setColor(15);
    printText("A E I O U Y", PrintEnd::NewLine);
    locate(12, 43);
    setColor(11);
    printText("<---- Vowels", PrintEnd::NewLine);
    setColor(15);
}

// One bar per examined position at columns 45, 47, ...
void drawWordBars() {
    locate(22, 45);
    setColor(15);
    printText(std::string(2 * LetterCount, '\xC4'), PrintEnd::NewLine);
    for (int column = 44; column <= 74; column += 2) {
        locate(22, column);
        setColor(0);
        printText(" ", PrintEnd::NewLine);
    }
    setColor(15);
}

// A record typed in the editor may hold characters that no key can guess, because they are
// refused from the first key on: a blank between two words, a digit, an apostrophe, a
// hyphen. They are given from the start, so that such a record can still be completed: a
// blank as a gap without a bar, any other above its bar. Returns how many were given.
short giveUnguessableCharacters() {
    short given = 0;
    for (int i = 1; i <= LetterCount; ++i) {
        const char c = SecretWord[i - 1];
        if (std::string_view(kRefusedKeys, sizeof kRefusedKeys).find(c) == std::string_view::npos) {
            continue;
        }
        ++given;
        if (c == ' ') {
            locate(22, 43 + 2 * i);
            setColor(0);
        } else {
            locate(21, 43 + 2 * i);
        }
        printText(std::string(1, c), PrintEnd::NewLine);
        setColor(15);
    }
    return given;
}

void printCounterLine(short WrongGuessesLeft) {
    locate(27, 5);
    printText("Wrong Guesses Left:", PrintEnd::Stay);
    printNumber(WrongGuessesLeft, PrintEnd::NewLine);
}

void refuseKey() {
    playMusic("MB O0 T255 L5 G");
    locate(15, 30);
    setColor(15);
    printText("You already picked that ", PrintEnd::Stay);
    printText(PlayerName, PrintEnd::Stay);
}

void eraseMessage() {
    locate(15, 30);
    setColor(0);
    printText(std::string(46, ' '), PrintEnd::Stay);
}

// Draws a fresh game's screen and plays its keys until it is won or lost.
Outcome playOneGame(const GameVariant& variant) {
    clearScreen(ClearArea::WholeScreen);
    resetTextWindow();
    variant.drawScreen();
    pickRandomWord(variant.wordFile);
    drawLetterBoard();
    LetterCount = lastNonBlankPosition(SecretWord);
    drawWordBars();

    short UsedColumn = 40;
    short WrongGuessesLeft = variant.allowance;
    short MissCount = 0;
    short HitCount = giveUnguessableCharacters();
    short DifferCount = 0;
    std::string PickedKeys(kRefusedKeys, sizeof kRefusedKeys);
    showPickedKeys("");

    locate(3, 3);
    printText(variant.gameTitle, PrintEnd::NewLine);
    printCounterLine(WrongGuessesLeft);
    locate(25, 5);
    printText("Turn CAPS off", PrintEnd::NewLine);
    locate(26, 5);
    printText("Enter a letter! ", PrintEnd::NextZone);
    if (HitCount == LetterCount) return Outcome::NothingToGuess;

    for (;;) {
        const std::string key = waitKey();
        if (PickedKeys.find(key) != std::string::npos) {
            refuseKey();
            continue;
        }
        eraseMessage();
        PickedKeys += key;
        showPickedKeys(PickedKeys.substr(sizeof kRefusedKeys));
        strikeLetter(key);
        revealLetter(key, DifferCount, HitCount, UsedColumn);
        bool lost = false;
        if (DifferCount == LetterCount) {
            if (variant.missSoundFirst) playMusic(kMissSound);
            MissCount += 1;
            WrongGuessesLeft -= 1;
            printCounterLine(WrongGuessesLeft);
            if (!variant.missSoundFirst) playMusic(kMissSound);
            if (MissCount < variant.allowance) {
                variant.stages[MissCount - 1]();
                if (MissCount == variant.warningMiss) {
                    locate(18, 6);
                    setColor(12);
                    printText("Your'e about DEAD!", PrintEnd::NewLine);
                    setColor(15);
                }
            }
            lost = MissCount == variant.allowance;
        }
        const bool won = HitCount == LetterCount;
        UsedColumn += 2;
        if (lost) return Outcome::Lost;
        if (won) return Outcome::Won;
    }
}

void showStatistics(short GamesPlayed, short GamesLost, short GamesWon) {
    locate(6, 34);
    setColor(11);
    printText("Games Played: ", PrintEnd::Stay);
    printNumber(GamesPlayed, PrintEnd::NewLine);
    locate(7, 34);
    printText("Lost:", PrintEnd::Stay);
    printNumber(GamesLost, PrintEnd::NewLine);
    locate(8, 34);
    printText("Won:", PrintEnd::Stay);
    printNumber(GamesWon, PrintEnd::NewLine);
    setColor(14);
}

}  // namespace

void playGame(const GameVariant& variant) {
    short GamesPlayed = 0;
    short GamesLost = 0;
    short GamesWon = 0;
    do {
        const Outcome outcome = playOneGame(variant);
        if (outcome == Outcome::Lost) {
            playMusic("MB O2 T255 L5 a a a L1 g-");
            GamesLost += 1;
            locate(18, 32);
            printText("The word was:", PrintEnd::NewLine);
            locate(18, 47);
            printText(inCapitals(SecretWord), PrintEnd::NewLine);
        } else if (outcome == Outcome::Won) {
            playMusic("MB O3 T255 G2 L7 DD-DL2EL1D2L7P4F+G O4L7P5F+G O5L7P5F+G O0L2P5G");
            GamesWon += 1;
        }
        if (outcome != Outcome::NothingToGuess) GamesPlayed += 1;
        showStatistics(GamesPlayed, GamesLost, GamesWon);
    } while (askPlayAgain());
    showPickedKeys("");
    clearScreen(ClearArea::TextWindow);
}
