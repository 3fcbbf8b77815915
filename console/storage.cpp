// Storage apart from the working directory: whatever the backend in force keeps.

#include "console/storage.h"

#include "console/backend.h"

namespace console {

int loadStoredFile(const std::string& name) {
    return backend().loadStoredFile(name);
}
int lockStoredFile(const std::string& name) {
    return backend().lockStoredFile(name);
}
void unlockStoredFile(const std::string& name) {
    backend().unlockStoredFile(name);
}
int storeFile(const std::string& name) {
    return backend().storeFile(name);
}

}  // namespace console
