#pragma once
// A listing's file as a C stream: made new, and written in large pieces past the stream's own
// buffer, with the system's reason for a failure rather than the run's message.
#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace tolrep {

// Creates path for writing as a binary stream, never over a file of that name (as fopen's
// "wbx"); nullptr with errno's reason when it cannot.
std::FILE* CreateStreamFile(const std::filesystem::path& path);
// Writes all size bytes to file's file, where the stream holds no buffered bytes of its own (it
// is unbuffered, or nothing went through it): one system write where the file takes them all.
// Returns 0, or the system's error (an errno value; EIO where there was none; EINTR where an
// end signal arrived before or during a write: after one, no write is begun).
int WriteStreamBytes(std::FILE* file, const char* data, std::size_t size);

}  // namespace tolrep
