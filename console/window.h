#pragma once
// Runs the program in a real window with sound when a device is there: SDL2 underneath on the
// desktop (console/window/), the page's canvas and WebAudio in a browser (console/browser/,
// where the title becomes the page's).

// Opens the window titled `title`, runs `program` in it and returns the exit status: the
// status of the ProgramEnd that ended it, or kExitNormal when it returned. With no display,
// says so in one line on standard error and returns kExitFatal without running it.
int runInWindow(const char* title, void (*program)());
