// The fatal error report, which ends the program.

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/private/console_internal.h"

namespace console {
namespace {

// True while the report is on its way to the screen.
bool reporting = false;

}  // namespace

void forgetFatalReport() {
    reporting = false;
}

}  // namespace console

using namespace console;

void fatalError(const std::string& message, const std::string& where) {
    const std::string report = message + " in " + where;
    // A failure while the report is on the screen only adds its line on standard error.
    if (!reporting) {
        reporting = true;
        try {
            prepareReport();
            newLine();
            printText(report, PrintEnd::Stay);
            newLine();
            newLine();
            printText("Hit any key to return to system", PrintEnd::Stay);
            pauseCounts(200000);
            discardTypedKeys();
            waitKey();
        } catch (const ProgramEnd&) {
            // The program ends below whether the key came or not.
        }
        newLine();
        reporting = false;
    }
    std::fprintf(stderr, "hangman: %s\n", report.c_str());
    throw ProgramEnd{kExitFatal};
}
