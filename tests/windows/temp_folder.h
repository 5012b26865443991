#pragma once
// A fresh folder under the Windows temporary folder, removed with its files afterwards, and
// whole-file helpers through the Windows calls (no CRT text mode on the way).
#include <string>

namespace tolrep::testing {

struct TempFolder {
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string Path;  // ends without a backslash
  std::string operator/(const std::string& name) const { return Path + "\\" + name; }
};

// Creates or empties the file and writes the bytes; throws when that fails.
void WriteFileBytesAt(const std::string& path, const std::string& bytes);
// The file's bytes; throws when it cannot be opened.
std::string ReadFileBytesAt(const std::string& path);

}  // namespace tolrep::testing
