/*
 * Turns an environment setting into the byte-scan path before the run starts scanning; a refused
 * value costs one line on standard error and the run goes on.
 */
#include "run/scan_path_choice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/byte_scan.h"

namespace tolrep {

void ChooseScanPathFromEnvironment() {
  const char* const name = std::getenv("TOLREP_SCAN_PATH");
  if (name == nullptr || name[0] == '\0') return;
  ScanPath path = ScanPath::Plain;
  std::string trouble;
  if (!ScanPathNamed(name, path))
    trouble = "is not a scan path (plain, sse2, avx2 or avx512)";
  else if (!UseScanPath(path))
    trouble = std::string("names the ") + ScanPathName(path) + " path, which this processor lacks";
  // Still empty only when UseScanPath accepted the path, so a successful choice prints nothing.
  if (trouble.empty()) return;
  // CurrentScanPath is asked after the refusal, so the message ends with the path in force, not
  // the requested one.
  const std::string message = std::string("tolrep: TOLREP_SCAN_PATH=") + name + " " + trouble +
                              "; the " + ScanPathName(CurrentScanPath()) + " path is used\n";
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace tolrep
