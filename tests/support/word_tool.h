#pragma once
// Runs of the word tool as built.

#include <sys/types.h>

#include <string>
#include <vector>

namespace support {

// The word tool as built, started with the arguments in the working directory; its output
// goes to memory, so that it takes no room on a small file system the test mounted.
// `asOrdinaryUser` runs it as user nobody. A tool still running after 20 s is killed.
struct StartedTool {
    pid_t pid;
    int out;
    int err;
};
StartedTool startWordTool(const std::vector<std::string>& args, bool asOrdinaryUser = false);
// What a run of the word tool printed, and how it ended.
struct ToolRun {
    int status;  // the exit status; -1 when it did not exit
    std::string out;
    std::string err;
};
// Waits for the tool to end.
ToolRun finish(const StartedTool& tool);
ToolRun runWordTool(const std::vector<std::string>& args, bool asOrdinaryUser = false);

}  // namespace support
