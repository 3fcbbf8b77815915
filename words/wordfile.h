#pragma once
// The file layer under the word files and the mapping from a random fraction to a record.
// Every call either succeeds or ends the program through the fatal error report with the
// file system's message; the failing file is closed first.

#include <cstdint>
#include <string>

namespace wordfile {

// A word file opened for fixed-length-record access.
struct File {
    int descriptor;
    // The name it was found under in the working directory.
    std::string name;
};

// Opens a word file of the working directory for reading and writing, a read-only one for
// reading only; a missing one is created empty under the given name. Where the exact name
// is missing, a file whose name differs only in letter case is used instead.
File open(const std::string& name);
// The file's length in bytes.
long long length(const File& file);
// Record `record` (from 1): 15 bytes, padded with code 0 where the file ends.
std::string readRecord(const File& file, long long record);
// Writes the 15 bytes of `record` as record number `number` (from 1) and flushes them to
// the disk before returning.
void writeRecord(const File& file, long long number, const std::string& record);
// An exclusive lock on the whole file, shared with every other program that locks it;
// waits for the one holding it.
void lock(const File& file);
void unlock(const File& file);
void close(const File& file);

// The record number, 1 to count, for u = fraction / 2^64 in [0, 1): floor(u * count) + 1,
// formed exactly; 1 for a count of 0.
long long recordFor(std::uint64_t fraction, long long count);

}  // namespace wordfile
