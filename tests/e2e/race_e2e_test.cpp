// Names swapped while the built program opens its files: another program exchanges the
// report's name with a symbolic link to the log, or the log's name with a FIFO, over and over
// (renameat2 with RENAME_EXCHANGE) while the program runs again and again. Every run must end
// soon, either in order or through a refusal, and the log must stay byte for byte as it was.
// TOLREP_RACE_RUNS sets the number of runs (default 200); the loop stops at the first changed
// log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/generated_log.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::WriteWholeFile;

const std::string LogBytes = testing::GeneratedLog(20);

int RaceRuns() {
  const char* wanted = std::getenv("TOLREP_RACE_RUNS");
  return wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : 200;
}

// Exchanges the two names in dir as fast as it can until it is stopped.
struct NameSwapper {
  NameSwapper(const std::string& first, const std::string& second)
      : Swapper([this, first, second] {
          while (!Stop) {
            if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) ==
                0)
              ++Swaps;
          }
        }) {}
  ~NameSwapper() {
    Stop = true;
    Swapper.join();
  }
  std::atomic<bool> Stop{false};
  std::atomic<long> Swaps{0};
  std::thread Swapper;
};

// "status N" or "status N: message" for a run, counted by kind of end.
std::string EndOf(const PipedRun& run) {
  if (!run.End.Exited) return run.End.TimedOut ? "timed out" : "signal";
  const std::optional<std::string> message = testing::FailureReportAtEnd(run.Output);
  return "status " + std::to_string(run.End.ExitStatus) + (message ? ": " + *message : "");
}

std::string Tally(const std::map<std::string, int>& ends) {
  std::string text;
  for (const auto& [end, count] : ends) text += "\n  " + std::to_string(count) + " x " + end;
  return text;
}

TEST(NameRaces, TheReportsNameSwappedWithALinkToTheLogNeverTouchesTheLog) {
  const testing::TempDir dir;
  WriteWholeFile(dir / "LOG.USE", LogBytes);
  WriteWholeFile(dir / "OUT.TXT", "");
  ASSERT_EQ(::symlink("LOG.USE", (dir / "EVIL").c_str()), 0);
  std::map<std::string, int> ends;
  const int runs = RaceRuns();
  int done = 0;
  long swaps = 0;
  {
    const NameSwapper swapper(dir / "OUT.TXT", dir / "EVIL");
    for (int i = 0; i < runs; ++i) {
      const PipedRun run = RunPiped({"LOG.USE", "OUT.TXT"}, {}, dir.Path, 10000);
      done = i + 1;
      ++ends[EndOf(run)];
      if (ReadWholeFile(dir / "LOG.USE") != LogBytes) {
        ADD_FAILURE() << "run " << i + 1 << " changed the log, ending " << EndOf(run);
        break;
      }
    }
    swaps = swapper.Swaps;
  }
  std::printf("%d of %d runs, %ld swaps:%s\n", done, runs, swaps, Tally(ends).c_str());
  EXPECT_GT(swaps, 0) << "the names were never exchanged";
  for (const auto& [end, count] : ends) {
    EXPECT_TRUE(end == "status 0" || end == "status 255: File already open") << end;
  }
  // The race was real: both ways out were taken.
  EXPECT_GT(ends["status 255: File already open"], 0) << Tally(ends);
  EXPECT_GT(ends["status 0"], 0) << Tally(ends);
}

TEST(NameRaces, TheLogsNameSwappedWithAFifoNeverHoldsTheRun) {
  const testing::TempDir dir;
  WriteWholeFile(dir / "LOG.USE", LogBytes);
  ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0644), 0);
  std::map<std::string, int> ends;
  const int runs = RaceRuns();
  int done = 0;
  long swaps = 0;
  {
    const NameSwapper swapper(dir / "LOG.USE", dir / "FIFO");
    for (int i = 0; i < runs; ++i) {
      const PipedRun run = RunPiped({"LOG.USE", "OUT.TXT"}, {}, dir.Path, 10000);
      done = i + 1;
      ++ends[EndOf(run)];
      if (!run.End.Exited) {
        ADD_FAILURE() << "run " << i + 1 << " did not end: " << EndOf(run);
        break;
      }
    }
    swaps = swapper.Swaps;
  }
  std::printf("%d of %d runs, %ld swaps:%s\n", done, runs, swaps, Tally(ends).c_str());
  EXPECT_GT(swaps, 0) << "the names were never exchanged";
  // Found as a FIFO ("Not Found!"), refused once open, or read whole: never anything else.
  for (const auto& [end, count] : ends) {
    EXPECT_TRUE(end == "status 0" || end == "status 255: File not found") << end;
  }
  // The race was real: some runs met the FIFO only once the log was open, others did not.
  EXPECT_GT(ends["status 255: File not found"], 0) << Tally(ends);
  EXPECT_GT(ends["status 0"], 0) << Tally(ends);
  const bool logHere = std::filesystem::is_regular_file(dir / "LOG.USE");
  EXPECT_EQ(ReadWholeFile(dir / (logHere ? "LOG.USE" : "FIFO")), LogBytes);
}

}  // namespace
}  // namespace tolrep
