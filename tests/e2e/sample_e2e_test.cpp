// The bundled sample log against its committed report and console output, byte for byte, with
// the clock fixed so the report's date line is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A name the shell was given in quotes is one name, blanks and all; a trailing dot is part of a
// name here, so PROG.EXE. is a file of its own and PROG.EXE stays as it was.
TEST(SampleLog, NamesWithBlanksAndTrailingDotsWriteTheSameReport) {
  TempDir dir;
  const std::string source = TOLREP_SOURCE_DIR;
  const std::string log = ReadWholeFile(source + "/examples/TELIX.USE");
  const std::string report = ReadWholeFile(source + "/examples/TELIX.TXT");
  WriteWholeFile(dir / "Long Log Name.use", log);
  WriteWholeFile(dir / "PROG.EXE", "MZ program");
  const struct {
    std::vector<std::string> Arguments;
    std::string Written, Closing;
  } cases[] = {
      {{"Long Log Name.use", "out1   x.txt"}, "out1   x.txt", "OUT1   X.TXT Compiled In "},
      {{"Long Log Name.use", "PROG.EXE."}, "PROG.EXE.", "PROG.EXE. Compiled In "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Written);
    const PipedRun run = RunPiped(row.Arguments, FixedClockEnvironment(), dir.Path);
    ASSERT_TRUE(run.End.Exited);
    EXPECT_EQ(run.End.ExitStatus, 0);
    EXPECT_NE(run.Output.find("Reading LONG LOG NAME.USE\r\n"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find(row.Closing), std::string::npos) << run.Output;
    EXPECT_EQ(ReadWholeFile(dir / row.Written), report);
  }
  EXPECT_EQ(ReadWholeFile(dir / "PROG.EXE"), "MZ program");
  EXPECT_EQ(ReadWholeFile(dir / "Long Log Name.use"), log);
}

}  // namespace
}  // namespace tolrep
