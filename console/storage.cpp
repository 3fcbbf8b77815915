// Storage apart from the working directory: whatever the backend in force keeps, if any.

#include "console/storage.h"

#include "console/private/backend.h"

namespace console {
namespace {

Storage* current = nullptr;

}  // namespace

void setStorage(Storage* storage) {
    current = storage;
}

int loadStoredFile(const std::string& name) {
    return current != nullptr ? current->load(name) : 0;
}
int lockStoredFile(const std::string& name) {
    return current != nullptr ? current->lock(name) : 0;
}
void unlockStoredFile(const std::string& name) {
    if (current != nullptr) current->unlock(name);
}
int storeFile(const std::string& name) {
    return current != nullptr ? current->store(name) : 0;
}

}  // namespace console
