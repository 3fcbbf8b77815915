// The intro sequence's own screens: the player name screen with the hanged figure, the
// welcome and distribution notices, and the title words falling into place.

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/speaker.h"
#include "figure/figure.h"
#include "shell/shell.h"

namespace {

// Longer names would not fit whole on the game screens' "You already picked that" row.
constexpr int kLongestName = 22;

// A word in block letters: its colour, where its six rows start, and the rows.
struct BlockWord {
    int colour;
    int row;
    int column;
    const char* rows[6];
};

// This Could Be You! beside the figure. The first blank of "Could" covers the red arrow's tip.
const BlockWord kBlockWords[] = {
    // This
    {.colour = 13,
     .row = 1,
     .column = 30,
     .rows =
         {
             "▐█████▌ ▄                   ",
             "   █    █        ▄          ",
             "   █    █▄▄▄▄   ▄▄    ▄▄▄▄▄ ",
             "   █    █   █    █    █▄▄▄▄ ",
             "  ▐█▌   █   █   ▄█▄   ▄▄▄▄█ ",
             "                            ",
         }},
    // Could
    {.colour = 14,
     .row = 8,
     .column = 27,
     .rows =
         {
             " █████                 ▄▄        ▄ ",
             " █   ▀                  █        █ ",
             " █      ▄▄▄▄▄  ▄   ▄    █    ▄▄▄▄█ ",
             " █   ▄  █   █  █   █    █    █   █ ",
             " █████  █▄▄▄█  █▄▄▄█   ▄█▄   █▄▄▄█ ",
             "                                   ",
         }},
    // Be
    {.colour = 10,
     .row = 15,
     .column = 30,
     .rows =
         {
             "▐████▄        ",
             " █   █        ",
             " ████▌  ▄▄▄▄▄ ",
             " █   █  █▄▄▄█ ",
             "▐████▀  █▄▄▄▄ ",
             "              ",
         }},
    // You!
    {.colour = 12,
     .row = 15,
     .column = 46,
     .rows =
         {
             "▐█   █▌ ▄███▄  █   █     ██ ",
             " ▀█ █▀  █   █  █   █     ██ ",
             "  ▀█▀   █   █  █   █     ██ ",
             "   █    █   █  █   █     ██ ",
             "  ▐█▌   ▀███▀  ▀███▀     ▄▄ ",
             "                         ▀▀ ",
         }},
};

const char* const kWelcomeLines[20] = {
    "Hello, and thank you for giving this game a try!",
    "I wrote this hangman in my spare evenings, one",
    "screen at a time, because I wanted a word game",
    "that anyone in the family could sit down and play.",
    "It is shareware. You may try it for as long as you",
    "like and decide for yourself whether it earns a",
    "place on your computer. Nothing is locked away",
    "and nothing will nag you while you are playing.",
    "Shareware lets a program travel from hand to hand",
    "without shops or boxes in between. If you enjoy it,",
    "pass a copy on, and a small thank you from those",
    "who keep it helps me to keep on making it better.",
    "There are three games to choose from: a basic one,",
    "an advanced one with longer and harder words, and",
    "a misc game that plays the words you add yourself.",
    "Add spelling words for the children, terms from",
    "your job or hobby, or anything else you can think",
    "of. Read the help screen from the menu for more.",
    "Watch out for the gallows, guess well, and above",
    "all have fun, and good luck with every word!",
};

const char* const kNoticeLines[14] = {
    "This game is shareware. You are welcome to copy it as often as",
    "you like and to pass it on to your friends, your family, your",
    "school and to any bulletin board, as long as all of its files",
    "travel together and nothing in them is changed along the way.",
    "Shareware is a way of sharing a program without a store in the",
    "middle: you try the whole game first and pay only if you like it.",
    "That keeps the cost low and lets the game find its own players.",
    "If you enjoy this hangman and play it often, please think about",
    "sending a small contribution. It keeps new versions coming, and",
    "it tells me that the hours spent on this game were well spent.",
    "Ideas are just as welcome: new games, word lists, colours, sounds",
    "or anything else that you would like to see in a future version.",
    "Every letter is read, and every suggestion is given real thought.",
    "Thank you for playing, and thank you for passing this game along!",
};

// The words that fall one after another and come to rest side by side on row 27.
struct TitleWord {
    int column;
    const char* word;
};
const TitleWord kTitleWords[5] = {
    {25, "Welcome"}, {33, "to"}, {36, "Zemko's"}, {44, "HANGMAN"}, {52, "Now!"},
};

void drawArrows() {
    setColor(12);
    locate(9, 21);
    printText("<------", PrintEnd::NewLine);
    setColor(15);
    locate(15, 21);
    printText("<------", PrintEnd::NewLine);
}

void drawBlockWords() {
    for (const BlockWord& word : kBlockWords) {
        setColor(word.colour);
        for (int i = 0; i < 6; ++i) {
            locate(word.row + i, word.column);
            printText(cp437(word.rows[i]), PrintEnd::NewLine);
        }
    }
}

// The prompt of both notices; any key, even one typed before it shows, ends the wait.
void pressAnyKey() {
    locate(27, 5);
    setColor(15);
    printText("Press any key ...", PrintEnd::NewLine);
    while (pollKey().empty()) {
    }
}

}  // namespace

void askPlayerName() {
    resetTextWindow();
    clearScreen(ClearArea::WholeScreen);
    playMusic("MB O3 T255 L4 G2 E F F D2 O2 L8GABO3C");
    drawPlatform();
    drawHangedFigure();
    drawArrows();
    drawBlockWords();
    do {
        locate(26, 20);
        setColor(15);
        PlayerName = inputLine("Enter name and press <ENTER>: ", PrintEnd::Stay, kLongestName);
    } while (PlayerName.empty());
    resetTextWindow();
    clearScreen(ClearArea::WholeScreen);
}

void showWelcome() {
    // The frame and the heading take the colour the name screen left: white.
    drawBorder();
    printCentered(3, "Welcome to Zemko's Hangman Ver 1.0 !");
    setColor(10);
    for (int i = 0; i < 20; ++i) printCentered(5 + i, kWelcomeLines[i]);
    setColor(12);
    printCentered(26, "THANKS");
    pressAnyKey();
    clearScreen(ClearArea::WholeScreen);
}

void showNotice() {
    // Drawn over the title banner, which stays above the text.
    setColor(14);
    drawBorder();
    setColor(12);
    printCentered(26, kNoticeLine);
    setColor(10);
    for (int i = 0; i < 14; ++i) printCentered(9 + i, kNoticeLines[i]);
    pressAnyKey();
    clearScreen(ClearArea::WholeScreen);
}

void animateTitle() {
    // No pause of its own: once the speaker's queue is full, each tone waits for room.
    for (int w = 0; w < 5; ++w) {
        const TitleWord& title = kTitleWords[w];
        const std::string word = title.word;
        for (int row = 2; row <= 27; ++row) {
            locate(row, title.column);
            setColor(w + 2);
            printText(word, PrintEnd::NewLine);
            locate(row - 1, title.column);
            printText(std::string(word.size(), ' '), PrintEnd::NewLine);
            playTone(static_cast<int>(std::lround(15200.0 / row)), 0.15);
        }
    }
}
