// Small file systems in mount namespaces, and dropping to an ordinary user.

#include "tests/support/system.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace support {

namespace {

// Writes a whole small file of /proc; false when it is refused.
bool writeProcFile(const char* name, const std::string& text) {
    const int fd = ::open(name, O_WRONLY);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// An ordinary user's own user namespace, in which it is still itself but may mount.
bool enterUserNamespace() {
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER) == 0 && writeProcFile("/proc/self/setgroups", "deny") &&
           writeProcFile("/proc/self/uid_map", uid + " " + uid + " 1") &&
           writeProcFile("/proc/self/gid_map", gid + " " + gid + " 1");
}

}  // namespace

void mountSmallFileSystem(const char* options) {
    const std::string here = std::filesystem::current_path().string();
    // The mounts of the new namespace are private, so that nothing shows outside it.
    const bool mounted =
        (::geteuid() == 0 || enterUserNamespace()) && ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", here.c_str(), "tmpfs", 0, options) == 0 && ::chdir(here.c_str()) == 0;
    if (!mounted) {
        std::fprintf(stderr, "cannot mount a tmpfs: %s\n", std::strerror(errno));
        std::_Exit(97);
    }
}

bool canMountSmallFileSystem() {
    const pid_t child = ::fork();
    if (child == 0) {
        mountSmallFileSystem("size=4k");
        std::_Exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void becomeOrdinaryUser() {
    if (::geteuid() != 0) return;
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobody) != 0 ||
        ::geteuid() == 0) {
        std::fputs("could not drop to user nobody\n", stderr);
        std::_Exit(99);
    }
}

}  // namespace support
