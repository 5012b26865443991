// The time of day set back or forward while a run goes on (by hand, or by a time service): the
// closing line still shows how long the run really took. The run is held in the middle by a
// reader that stalls, while a preloaded fake clock is moved.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "support/file_fixtures.h"
#include "support/stalled_pipe.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

// Enough lines that the counter's console text fills a widened pipe several times over.
std::string LinesOnly() {
  std::string lines;
  for (int i = 0; i < 300000; ++i) lines += "x\r\n";
  return lines;
}

TEST(ClockSteps, TheRunsSecondsAreTheTimeItTookWhateverTheClockDid) {
  const struct {
    std::string Why, Before, After, ReportDate;
  } cases[] = {
      {"set back an hour", "1993-08-01 09:00:00", "1993-08-01 08:00:00", "08-01-1993"},
      {"set forward an hour", "1993-08-01 09:00:00", "1993-08-01 10:00:00", "08-01-1993"},
      {"set back a day", "1993-08-02 00:00:01", "1993-08-01 00:00:01", "08-02-1993"},
      {"past midnight", "1993-08-01 23:59:59", "1993-08-02 00:00:02", "08-01-1993"},
  };
  TempDir dir;
  WriteWholeFile(dir / "LINES.USE", LinesOnly());
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Why);
    const std::string clockFile = dir / "clock";
    WriteWholeFile(clockFile, row.Before + "\n");
    const std::vector<EnvironmentChange> environment = {
        {"LD_PRELOAD", TOLREP_FAKETIME_LIBRARY},
        {"FAKETIME", std::nullopt},
        {"FAKETIME_TIMESTAMP_FILE", clockFile},
        {"FAKETIME_NO_CACHE", "1"},
        {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},  // the steady clock is the real one
        // The sanitizer build wants its runtime first; the preloaded clock is harmless to it.
        {"ASAN_OPTIONS", "verify_asan_link_order=0"},
    };
    const auto started = std::chrono::steady_clock::now();
    testing::StalledRun run;
    testing::StartStalled(run, dir.Path, {"LINES.USE", "REPORT.TXT"}, environment);
    ASSERT_TRUE(testing::AwaitFullPipe(run, testing::ConsoleWrittenByAThread));
    WriteWholeFile(clockFile, row.After + "\n");
    testing::Nap(1500);  // the run waits on with its clock moved
    testing::ReadUntilEnd(run);
    const auto took = std::chrono::steady_clock::now() - started;
    testing::CloseEnds(run);
    ASSERT_TRUE(run.End.Exited);
    ASSERT_EQ(run.End.ExitStatus, 0);
    std::smatch closing;
    ASSERT_TRUE(std::regex_search(run.Output, closing,
                                  std::regex("REPORT\\.TXT Compiled In ([0-9]+) Seconds!\r\n$")))
        << run.Output.substr(run.Output.size() - std::min<std::size_t>(run.Output.size(), 80));
    // No more than the run can have taken (the test's own time around it, rounded up), and at
    // least the second and a half it was held after the clock moved, less the rounding.
    const long seconds = std::stol(closing[1]);
    EXPECT_LE(seconds, std::chrono::duration_cast<std::chrono::seconds>(took).count() + 1);
    EXPECT_GE(seconds, 1);
    EXPECT_NE(ReadWholeFile(dir / "REPORT.TXT").find(row.ReportDate), std::string::npos)
        << "the report's date comes from the time of day";
  }
}

}  // namespace
}  // namespace tolrep
