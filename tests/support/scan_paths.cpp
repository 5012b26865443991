/*
 * Finds out which scan paths can be tested here and switches the path in use for the length of a
 * scope. The list is built once and then copied out to each caller, while the guard remembers both
 * the path and the way it ran.
 */
#include "support/scan_paths.h"

#include <cstdio>
#include <stdexcept>

namespace tolrep::testing {

namespace {

constexpr ScanPath AllPaths[] = {ScanPath::Plain, ScanPath::Sse2, ScanPath::Avx2, ScanPath::Avx512};

std::vector<ScanPath> PathsThatRun() {
  std::vector<ScanPath> paths;
  std::string told = "scan paths tested:";
  for (const ScanPath path : AllPaths) {
    const bool native = ScanPathAvailable(path);
    const bool emulated = !native && ScanPathEmulable(path);
    if (native || emulated) paths.push_back(path);
    told += std::string(" ") + ScanPathName(path) +
            (native     ? " native,"
             : emulated ? " emulated,"
                        : " not run (no emulation),");
  }
  told.back() = '\n';
  std::fputs(told.c_str(), stderr);
  return paths;
}

}  // namespace

std::vector<ScanPath> TestedScanPaths() {
  static const std::vector<ScanPath> paths = PathsThatRun();
  return paths;
}

ScanPathChoice::ScanPathChoice(ScanPath path)
    : Before(CurrentScanPath()), BeforeEmulated(CurrentScanPathEmulated()) {
  // Emulation is tried only when the native path is refused. The destructor does not run after
  // this throw.
  if (!UseScanPath(path) && !UseEmulatedScanPath(path))
    throw std::runtime_error("scan path neither on this processor nor emulated");
}

ScanPathChoice::~ScanPathChoice() {
  // The path alone does not tell how it ran.
  if (BeforeEmulated)
    UseEmulatedScanPath(Before);
  else
    UseScanPath(Before);
}

}  // namespace tolrep::testing
