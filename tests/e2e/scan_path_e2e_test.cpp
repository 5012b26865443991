// TOLREP_SCAN_PATH forces a byte-scan path for a run: every path gives the same report and the
// same console bytes; a path this processor lacks, or a name that is no path, is told on
// standard error and the widest path is taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "analysis/byte_scan.h"
#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/generated_log.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::FixedClockEnvironment;
using testing::GeneratedCall;
using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

// Calls as a log has them, now and then one whose lines end in a bare LF, hold NULs or run
// past the text limit, so that the line rules and the bulk pass take turns.
std::string DamagedLog() {
  std::string log;
  for (std::size_t i = 0; i < 4000; ++i) {
    std::string call = GeneratedCall(i);
    if (i % 37 == 5) {  // bare LF line ends, as after a transfer in text mode
      std::string bare;
      for (const char c : call)
        if (c != '\r') bare += c;
      call = bare + "\r\n";
    }
    if (i % 53 == 7) call.insert(call.find("Elapsed"), std::string(3, '\0'));
    if (i % 71 == 9) call.insert(0, std::string(400, 'x') + "Connected with LONG\r\n");
    log += call;
  }
  return log;
}

ScanPath WidestPath() {
  ScanPath widest = ScanPath::Plain;
  for (const ScanPath path : {ScanPath::Sse2, ScanPath::Avx2, ScanPath::Avx512})
    if (ScanPathAvailable(path)) widest = path;
  return widest;
}

struct PathRun {
  std::string Report, Console, Errors;
  int Status = -1;
};

PathRun RunOnPath(const TempDir& dir, const std::string& log, const std::string& pathName) {
  WriteWholeFile(dir / "CALLS.USE", log);
  std::vector<EnvironmentChange> environment = FixedClockEnvironment();
  environment.push_back({"TOLREP_SCAN_PATH", pathName});
  const std::string errors = dir / "errors";
  const PipedRun run =
      RunPiped({"calls.use", "calls.txt"}, environment, dir.Path, 60000, [&errors] {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 2) < 0) throw std::runtime_error("no standard error file");
        ::close(fd);
      });
  PathRun result;
  result.Status = run.End.Exited ? run.End.ExitStatus : -1;
  result.Console = run.Output;
  result.Report = ReadWholeFile(dir / "calls.txt");
  result.Errors = ReadWholeFile(errors);
  return result;
}

TEST(ScanPathChoice, EveryPathGivesTheSameReportAndConsole) {
  const TempDir dir;
  const std::string logs[] = {ReadWholeFile(std::string(TOLREP_SOURCE_DIR) + "/examples/TELIX.USE"),
                              DamagedLog()};
  const std::string widest = ScanPathName(WidestPath());
  for (std::size_t i = 0; i < std::size(logs); ++i) {
    const PathRun usual = RunOnPath(dir, logs[i], "");
    ASSERT_EQ(usual.Status, 0);
    EXPECT_EQ(usual.Errors, "");
    ASSERT_NE(usual.Report.find("Minutes charged"), std::string::npos);
    for (const char* name : {"plain", "sse2", "avx2", "avx512", "AVX2", "fastest"}) {
      SCOPED_TRACE(::testing::Message() << "log " << i << ", TOLREP_SCAN_PATH=" << name);
      const PathRun run = RunOnPath(dir, logs[i], name);
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Report, usual.Report);
      EXPECT_EQ(run.Console, usual.Console);
      ScanPath path = ScanPath::Plain;
      std::string expected;
      if (!ScanPathNamed(name, path))
        expected = std::string("tolrep: TOLREP_SCAN_PATH=") + name +
                   " is not a scan path (plain, sse2, avx2 or avx512); the " + widest +
                   " path is used\n";
      else if (!ScanPathAvailable(path))
        expected = std::string("tolrep: TOLREP_SCAN_PATH=") + name + " names the " +
                   ScanPathName(path) + " path, which this processor lacks; the " + widest +
                   " path is used\n";
      EXPECT_EQ(run.Errors, expected);
    }
  }
}

}  // namespace
}  // namespace tolrep
