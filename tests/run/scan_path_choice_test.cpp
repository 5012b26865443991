// TOLREP_SCAN_PATH takes the named path into use, or tells why not and keeps the widest.
#include "run/scan_path_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analysis/byte_scan.h"

namespace tolrep {
namespace {

TEST(ChooseScanPathFromEnvironment, TakesTheNamedPathOrTellsWhyNot) {
  const ScanPath widest = CurrentScanPath();
  struct Case {
    const char* Value;
    ScanPath Named;  // for a name that is a path
    bool IsPath;
  };
  const Case cases[] = {
      {"plain", ScanPath::Plain, true},   {"sse2", ScanPath::Sse2, true},
      {"avx2", ScanPath::Avx2, true},     {"avx512", ScanPath::Avx512, true},
      {"AVX2", ScanPath::Plain, false},   {"sse", ScanPath::Plain, false},
      {"plain ", ScanPath::Plain, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    UseScanPath(widest);
    ASSERT_EQ(::setenv("TOLREP_SCAN_PATH", c.Value, 1), 0);
    ::testing::internal::CaptureStderr();
    ChooseScanPathFromEnvironment();
    const std::string told = ::testing::internal::GetCapturedStderr();
    const bool taken = c.IsPath && ScanPathAvailable(c.Named);
    EXPECT_EQ(CurrentScanPath(), taken ? c.Named : widest);
    EXPECT_EQ(told.empty(), taken) << told;
    if (!taken) {
      EXPECT_NE(told.find(std::string("the ") + ScanPathName(widest) + " path is used"),
                std::string::npos)
          << told;
    }
  }
  // Unset or empty, nothing is told and the path stays.
  for (const bool unset : {true, false}) {
    UseScanPath(ScanPath::Plain);
    ASSERT_EQ(unset ? ::unsetenv("TOLREP_SCAN_PATH") : ::setenv("TOLREP_SCAN_PATH", "", 1), 0);
    ::testing::internal::CaptureStderr();
    ChooseScanPathFromEnvironment();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(CurrentScanPath(), ScanPath::Plain);
  }
  ::unsetenv("TOLREP_SCAN_PATH");
  UseScanPath(widest);
}

}  // namespace
}  // namespace tolrep
