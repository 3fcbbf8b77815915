// Word files of 15-byte records and the random word of each game.

#include "words/wordfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "console/console.h"
#include "words/words.h"

std::string SecretWord;

namespace wordfile {
namespace {

enum class Operation { Open, Read, Write, Lock };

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

[[noreturn]] void fail(const std::string& name, Operation operation, int error) {
    const char* const action[] = {"open", "read", "write", "lock"};
    fatalError(messageFor(error, operation),
               name + " (" + action[static_cast<int>(operation)] + ")");
}

// Closes the file, then reports the failure.
[[noreturn]] void failOpenFile(const File& file, Operation operation) {
    const int error = errno;
    ::close(file.descriptor);
    fail(file.name, operation, error);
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

// The name itself when it exists (or cannot be looked at); otherwise the first, in byte
// order, of the working directory's names that differ from it only in letter case; the name
// itself when there is none.
std::string spellingInDirectory(const std::string& name) {
    struct stat info;
    if (::stat(name.c_str(), &info) == 0 || errno != ENOENT) return name;
    DIR* directory = ::opendir(".");
    if (directory == nullptr) return name;
    std::string found;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string candidate = entry->d_name;
        if (sameIgnoringCase(candidate, name) && (found.empty() || candidate < found)) {
            found = candidate;
        }
    }
    ::closedir(directory);
    return found.empty() ? name : found;
}

// Makes a new file's name last like its contents: without it a power cut could lose the
// name, and with it every record written and flushed to the file.
void syncWorkingDirectory() {
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    ::fsync(directory);
    ::close(directory);
}

}  // namespace

File open(const std::string& name) {
    const std::string path = spellingInDirectory(name);
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor >= 0 && !existed) syncWorkingDirectory();
    if (descriptor < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS) {
            descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (descriptor < 0) fail(path, Operation::Open, error);
    }
    return File{descriptor, path};
}

long long length(const File& file) {
    struct stat info;
    if (::fstat(file.descriptor, &info) != 0) failOpenFile(file, Operation::Read);
    return info.st_size;
}

std::string readRecord(const File& file, long long record) {
    std::string bytes(kRecordLength, '\0');
    const off_t start = static_cast<off_t>(record - 1) * kRecordLength;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(file.descriptor, bytes.data() + done, bytes.size() - done, start + done);
        if (got == 0) break;  // the file ends: the rest stays code 0
        if (got < 0) {
            if (errno == EINTR) continue;
            failOpenFile(file, Operation::Read);
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

void writeRecord(const File& file, long long number, const std::string& record) {
    const off_t start = static_cast<off_t>(number - 1) * kRecordLength;
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t put =
            ::pwrite(file.descriptor, record.data() + done, record.size() - done, start + done);
        if (put < 0) {
            if (errno == EINTR) continue;
            failOpenFile(file, Operation::Write);
        }
        done += static_cast<std::size_t>(put);
    }
    while (::fsync(file.descriptor) != 0) {
        if (errno != EINTR) failOpenFile(file, Operation::Write);
    }
}

// flock rather than fcntl locks: it works on a file opened for reading only (whose write
// then fails with its own message) and is not lost when another descriptor of the same
// file is closed.
void lock(const File& file) {
    while (::flock(file.descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) failOpenFile(file, Operation::Lock);
    }
}

void unlock(const File& file) {
    if (::flock(file.descriptor, LOCK_UN) != 0) failOpenFile(file, Operation::Lock);
}

void close(const File& file) {
    if (::close(file.descriptor) != 0) fail(file.name, Operation::Write, errno);
}

long long recordFor(std::uint64_t fraction, long long count) {
    if (count <= 0) return 1;
    const unsigned __int128 product =
        static_cast<unsigned __int128>(fraction) * static_cast<std::uint64_t>(count);
    return static_cast<long long>(product >> 64) + 1;
}

}  // namespace wordfile

namespace {

// The random source: a 64-bit state stepped and mixed as in SplitMix64. Its values are
// fractions of 2^64, so that floor(u * n) reaches every record of any file, however many
// records it holds beyond the 32,767 that a 16-bit count allows.
std::uint64_t generatorState = 0;

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t nextFraction() {
    generatorState += 0x9E3779B97F4A7C15ull;
    return mix(generatorState);
}

// Seconds since local midnight, to the hundredth, as a single-precision value.
float secondsSinceMidnight() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    ::localtime_r(&now.tv_sec, &local);
    const long hundredths = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 100L +
                            now.tv_nsec / 10'000'000L;
    return static_cast<float>(hundredths) / 100.0f;
}

// Mixes the time of day into the state: a new seed on every pick, while two picks within
// the same hundredth of a second still differ.
void reseedFromTimeOfDay() {
    const float seconds = secondsSinceMidnight();
    std::uint32_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    generatorState = mix(generatorState ^ bits);
}

}  // namespace

void pickRandomWord(const std::string& wordFile) {
    reseedFromTimeOfDay();
    const wordfile::File file = wordfile::open(wordFile);
    const long long count = wordfile::length(file) / kRecordLength;
    SecretWord = wordfile::readRecord(file, wordfile::recordFor(nextFraction(), count));
    wordfile::close(file);
}
