#pragma once
// The file layer under the word files and the mapping from a random fraction to a record.
// A failure of the file system throws a Failure; the File, closed as the failure unwinds
// past it, is closed before anyone reports it. The game's routines report through the
// console's fatal error report (withFatalReport); the word tool prints it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wordfile {

// A word file opened for fixed-length-record access, closed when it goes out of scope (its
// lock goes with it).
class File {
  public:
    File(int descriptor, std::string name);
    File(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File& operator=(File&&) = delete;
    ~File();

    int descriptor() const { return descriptor_; }
    // The name it was found under.
    const std::string& name() const { return name_; }
    // Closes it now; close's result, with errno set on failure.
    int closeNow();

  private:
    int descriptor_;
    std::string name_;
};

// A failure of the file system while a word file was in use.
struct Failure {
    std::string message;  // as the fatal error report names it, e.g. "Disk full"
    std::string name;     // the file
    std::string action;   // "open", "read", "write" or "lock"
    std::string detail;   // the system's own account, e.g. "No space left on device"

    std::string where() const { return name + " (" + action + ")"; }
};

// Files that live on in storage apart from their folder (console/storage.h) are brought up
// to date from it as they are opened and locked, and written to it with each append.
//
// Opens a word file for reading and writing, a read-only one for reading only; a missing
// one is created empty under the given name. Where the exact name is missing, a file of the
// same folder whose name differs only in letter case is used instead. Anything but a
// regular file (a folder, a named pipe, a device) is refused at once, never waited on.
File open(const std::string& name);
// Opens an existing word file, looked up as open does, for reading only.
File openToRead(const std::string& name);
void close(File& file);

// The file's length in bytes.
long long length(File& file);
// Record `record` (from 1): 15 bytes, padded with code 0 where the file ends.
std::string readRecord(File& file, long long record);
// Every whole record of the file, read under its lock.
std::vector<std::string> records(File& file);
// Appends records after the last whole record of the file (over an incomplete one), on the
// disk before it returns. Under the file's lock, `choose` is told how many whole records
// the file holds and returns the records to append, 15 bytes each (none: nothing is
// written), so that another program appending at the same time never takes the same place.
// A failed write puts the file back as it was (the bytes it wrote over, and its length),
// then fails. A file that another program holds locked for 2 seconds fails with "Permission
// denied".
void append(File& file, const std::function<std::string(long long records)>& choose);

// Offers the player's keys (console offerKeys) the characters of every word file read so
// far: this one as it stands now, the others as they were when last read.
void offerCharacters(File& file);

// Runs `use` as the game's routines use word files: a wait for another program's lock
// passes on the console's clock (the window answers meanwhile, and a close ends the program
// at once), and a Failure ends the program through the fatal error report.
void withFatalReport(const std::function<void()>& use);

// The record number, 1 to count, for u = fraction / 2^64 in [0, 1): floor(u * count) + 1,
// formed exactly; 1 for a count of 0.
long long recordFor(std::uint64_t fraction, long long count);

}  // namespace wordfile
