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
            if (change()) ++Changes;
          }
        }) {}
  ~NameChanger() {
    Stop = true;
    Changer.join();
  }
  std::atomic<bool> Stop{false};
  std::atomic<long> Changes{0};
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

// What the runs of a race came to: their ends by kind, how many ran, how often the name changed.
struct RaceTally {
  std::map<std::string, int> Ends;
  int Done = 0;
  long Changes = 0;
};

// Runs the program on LOG.USE and OUT.TXT in dir, up to RaceRuns() times, while change is made
// as fast as it can; stops at the first run for which fault gives a failure text (empty when
// the run is sound). Prints the tally, changes naming what was counted, and expects changes.
RaceTally RunWhileChanging(const testing::TempDir& dir, const std::function<bool()>& change,
                           const std::function<std::string(const PipedRun&)>& fault,
                           const char* changes) {
  RaceTally tally;
  const int runs = RaceRuns();
  {
    const NameChanger changer(change);
    for (int i = 0; i < runs; ++i) {
      const PipedRun run = RunPiped({"LOG.USE", "OUT.TXT"}, {}, dir.Path, 10000);
      tally.Done = i + 1;
      ++tally.Ends[EndOf(run)];
      if (const std::string failure = fault(run); !failure.empty()) {
        ADD_FAILURE() << "run " << i + 1 << " " << failure;
        break;
      }
    }
    tally.Changes = changer.Changes;
  }
  std::printf("%d of %d runs, %ld %s:%s\n", tally.Done, runs, tally.Changes, changes,
              Tally(tally.Ends).c_str());
  EXPECT_GT(tally.Changes, 0) << "no " << changes << " were made";
  return tally;
}

// Every run ended in order or with the refusal, and the race was real: both ways out were
// taken.
void ExpectEndsInOrderOrRefused(RaceTally& tally, const std::string& refusal) {
  const std::string refused = "status 255: " + refusal;
  for (const auto& [end, count] : tally.Ends) {
    EXPECT_TRUE(end == "status 0" || end == refused) << end;
  }
  EXPECT_GT(tally.Ends[refused], 0) << Tally(tally.Ends);
  EXPECT_GT(tally.Ends["status 0"], 0) << Tally(tally.Ends);
}

TEST(NameRaces, TheReportsNameSwappedWithALinkToTheLogNeverTouchesTheLog) {
  const testing::TempDir dir;
  WriteWholeFile(dir / "LOG.USE", LogBytes);
  WriteWholeFile(dir / "OUT.TXT", "");
  ASSERT_EQ(::symlink("LOG.USE", (dir / "EVIL").c_str()), 0);
  RaceTally tally = RunWhileChanging(
      dir, Exchanging(dir / "OUT.TXT", dir / "EVIL"),
      [&](const PipedRun& run) {
        return ReadWholeFile(dir / "LOG.USE") != LogBytes ? "changed the log, ending " + EndOf(run)
                                                          : std::string();
      },
      "swaps");
  ExpectEndsInOrderOrRefused(tally, "File already open");
}

TEST(NameRaces, TheLogsNameSwappedWithAFifoNeverHoldsTheRun) {
  const testing::TempDir dir;
  WriteWholeFile(dir / "LOG.USE", LogBytes);
  ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0644), 0);
  RaceTally tally = RunWhileChanging(
      dir, Exchanging(dir / "LOG.USE", dir / "FIFO"),
      [](const PipedRun& run) {
        return run.End.Exited ? std::string() : "did not end: " + EndOf(run);
      },
      "swaps");
  // Found as a FIFO ("Not Found!"), refused once open, or read whole: never anything else;
  // some runs met the FIFO only once the log was open, others did not.
  ExpectEndsInOrderOrRefused(tally, "File not found");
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
  RaceTally tally = RunWhileChanging(
      dir, LinkingInAndOut(dir / "KEEP.TXT", dir / "OUT.TXT"),
      [&](const PipedRun& run) {
        return ReadWholeFile(dir / "KEEP.TXT") != kept
                   ? "wrote the read-only file, ending " + EndOf(run)
                   : std::string();
      },
      "links");
  // Some runs found the read-only file, others found no file.
  ExpectEndsInOrderOrRefused(tally, "Path/File access error");
}

}  // namespace
}  // namespace tolrep
