// The help screen: one page about each menu choice.

#include "console/console.h"
#include "shell/shell.h"

namespace {

// One line of the help page with its own screen row, so the gaps between choices come from skipped
// row numbers and not from blank entries.
struct HelpLine {
    // Has to stay inside the frame, which takes rows 1 and 29, and clear of the key prompt on row
    // 27.
    int row;
    // Starts at column 4, so 76 characters reach column 79; a longer one would overwrite the frame
    // in column 80.
    const char* text;
};
// Rows 5, 7, 10, 14 and 18 stay empty between the choices. The spellings are the game's own.
const HelpLine kHelpText[] = {
    {3, "(A)= INTRO SCREENS replay back the same screens as when 1rst started"},
    {4, "giving you the chance to re-enter a player name and view beginning info."},
    {6, "(B)= HELP is this HELP menu of course."},
    {8, "(C)= BASIC PLAY game.  A total of 10 wrong chances are given"},
    {9, "to you. All statistics are kept and displayed at the end of each game."},
    {11, "(D)= ADVANCED PLAY game.  A total of 7 wrong chances are given"},
    {12, "here.  The words are longer and a bit harder. All statistics are also"},
    {13, "kept and displayed at the end of each played game."},
    {15, "(E)= MISC PLAY game. This is the game that you challenge the words"},
    {16, "that you entered. This is good for specialized words, children, education,"},
    {17, "memorization, or just for fun. The sky is the limit on this one."},
    {19, "(F)= ADD MISC WORDS. Add any kind of words for whatever  category you"},
    {20, "like. This is great for all different ages and various levels of skill. In"},
    {21, "the registered version there are 6 different user defineable word games."},
    {22, "In the README.TXT file it explains in full the usage and safetys for adding"},
    {23, "words. Just don't add a blank or it will sometimes choose it. This feature"},
    {24, "is by far the best and it makes this a custom featured game. Their are 10"},
    {25, "wrong guesses allowed here. The registered version has level options."},
};

}  // namespace

void showHelp() {
    clearScreen(ClearArea::WholeScreen);
    // drawBorder prints in the colour in force, so the frame's colour is set before it and the
    // text's after it.
    setColor(10);
    drawBorder();
    setColor(14);
    for (const HelpLine& line : kHelpText) {
        locate(line.row, 4);
        printText(line.text, PrintEnd::NewLine);
    }
    locate(27, 50);
    setColor(15);
    printText("Press any key ...", PrintEnd::NewLine);
    // pollKey returns an empty string while no key is waiting, so this spins until one arrives;
    // which key it was is ignored.
    while (pollKey().empty()) {
    }
    clearScreen(ClearArea::WholeScreen);
}
