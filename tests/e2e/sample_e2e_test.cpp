// The bundled sample log against its committed report and console output, byte for byte, with
// the clock fixed so the report's date line is known.
#include <gtest/gtest.h>

#include <string>

#include "support/file_fixtures.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

const std::vector<EnvironmentChange> FixedClock = {
    {"LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"},
    {"FAKETIME", "1993-08-01 09:00:00"},
    {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
    // The sanitizer build wants its runtime first; the preloaded clock is harmless to it.
    {"ASAN_OPTIONS", "verify_asan_link_order=0"},
};

TEST(SampleLog, ReportAndRedirectedConsoleMatchTheirGoldenFiles) {
  TempDir dir;
  const std::string source = TOLREP_SOURCE_DIR;
  const std::string log = ReadWholeFile(source + "/examples/TELIX.USE");
  WriteWholeFile(dir / "TELIX.USE", log);

  const PipedRun run = RunPiped({"telix.use", "sample.txt"}, FixedClock, dir.Path);
  ASSERT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_EQ(ReadWholeFile(dir / "sample.txt"), ReadWholeFile(source + "/examples/TELIX.TXT"));
  EXPECT_EQ(run.Output, ReadWholeFile(source + "/tests/e2e/golden/sample-console.txt"));
  EXPECT_EQ(ReadWholeFile(dir / "TELIX.USE"), log) << "the log must never change";
}

}  // namespace
}  // namespace tolrep
