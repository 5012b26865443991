// The run under an address-space limit (ulimit -v), swept from too little to start the program
// at all to enough for the whole run: every run that starts ends either whole or through the
// failure report "Out of memory" (status 255) with the report keeping what was written and the
// terminal put back; none aborts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/generated_log.h"
#include "support/piped_run.h"
#include "support/sanitized.h"
#include "support/terminal_harness.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WithoutDateLine;
using testing::WriteWholeFile;

constexpr int LoaderFailed = 127;  // the dynamic loader or exec gave up before the program ran

using testing::Sanitized;

struct SampleRun {
  SampleRun() {
    WriteWholeFile(Dir / "TELIX.USE",
                   ReadWholeFile(std::string(TOLREP_SOURCE_DIR) + "/examples/TELIX.USE"));
    const PipedRun clean = RunPiped({"TELIX.USE", "CLEAN.TXT"}, {}, Dir.Path);
    EXPECT_EQ(clean.End.ExitStatus, 0);
    Clean = WithoutDateLine(ReadWholeFile(Dir / "CLEAN.TXT"));
  }
  TempDir Dir;
  std::string Clean;
};

TEST(LowMemory, EveryRunThatStartsEndsWholeOrThroughOutOfMemory) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address limit";
  const SampleRun sample;
  int outOfMemory = 0;
  int whole = 0;
  int lowestClean = 0;
  for (rlim_t kilobytes = 4096; kilobytes <= 8192; kilobytes += 16) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    std::remove((sample.Dir / "REPORT.TXT").c_str());
    const PipedRun run = RunPiped({"TELIX.USE", "REPORT.TXT"}, {}, sample.Dir.Path, 10000, [=] {
      const struct rlimit limit { kilobytes * 1024, kilobytes * 1024 };
      if (setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("setrlimit");
      // The loader's complaints when the program cannot even start are no news here.
      const int nothing = open("/dev/null", O_WRONLY);
      if (nothing < 0 || dup2(nothing, STDERR_FILENO) < 0) throw std::runtime_error("stderr");
      close(nothing);
    });
    ASSERT_FALSE(run.End.TimedOut);
    ASSERT_TRUE(run.End.Exited) << "ended by signal " << run.End.Signal;
    if (run.End.ExitStatus == LoaderFailed) continue;
    if (lowestClean == 0) lowestClean = static_cast<int>(kilobytes);
    if (run.End.ExitStatus == 0) {
      ++whole;
      EXPECT_TRUE(WithoutDateLine(ReadWholeFile(sample.Dir / "REPORT.TXT")) == sample.Clean);
      continue;
    }
    ++outOfMemory;
    ASSERT_EQ(run.End.ExitStatus, 255);
    EXPECT_TRUE(
        run.Output.ends_with("\r\nOut of memory in module TOLREP   at address 0000:0000\r\n"))
        << run.Output;
    const std::string report = ReadWholeFile(sample.Dir / "REPORT.TXT");
    EXPECT_TRUE(sample.Clean.starts_with(WithoutDateLine(report))) << "not what a clean run wrote";
  }
  EXPECT_GT(outOfMemory, 0) << "no limit in the sweep ran out of memory";
  EXPECT_GT(whole, 0) << "no limit in the sweep was enough";
  std::printf("lowest limit that starts and ends cleanly: %d KB\n", lowestClean);
}

// On a terminal, around the limits where memory runs out: the cursor is shown again and the
// settings are back, whether the run ran out of memory (after the key wait) or not.
TEST(LowMemory, OnATerminalTheTerminalIsPutBack) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address limit";
  const SampleRun sample;
  int outOfMemory = 0;
  int outOfMemoryDrawn = 0;
  for (int kilobytes = 5632; kilobytes <= 6656; kilobytes += 64) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    std::remove((sample.Dir / "REPORT.TXT").c_str());
    TerminalRunOptions options;
    options.Program = "/bin/bash";
    options.Arguments = {"-c",        "ulimit -v " + std::to_string(kilobytes) + " && exec \"$@\"",
                         "bash",      TOLREP_BINARY,
                         "TELIX.USE", "REPORT.TXT"};
    options.WorkingDirectory = sample.Dir.Path;
    options.Keys = {{"Hit any key to return to system", "x", 0, ProgramState::KeyWait}};
    options.TimeoutMilliseconds = 10000;
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    ASSERT_TRUE(run.End.Exited) << "ended by signal " << run.End.Signal;
    if (run.End.ExitStatus == LoaderFailed) continue;
    if (run.End.ExitStatus == 255) {
      ++outOfMemory;
      EXPECT_NE(run.Raw.find("Out of memory in module TOLREP   at address 0000:0000"),
                std::string::npos);
      // Out of memory before the console was taken into use: nothing drawn, no key wait.
      const bool drawn = run.Raw.find("\x1b[?25l") != std::string::npos;
      EXPECT_EQ(run.KeysSent, drawn ? 1u : 0u);
      if (drawn) ++outOfMemoryDrawn;
      EXPECT_TRUE(
          sample.Clean.starts_with(WithoutDateLine(ReadWholeFile(sample.Dir / "REPORT.TXT"))))
          << "not what a clean run wrote";
    } else {
      EXPECT_EQ(run.End.ExitStatus, 0);
      EXPECT_TRUE(WithoutDateLine(ReadWholeFile(sample.Dir / "REPORT.TXT")) == sample.Clean);
    }
    EXPECT_TRUE(run.CursorVisible);
    EXPECT_TRUE(run.EchoAtEnd);
    EXPECT_TRUE(run.CanonicalAtEnd);
    EXPECT_GE(LastSent(run.Raw, "\x1b[0m"), LastSent(run.Raw, "\x1b[0;")) << "colours left set";
  }
  EXPECT_GT(outOfMemoryDrawn, 0) << "no limit in the sweep ran out of memory once drawing";
  EXPECT_GT(outOfMemory, 0) << "no limit in the sweep ran out of memory";
}

}  // namespace
}  // namespace tolrep
