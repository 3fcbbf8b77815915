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

// Makes the working directory a tmpfs of a mount namespace of this process's own: "" when
// it is one, else which step failed and why.
std::string tryMountSmallFileSystem(const char* options) {
    const std::string here = std::filesystem::current_path().string();
    const auto failed = [](const char* step, const char* hint = "") {
        const int error = errno;
        return std::string(step) + ": " + std::strerror(error) + hint;
    };
    if (::geteuid() != 0 && !enterUserNamespace()) {
        return failed("not root, and making a user namespace failed",
                      errno == EPERM ? " (refused in a chroot, or where they are turned off)" : "");
    }
    if (::unshare(CLONE_NEWNS) != 0) return failed("making a mount namespace failed");
    // The mounts of the new namespace are private, so that nothing shows outside it.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("making the mounts private failed",
                      errno == EINVAL ? " (/ is not a mount point, as in a plain chroot)" : "");
    }
    if (::mount("tmpfs", here.c_str(), "tmpfs", 0, options) != 0)
        return failed("mounting it on the working directory failed");
    if (::chdir(here.c_str()) != 0) return failed("entering it failed");
    return "";
}

}  // namespace

void mountSmallFileSystem(const char* options) {
    const std::string why = tryMountSmallFileSystem(options);
    if (!why.empty()) {
        std::fprintf(stderr, "cannot mount a tmpfs: %s\n", why.c_str());
        std::_Exit(97);
    }
}

std::string whyNoSmallFileSystem() {
    int reason[2];
    if (::pipe(reason) != 0)
        return std::string("cannot mount a tmpfs: no pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reason[0]);
        const std::string why = tryMountSmallFileSystem("size=4k");
        const bool told =
            ::write(reason[1], why.data(), why.size()) == static_cast<ssize_t>(why.size());
        std::_Exit(told ? 0 : 1);
    }
    ::close(reason[1]);
    std::string why;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(reason[0], buffer, sizeof buffer)) > 0) why.append(buffer, got);
    ::close(reason[0]);
    int status = 0;
    const bool told = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
    if (!told) return "cannot mount a tmpfs: the process that tried ended without saying why";
    return why.empty() ? why : "cannot mount a tmpfs: " + why;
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
