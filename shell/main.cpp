// The program's entry: the game in its window.

#include "console/window.h"
#include "shell/shell.h"

int main() {
    return runInWindow(kGameTitle, mainProgram);
}
