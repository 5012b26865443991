#pragma once
// The byte-scan paths the tests run: every path, natively where this processor has it and
// otherwise on emulated instructions where the build carries them (TOLREP_SCAN_EMULATION), for
// tests that hold every path against the plain rules. Needs no test framework.
#include <string>
#include <vector>

#include "analysis/byte_scan.h"

namespace tolrep::testing {

// Plain first, then the wider ones that run here; the first call says on standard error which
// of them run natively, which emulated, and which not at all.
std::vector<ScanPath> TestedScanPaths();

// Uses a path for as long as it lives, natively where the processor has it, else emulated,
// then the one used before.
struct ScanPathChoice {
  explicit ScanPathChoice(ScanPath path);
  ~ScanPathChoice();
  ScanPathChoice(const ScanPathChoice&) = delete;
  ScanPathChoice& operator=(const ScanPathChoice&) = delete;
  ScanPath Before;
  bool BeforeEmulated;
};

}  // namespace tolrep::testing
