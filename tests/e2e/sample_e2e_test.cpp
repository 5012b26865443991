// The bundled sample log against its committed report and console output, byte for byte, with
// the clock fixed so the report's date line is known.
#include <gtest/gtest.h>

#include <string>

#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::FixedClockEnvironment;
using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

TEST(SampleLog, ReportAndRedirectedConsoleMatchTheirGoldenFiles) {
  TempDir dir;
  const std::string source = TOLREP_SOURCE_DIR;
  const std::string log = ReadWholeFile(source + "/examples/TELIX.USE");
  WriteWholeFile(dir / "TELIX.USE", log);

  const PipedRun run = RunPiped({"telix.use", "sample.txt"}, FixedClockEnvironment(), dir.Path);
  ASSERT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_EQ(ReadWholeFile(dir / "sample.txt"), ReadWholeFile(source + "/examples/TELIX.TXT"));
  EXPECT_EQ(run.Output, ReadWholeFile(source + "/tests/e2e/golden/sample-console.txt"));
  EXPECT_EQ(ReadWholeFile(dir / "TELIX.USE"), log) << "the log must never change";
}

}  // namespace
}  // namespace tolrep
