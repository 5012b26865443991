// Names changed while the built program opens its files: another program exchanges the
// report's name with a symbolic link to the log, or the log's name with a FIFO, over and over
// (renameat2 with RENAME_EXCHANGE), or links a read-only file in and out under the report's
// name, while the program runs again and again; and two runs start at once onto a missing
// report. Every run must end soon, either in order or through a refusal; the log and the
// read-only file stay byte for byte as they were, and a run that ends in order leaves its
// whole report. TOLREP_RACE_RUNS sets the number of runs (default 200); the loop stops at the
// first fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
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

// Makes the change as fast as it can until it is stopped, counting the times it took.
struct NameChanger {
  explicit NameChanger(const std::function<bool()>& change)
      : Changer([this, change] {
          while (!Stop) {
            if (change()) ++Swaps;
          }
        }) {}
  ~NameChanger() {
    Stop = true;
    Changer.join();
  }
  std::atomic<bool> Stop{false};
  std::atomic<long> Swaps{0};
  std::thread Changer;
};

// Exchanges the two names.
std::function<bool()> Exchanging(const std::string& first, const std::string& second) {
  return [first, second] {
    return ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
  };
}

// Gives file a second name, then takes that name away again, whatever it names by then (a
// report a run has just created there too).
std::function<bool()> LinkingInAndOut(const std::string& file, const std::string& name) {
  return [file, name] {
    const bool linked = ::link(file.c_str(), name.c_str()) == 0;
    ::unlink(name.c_str());
    return linked;
  };
}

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
    const NameChanger swapper(Exchanging(dir / "OUT.TXT", dir / "EVIL"));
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
    const NameChanger swapper(Exchanging(dir / "LOG.USE", dir / "FIFO"));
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

TEST(NameRaces, TwoRunsAtOnceOntoAMissingReportLeaveTheWholeReportOfTheOneThatEndsInOrder) {
  const testing::TempDir dir;
  WriteWholeFile(dir / "LOG.USE", LogBytes);
  const std::vector<std::string> arguments = {"LOG.USE", "OUT.TXT"};
  const std::vector<EnvironmentChange> clock = testing::FixedClockEnvironment();
  const PipedRun clean = RunPiped(arguments, clock, dir.Path, 10000);
  ASSERT_EQ(EndOf(clean), "status 0") << clean.Output.substr(0, 200);
  const std::string cleanReport = ReadWholeFile(dir / "OUT.TXT");
  ASSERT_FALSE(cleanReport.empty());
  std::map<std::string, int> ends;
  const int runs = RaceRuns();
  int done = 0;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(dir / "OUT.TXT");
    PipedRun second;
    std::thread other([&] { second = RunPiped(arguments, clock, dir.Path, 10000); });
    const PipedRun first = RunPiped(arguments, clock, dir.Path, 10000);
    other.join();
    done = i + 1;
    const std::string round = EndOf(first) + " and " + EndOf(second);
    bool known = true;
    for (const PipedRun* run : {&first, static_cast<const PipedRun*>(&second)}) {
      const std::string end = EndOf(*run);
      ++ends[end];
      known = known && (end == "status 0" || end == "status 255: Permission denied");
    }
    // A refusal is the other run's lock, so that run ends in order.
    const bool inOrder = first.End.ExitStatus == 0 || second.End.ExitStatus == 0;
    const std::string report = ReadWholeFile(dir / "OUT.TXT");
    if (!known || !inOrder || report != cleanReport) {
      ADD_FAILURE() << "round " << i + 1 << " ended " << round << ", the report "
                    << (std::filesystem::exists(dir / "OUT.TXT")
                            ? std::to_string(report.size()) + " bytes of " +
                                  std::to_string(cleanReport.size())
                            : std::string("gone"));
      break;
    }
  }
  std::printf("%d of %d rounds of two runs:%s\n", done, runs, Tally(ends).c_str());
  // The race was real: some runs met the other's lock.
  EXPECT_GT(ends["status 255: Permission denied"], 0) << Tally(ends);
}

TEST(NameRaces, AReadOnlyFileLinkedInAndOutUnderTheReportsNameIsNeverWritten) {
  const testing::TempDir dir;
  WriteWholeFile(dir / "LOG.USE", LogBytes);
  const std::string kept = "another program's read-only file\r\n";
  WriteWholeFile(dir / "KEEP.TXT", kept);
  ASSERT_EQ(::chmod((dir / "KEEP.TXT").c_str(), 0444), 0);
  std::map<std::string, int> ends;
  const int runs = RaceRuns();
  int done = 0;
  long links = 0;
  {
    const NameChanger linker(LinkingInAndOut(dir / "KEEP.TXT", dir / "OUT.TXT"));
    for (int i = 0; i < runs; ++i) {
      const PipedRun run = RunPiped({"LOG.USE", "OUT.TXT"}, {}, dir.Path, 10000);
      done = i + 1;
      ++ends[EndOf(run)];
      if (ReadWholeFile(dir / "KEEP.TXT") != kept) {
        ADD_FAILURE() << "run " << i + 1 << " wrote the read-only file, ending " << EndOf(run);
        break;
      }
    }
    links = linker.Swaps;
  }
  std::printf("%d of %d runs, %ld links:%s\n", done, runs, links, Tally(ends).c_str());
  EXPECT_GT(links, 0) << "the file was never linked under the report's name";
  for (const auto& [end, count] : ends) {
    EXPECT_TRUE(end == "status 0" || end == "status 255: Path/File access error") << end;
  }
  // The race was real: some runs found the read-only file, others found no file.
  EXPECT_GT(ends["status 255: Path/File access error"], 0) << Tally(ends);
  EXPECT_GT(ends["status 0"], 0) << Tally(ends);
}

}  // namespace
}  // namespace tolrep
