/*
 * Finds the usable byte-scan paths and switches between them by scope. Nested choices must end in
 * reverse order, since each restores the path it found.
 */
#include "support/scan_paths.h"

#include <stdexcept>

namespace tolrep::testing {

std::vector<ScanPath> AvailableScanPaths() {
  std::vector<ScanPath> paths;
  for (const ScanPath path : {ScanPath::Plain, ScanPath::Sse2, ScanPath::Avx2, ScanPath::Avx512})
    if (ScanPathAvailable(path)) paths.push_back(path);
  return paths;
}

// Before is read ahead of the switch, or it would hold the new path.
ScanPathChoice::ScanPathChoice(ScanPath path) : Before(CurrentScanPath()) {
  if (!UseScanPath(path)) throw std::runtime_error("scan path not available");
}

ScanPathChoice::~ScanPathChoice() {
  UseScanPath(Before);
}

}  // namespace tolrep::testing
