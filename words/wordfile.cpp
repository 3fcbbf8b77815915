// Word files of 15-byte records and the random word of each game.

#include "words/wordfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#include "console/console.h"
#include "console/storage.h"
#include "words/random.h"
#include "words/words.h"

std::string SecretWord;

namespace wordfile {

File::File(int descriptor, std::string name) : descriptor_(descriptor), name_(std::move(name)) {}

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), name_(std::move(other.name_)) {}

File::~File() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

int File::closeNow() {
    return ::close(std::exchange(descriptor_, -1));
}

namespace {

enum class Operation { Open, Read, Write, Lock };

// A word file that another program holds locked is tried again every 50 ms for 2 seconds,
// then refused: the game's own appends hold it for milliseconds.
constexpr int kLockTryMilliseconds = 50;
constexpr int kLockTries = 40;

void sleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
// How the pauses between the tries pass: asleep, or on the console's clock while the game
// uses its files (withFatalReport).
void (*pauseBetweenTries)(double seconds) = sleepFor;

// The messages of the file system's failures, as the fatal error report names them.
std::string messageFor(int error, Operation operation) {
    switch (operation) {
        case Operation::Open:
            if (error == ENOENT || error == ENOTDIR) return "Path not found";
            // No room for the new file's entry (or its inode).
            if (error == ENOSPC || error == EDQUOT || error == EMLINK) return "Too many files";
            if (error == EBUSY || error == ETXTBSY || error == EAGAIN) return "Permission denied";
            break;
        case Operation::Write:
            if (error == ENOSPC || error == EDQUOT || error == EFBIG) return "Disk full";
            break;
        case Operation::Lock:
            return "Permission denied";
        case Operation::Read:
            break;
    }
    return "Path/File access error";
}

Failure failure(const std::string& name, Operation operation, int error) {
    const char* const action[] = {"open", "read", "write", "lock"};
    // A write to a file that could be opened for reading only fails with EBADF.
    const std::string detail = operation == Operation::Write && error == EBADF
                                   ? "it may be read but not written"
                                   : std::strerror(error);
    return Failure{messageFor(error, operation), name, action[static_cast<int>(operation)], detail};
}

[[noreturn]] void fail(const File& file, Operation operation) {
    throw failure(file.name(), operation, errno);
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The folder a file name lies in: "." for a name without one.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// The name itself when it exists (or cannot be looked at); otherwise the first, in byte
// order, of its folder's names that differ from it only in letter case; the name itself
// when there is none.
std::string spellingInFolder(const std::string& name) {
    struct stat info;
    if (::stat(name.c_str(), &info) == 0 || errno != ENOENT) return name;
    const std::size_t slash = name.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string base = name.substr(prefix.size());
    DIR* folder = ::opendir(folderOf(name).c_str());
    if (folder == nullptr) return name;
    std::string found;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string candidate = entry->d_name;
        if (sameIgnoringCase(candidate, base) && (found.empty() || candidate < found)) {
            found = candidate;
        }
    }
    ::closedir(folder);
    return found.empty() ? name : prefix + found;
}

// Makes a new file's name last like its contents: without it a power cut could lose the
// name, and with it every record written and flushed to the file.
void syncFolder(const std::string& name) {
    const int folder = ::open(folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

// Opens without ever waiting: a named pipe would otherwise hold open() until a writer
// came. Only a regular file is kept, and waits on its reads and writes as usual.
int openAtOnce(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
}

File regularFileOnly(int descriptor, const std::string& path) {
    File file(descriptor, path);
    struct stat info;
    if (::fstat(descriptor, &info) != 0) fail(file, Operation::Open);
    // Refused as a folder in its place is, with what the system the game was made for
    // says of a name that is no file it can open.
    if (!S_ISREG(info.st_mode)) {
        throw Failure{"Path/File access error", path, "open", "not a regular file"};
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail(file, Operation::Open);
    }
    return file;
}

void writeRecords(File& file, long long first, const std::string& records) {
    const off_t before = length(file);
    const off_t start = static_cast<off_t>(first - 1) * kRecordLength;
    // The bytes of an incomplete last record, which the first new record writes over.
    const std::string overwritten =
        readRecord(file, first).substr(0, static_cast<std::size_t>(before - start));
    bool changed = false;
    // Writes all the bytes at `offset`; false, with errno set, when a write fails.
    const auto writeAt = [&](const char* bytes, std::size_t size, off_t offset) {
        for (std::size_t done = 0; done < size;) {
            const ssize_t put = ::pwrite(file.descriptor(), bytes + done, size - done,
                                         offset + static_cast<off_t>(done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            changed = true;
            done += static_cast<std::size_t>(put);
        }
        return true;
    };
    // A write cut short leaves the file as it was: the bytes written over put back (they
    // lie within its old length, whose room on the disk is the file's already), and its
    // length.
    const auto failWrite = [&] {
        Failure failed = failure(file.name(), Operation::Write, errno);
        if (changed && (!writeAt(overwritten.data(), overwritten.size(), start) ||
                        ::ftruncate(file.descriptor(), before) != 0)) {
            failed.detail += "; the file could not be put back as it was";
        }
        throw failed;
    };
    if (!writeAt(records.data(), records.size(), start)) failWrite();
    while (::fsync(file.descriptor()) != 0) {
        if (errno != EINTR) failWrite();
    }
    if (const int error = console::storeFile(file.name())) {
        errno = error;
        failWrite();
    }
}

// flock rather than fcntl locks: it works on a file opened for reading only (whose write
// then fails with its own message) and is not lost when another descriptor of the same
// file is closed. Closing the file releases it. It is tried without waiting, kLockTries
// times more between pauses, so that a program that holds it for longer is answered in a
// stated time, and the game's window goes on answering meanwhile.
void lock(File& file) {
    for (int tried = 0; ::flock(file.descriptor(), LOCK_EX | LOCK_NB) != 0;) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) fail(file, Operation::Lock);
        if (tried++ == kLockTries) {
            throw Failure{"Permission denied", file.name(), "lock",
                          "another program held it locked for " +
                              std::to_string(kLockTries * kLockTryMilliseconds / 1000) +
                              " seconds"};
        }
        pauseBetweenTries(kLockTryMilliseconds / 1000.0);
    }
    if (const int error = console::lockStoredFile(file.name())) {
        errno = error;
        fail(file, Operation::Lock);
    }
}

void unlock(File& file) {
    console::unlockStoredFile(file.name());
    if (::flock(file.descriptor(), LOCK_UN) != 0) fail(file, Operation::Lock);
}

}  // namespace

File open(const std::string& name) {
    if (const int error = console::loadStoredFile(name))
        throw failure(name, Operation::Open, error);
    const std::string path = spellingInFolder(name);
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    int descriptor = openAtOnce(path, O_RDWR | O_CREAT);
    if (descriptor >= 0 && !existed) syncFolder(path);
    if (descriptor < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS) {
            descriptor = openAtOnce(path, O_RDONLY);
        }
        if (descriptor < 0) throw failure(path, Operation::Open, error);
    }
    return regularFileOnly(descriptor, path);
}

File openToRead(const std::string& name) {
    if (const int error = console::loadStoredFile(name))
        throw failure(name, Operation::Open, error);
    const std::string path = spellingInFolder(name);
    const int descriptor = openAtOnce(path, O_RDONLY);
    if (descriptor < 0) throw failure(path, Operation::Open, errno);
    return regularFileOnly(descriptor, path);
}

void close(File& file) {
    if (file.closeNow() != 0) fail(file, Operation::Write);
}

long long length(File& file) {
    struct stat info;
    if (::fstat(file.descriptor(), &info) != 0) fail(file, Operation::Read);
    return info.st_size;
}

namespace {

// `size` bytes from `start`, padded with code 0 where the file ends.
std::string readAt(File& file, off_t start, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(file.descriptor(), bytes.data() + done, bytes.size() - done, start + done);
        if (got == 0) break;  // the file ends: the rest stays code 0
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(file, Operation::Read);
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace

std::string readRecord(File& file, long long record) {
    return readAt(file, static_cast<off_t>(record - 1) * kRecordLength, kRecordLength);
}

std::vector<std::string> records(File& file) {
    lock(file);
    const long long count = length(file) / kRecordLength;
    std::vector<std::string> all;
    for (long long number = 1; number <= count; ++number) all.push_back(readRecord(file, number));
    unlock(file);
    return all;
}

void append(File& file, const std::function<std::string(long long records)>& choose) {
    lock(file);
    const long long count = length(file) / kRecordLength;
    const std::string chosen = choose(count);
    if (!chosen.empty()) writeRecords(file, count + 1, chosen);
    unlock(file);
}

void withFatalReport(const std::function<void()>& use) {
    struct OnTheConsolesClock {
        OnTheConsolesClock() { pauseBetweenTries = pauseSeconds; }
        ~OnTheConsolesClock() { pauseBetweenTries = sleepFor; }
    } pauses;
    try {
        use();
    } catch (const Failure& failure) {
        fatalError(failure.message, failure.where());
    }
}

void offerCharacters(File& file) {
    // Each file's characters, once each, by its name.
    static std::map<std::string, std::string> charactersOf;
    std::array<bool, 256> held{};
    const long long records = length(file) / kRecordLength;
    for (const char c : readAt(file, 0, static_cast<std::size_t>(records * kRecordLength))) {
        held[static_cast<unsigned char>(c)] = true;
    }
    std::string& characters = charactersOf[file.name()];
    characters.clear();
    for (int code = 0; code < 256; ++code) {
        if (held[code]) characters += static_cast<char>(code);
    }
    std::string listed;
    for (const auto& [name, each] : charactersOf) listed += each;
    offerKeys(listed);
}

long long recordFor(std::uint64_t fraction, long long count) {
    if (count <= 0) return 1;
    const unsigned __int128 product =
        static_cast<unsigned __int128>(fraction) * static_cast<std::uint64_t>(count);
    return static_cast<long long>(product >> 64) + 1;
}

}  // namespace wordfile

void pickRandomWord(const std::string& wordFile) {
    reseedFromTimeOfDay();
    wordfile::withFatalReport([&] {
        wordfile::File file = wordfile::open(wordFile);
        const long long count = wordfile::length(file) / kRecordLength;
        SecretWord = wordfile::readRecord(file, wordfile::recordFor(nextFraction(), count));
        wordfile::offerCharacters(file);
        wordfile::close(file);
    });
}
