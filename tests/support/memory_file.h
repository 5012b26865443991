#pragma once
// Anonymous in-memory files for tests and fuzz targets: a place to hand to a channel as its
// file and read back afterwards, or a log held in memory. Needs no test framework.
#include <string>

namespace tolrep::testing {

// A new empty in-memory file, open for reading and writing (close-on-exec). Throws when the
// system cannot make one.
int MemoryFile();
// A new in-memory file holding bytes, its offset at the end. Throws when it cannot be filled.
int MemoryFileHolding(const std::string& bytes);
// Everything written to fd so far, read from offset 0; fd's own offset does not move.
std::string ReadBackFile(int fd);
// A path that opens the file behind fd anew ("/proc/self/fd/N").
std::string PathOfDescriptor(int fd);

}  // namespace tolrep::testing
