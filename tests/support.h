#pragma once
// What the tests of every folder share, in parts: fresh consoles and scratch working
// directories with word files in them (fixtures), small file systems and an ordinary user
// (system), runs of the word tool (word_tool), reading the headless console's screen and
// speaker (screen), and the screen compared with golden pictures (goldens). They see the
// console and the tests' console, nothing above.

#include "tests/support/fixtures.h"
#include "tests/support/goldens.h"
#include "tests/support/screen.h"
#include "tests/support/system.h"
#include "tests/support/word_tool.h"
