#pragma once
// Plain file access for the log and the report. Every refusal fails the run with the message
// that matches the error the system reported (see ReadErrorMessage and friends).
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace tolrep {

// The descriptors of standard output and standard error output.
inline constexpr int StandardOutputFd = 1;
inline constexpr int StandardErrorFd = 2;

// Reads up to size bytes; 0 at the physical end of the file.
std::size_t ReadFileBytes(int fd, char* data, std::size_t size);
// Writes all size bytes.
void WriteFileBytes(int fd, const char* data, std::size_t size);
// Closes fd if it is open and marks it closed (-1). Errors are not reported here.
void CloseFile(int& fd);
// Closes a file that was written and marks it closed. Its bytes reach the device first; a
// sync or close that reports an error (a device or file system that could not keep the data)
// fails the run with the matching write message.
void CloseWrittenFile(int& fd);
// Opens /dev/null on any of descriptors 0, 1 and 2 that are closed.
void OpenStandardDescriptors();
// True when output (such as StandardOutputFd) writes to a regular file that is the very file
// open on fd (same device and inode).
bool WritesToFileOf(int output, int fd);
// True when output writes to a regular file that is the file path names (links followed).
bool WritesToFileAt(int output, const std::filesystem::path& path);

// Opens path for reading; a refusal fails the run ("File not found", "Path not found", ...),
// and so does anything that is not a regular file once it is open, such as a name swapped for
// a FIFO or a directory meanwhile (the open itself never waits).
int OpenFileForReading(const std::filesystem::path& path);
// Opens path for writing, creating it when it is missing. Fails the run before anything is
// emptied: "File already open" when it is the file open on logFd (by name, and then by the
// open descriptor, so a name swapped meanwhile cannot slip through) or the regular file
// standard output or standard error writes to; "Path/File access error" when the file has no write permission
// bit, whoever runs; "Permission denied" when another program holds a lock on it. Then locks
// it for this run and empties it. A file it creates has its directory synced, so that its name
// reaches the disk as its bytes will.
int CreateFileForWriting(const std::filesystem::path& path, int logFd);

// The failure message for opening the log that failed with error; directoryMissing tells
// ENOENT's "Path not found" apart from "File not found".
std::string_view LogOpenErrorMessage(int error, bool directoryMissing);
// The failure message for creating or opening the report that failed with error.
std::string_view ReportOpenErrorMessage(int error);
// The failure message for a read that failed with error.
std::string_view ReadErrorMessage(int error);
// The failure message for a write, a sync or a close that failed with error.
std::string_view WriteErrorMessage(int error);

}  // namespace tolrep
