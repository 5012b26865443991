#pragma once
// The byte-scan paths this processor can run, for tests that hold every path against the
// plain rules. Needs no test framework.
#include <string>
#include <vector>

#include "analysis/byte_scan.h"

namespace tolrep::testing {

// Plain first, then the wider ones the processor has.
std::vector<ScanPath> AvailableScanPaths();

// Uses a path for as long as it lives, then the one used before.
struct ScanPathChoice {
  explicit ScanPathChoice(ScanPath path);
  ~ScanPathChoice();
  ScanPathChoice(const ScanPathChoice&) = delete;
  ScanPathChoice& operator=(const ScanPathChoice&) = delete;
  ScanPath Before;
};

}  // namespace tolrep::testing
