#pragma once
// Unnamed temporary files, for bytes that are held longer than memory should hold them (see
// analysis/byte_store.h). Such a file has no name in any folder, or loses it as it is made, so
// nothing of it is left behind however the run ends. It is made in TMPDIR (on Windows, the
// folder TMP or TEMP names), else in the system's temporary folder. Every failure gives the
// errno reason in error.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolrep {

// The folder the files are made in, for messages.
std::string SpillFolder();
// A new, empty file open for reading and writing; -1 when it cannot be made.
int OpenSpillFile(int& error);
// Writes all size bytes at the file offset at.
bool WriteSpillBytes(int fd, std::int64_t at, const char* data, std::size_t size, int& error);
// Reads size bytes from the file offset at; they must have been written.
bool ReadSpillBytes(int fd, std::int64_t at, char* data, std::size_t size, int& error);
// Closes fd if it is open (the file is gone then) and marks it closed (-1).
void CloseSpillFile(int& fd);

}  // namespace tolrep
