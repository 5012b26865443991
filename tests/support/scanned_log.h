#pragma once
// The whole scan of a log, its report and plain console written into memory, for the tests and
// the fuzz target that hold one scan against another (a path, or the pruning switched off).
// Needs no test framework.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolrep::testing {

struct ScannedLog {
  std::string Report;   // without its date line
  std::string Console;  // the plain console's bytes
  std::int64_t LineCount = 0;
  std::string Failure;  // the message of a failure that ended the scan, else empty
  bool operator==(const ScannedLog&) const = default;
};

// ScanLog over the log at path, read in blocks of blockSize bytes.
ScannedLog ScanLogAt(const std::string& path, std::size_t blockSize);

}  // namespace tolrep::testing
