#pragma once
// Small file helpers for tests: a temporary folder removed afterwards, whole-file reads and
// writes, and an in-memory file descriptor for capturing channel output.
#include <string>

namespace tolrep::testing {

// A fresh folder under /tmp, removed with everything in it when the value goes away.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path;
  std::string operator/(const std::string& name) const { return Path + "/" + name; }
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
// An anonymous in-memory file, opened for reading and writing.
int MemoryFile();
// Everything written to fd so far.
std::string ReadBackFile(int fd);

}  // namespace tolrep::testing
