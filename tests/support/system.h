#pragma once
// What a test asks of the system: a small file system of its own, and the rights of an
// ordinary user.

namespace support {

// Makes the working directory a small file system of its own, a tmpfs with the given
// options (size=4k: one page of data; nr_inodes=1: no room for a new file), in a mount
// namespace of this process alone, so that the mount ends with it: call it in a child (a
// death test), which checks what happens there. Root mounts as it is; an ordinary user
// gains the right to mount in a user namespace of its own, as `unshare -rm` does. Exits
// with status 97 when neither is allowed.
void mountSmallFileSystem(const char* options);
// Whether mountSmallFileSystem works here, tried in a child process; a test that needs it
// skips with kNoSmallFileSystem when it does not.
bool canMountSmallFileSystem();
inline constexpr const char* kNoSmallFileSystem =
    "mounting a tmpfs needs root or a user namespace, and neither is allowed here";

// Root may write any file whatever its mode bits, so a permission test drops to the
// ordinary user nobody first (in a child process: a death test). Exits when it cannot, so
// such a test fails rather than passes without its check.
void becomeOrdinaryUser();

}  // namespace support
