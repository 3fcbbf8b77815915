#pragma once
// Storage apart from the working directory, for the files that the player writes, where the
// working directory lasts only as long as the program (in a browser, as long as the page).
// On the desktop the files themselves last, and each of these does nothing and succeeds.
// Each returns 0 or the errno value of the storage's refusal: ENOSPC when it is full, EACCES
// when there is none to be had.

#include <string>

namespace console {

// Copies the stored contents of the named file of the working directory over it, if the
// storage holds any.
int loadStoredFile(const std::string& name);
// Waits for the file's lock, shared with every other copy of the program, takes it, then
// loads the file as loadStoredFile does.
int lockStoredFile(const std::string& name);
void unlockStoredFile(const std::string& name);
// Hands the file's contents to the storage; returns once they are kept for good.
int storeFile(const std::string& name);

}  // namespace console
