#pragma once
// Plain file access for the log and the report. Every refusal fails the run with the message
// that matches the error the system reported (see ReadErrorMessage and friends).
#include <cstddef>
#include <string_view>

namespace tolrep {

// Reads up to size bytes; 0 at the physical end of the file.
std::size_t ReadFileBytes(int fd, char* data, std::size_t size);
// Writes all size bytes.
void WriteFileBytes(int fd, const char* data, std::size_t size);
// Closes fd if it is open and marks it closed (-1). Errors are not reported here.
void CloseFile(int& fd);

}  // namespace tolrep
