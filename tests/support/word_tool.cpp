// The word tool started in a child process, its output kept in memory.

#include "tests/support/word_tool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/system.h"

namespace support {

namespace {

std::string readWhole(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::pread(descriptor, buffer, sizeof buffer, text.size())) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

StartedTool startWordTool(const std::vector<std::string>& args, bool asOrdinaryUser) {
    const int out = ::memfd_create("out", MFD_CLOEXEC);
    const int err = ::memfd_create("err", MFD_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before the user changes: the ordinary user may not pass the folders of the
        // checkout (one under a home folder or a mktemp -d of mode 0700).
        const int tool = ::open(HANGMAN_WORDS_TOOL, O_RDONLY | O_CLOEXEC);
        if (asOrdinaryUser) becomeOrdinaryUser();
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv = {const_cast<char*>(HANGMAN_WORDS_TOOL)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::alarm(20);  // a tool that waits for ever fails the test rather than hanging it
        ::fexecve(tool, argv.data(), environ);
        std::_Exit(127);
    }
    return {pid, out, err};
}

ToolRun finish(const StartedTool& tool) {
    int status = 0;
    ::waitpid(tool.pid, &status, 0);
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWhole(tool.out),
                readWhole(tool.err)};
    ::close(tool.out);
    ::close(tool.err);
    return run;
}

ToolRun runWordTool(const std::vector<std::string>& args, bool asOrdinaryUser) {
    return finish(startWordTool(args, asOrdinaryUser));
}

}  // namespace support
