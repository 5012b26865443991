#pragma once
// Small file helpers for tests: a temporary folder removed afterwards (bare, or holding a log),
// whole-file reads and writes; the in-memory files come from memory_file.h.
#include <string>

#include "support/memory_file.h"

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

// A TempDir holding the log LOG.USE with the bytes and an empty folder SUB, the folder itself
// open to everyone to read and search (0755).
struct LogFolder {
  explicit LogFolder(const std::string& logBytes);
  TempDir Dir;
};

// A copy of the file in a fresh folder under /tmp that everyone may search, both of mode 0755,
// made on the first call for that path and removed when the test program ends. For what
// another user must reach, and for a library named in LD_PRELOAD, which splits its list at
// blanks: the build tree's own path may hold one.
const std::string& CopyUnderTmp(const std::string& path);

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Creates or empties the file and writes the bytes; throws when that fails.
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace tolrep::testing
