#pragma once
// What a test asks of the system: a small file system of its own, and the rights of an
// ordinary user.

#include <string>

namespace support {

// Makes the working directory a small file system of its own, a tmpfs with the given
// options (size=4k: one page of data; nr_inodes=1: no room for a new file), in a mount
// namespace of this process alone, so that the mount ends with it: call it in a child (a
// death test), which checks what happens there. Root mounts as it is; an ordinary user
// gains the right to mount in a user namespace of its own, as `unshare -rm` does. Exits
// with status 97, saying which step failed and why, when it cannot.
void mountSmallFileSystem(const char* options);
// Why mountSmallFileSystem cannot work here, tried in a child process; "" when it works. A
// test that needs it skips with this reason.
std::string whyNoSmallFileSystem();

// Root may write any file whatever its mode bits, so a permission test drops to the
// ordinary user nobody first (in a child process: a death test). Exits when it cannot, so
// such a test fails rather than passes without its check.
void becomeOrdinaryUser();

}  // namespace support
