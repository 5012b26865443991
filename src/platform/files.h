#pragma once
// Plain file access for the log and the report. Every refusal fails the run with the message
// that matches the error the system reported (see ReadErrorMessage and friends).
#include <cstddef>
#include <string>
#include <string_view>

namespace tolrep {

// Reads up to size bytes; 0 at the physical end of the file.
std::size_t ReadFileBytes(int fd, char* data, std::size_t size);
// Writes all size bytes.
void WriteFileBytes(int fd, const char* data, std::size_t size);
// Closes fd if it is open and marks it closed (-1). Errors are not reported here.
void CloseFile(int& fd);
// Closes a file that was written and marks it closed; a close that reports an error (a file
// system that could not keep the data) fails the run with the matching write message.
void CloseWrittenFile(int& fd);
// Opens /dev/null on any of descriptors 0, 1 and 2 that are closed.
void OpenStandardDescriptors();

// Opens path for reading; a refusal fails the run ("File not found", "Path not found", ...).
int OpenFileForReading(const std::string& path);
// Creates path, or empties it when it exists, for writing; a refusal fails the run.
int CreateFileForWriting(const std::string& path);
// True when path (symbolic links followed) names the very file open on fd: same device and
// inode, so another spelling or a hard link counts as the same file.
bool NamesOpenFile(const std::string& path, int fd);

// The failure message for an open that failed with error. The log's (forWriting false) and
// the report's tables differ for a missing file; directoryMissing tells the log's ENOENT
// "Path not found" apart from "File not found".
std::string_view OpenErrorMessage(int error, bool forWriting, bool directoryMissing = false);
// The failure message for a read that failed with error.
std::string_view ReadErrorMessage(int error);
// The failure message for a write that failed with error.
std::string_view WriteErrorMessage(int error);

}  // namespace tolrep
