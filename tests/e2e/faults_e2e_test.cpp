// Real runs of the built program with open, read, write and close made to fail at chosen
// calls by the preloaded libtolrep_faults.so. In every case: the exact failure report and
// status 255 (or a clean end where the fault can be survived), the report holding exactly the
// bytes written before the fault, the log unchanged, and on a terminal the terminal restored.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/log_reader.h"
#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/generated_log.h"
#include "support/piped_run.h"
#include "support/terminal_harness.h"

#ifdef TOLREP_FAULTS_LIBRARY

namespace tolrep {
namespace {

using testing::FirstReportLines;
using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

constexpr std::size_t LogBlocks = 10;
constexpr std::size_t CallsPerBlock = LogBlockSize / testing::CallBytes;
const std::string OldReport = "an older report\r\n";

// The clock fixed, so every run's report carries the same date line.
std::vector<EnvironmentChange> FaultEnvironment(const std::string& fault,
                                                const std::string& trace = {}) {
  std::vector<EnvironmentChange> environment =
      testing::FixedClockEnvironment(testing::CopyUnderTmp(TOLREP_FAULTS_LIBRARY));
  environment.push_back(
      {"TOLREP_FAULT", fault.empty() ? std::nullopt : std::optional<std::string>(fault)});
  environment.push_back(
      {"TOLREP_FAULT_TRACE", trace.empty() ? std::nullopt : std::optional<std::string>(trace)});
  return environment;
}

// The failure report is the last thing on standard output, its location in upper-case hex.
void ExpectFailureReportAtEnd(const std::string& output, const std::string& message) {
  EXPECT_EQ(testing::FailureReportAtEnd(output), message)
      << "output ends: "
      << output.substr(output.size() - std::min<std::size_t>(output.size(), 120));
}

// The log with calls in exactly LogBlocks read blocks, its clean report, and how the clean run
// wrote that report (the size of each write).
struct FaultBench {
  FaultBench() {
    EXPECT_EQ(LogBlockSize % testing::CallBytes, 0u);
    WriteWholeFile(Dir / "CALLS.USE", Log);
    const PipedRun clean =
        RunPiped({"CALLS.USE", "REPORT.TXT"}, FaultEnvironment({}, Dir / "trace"), Dir.Path);
    EXPECT_TRUE(clean.End.Exited);
    EXPECT_EQ(clean.End.ExitStatus, 0) << clean.Output;
    Clean = ReadWholeFile(Dir / "REPORT.TXT");
    std::istringstream trace(ReadWholeFile(Dir / "trace"));
    std::string call, name;
    long long asked = 0, result = 0;
    while (trace >> call >> name >> asked >> result) {
      if (call == "write" && name == "REPORT.TXT") ReportWrites.push_back(result);
    }
  }

  // What the report holds when the read after the first blocks read blocks fails: the head and
  // the rows of those blocks' calls but the last. The search for a call's duration tests for
  // the log's end before it stops, and that test reads the next block.
  std::string AfterLogBlocks(std::size_t blocks) const {
    const std::size_t rows = blocks == 0 ? 0 : blocks * CallsPerBlock - 1;
    return FirstReportLines(Clean, testing::ReportHeadLines + rows);
  }
  // The clean report's first writes writes, and extra bytes of the next one.
  std::string AfterReportWrites(std::size_t writes, std::size_t extra = 0) const {
    std::size_t bytes = extra;
    for (std::size_t i = 0; i < writes && i < ReportWrites.size(); ++i)
      bytes += static_cast<std::size_t>(ReportWrites[i]);
    return Clean.substr(0, bytes);
  }

  TempDir Dir;
  const std::string Log = testing::GeneratedLog(LogBlocks * CallsPerBlock);
  std::string Clean;
  std::vector<long long> ReportWrites;
};

const FaultBench& Bench() {
  static const FaultBench bench;
  return bench;
}

enum class Kept { OlderReport, AfterLogBlocks, AfterReportWrites, Whole };

struct FaultCase {
  std::string Fault;    // TOLREP_FAULT
  std::string Message;  // the failure report's message; empty for a run that ends in order
  Kept What;
  std::size_t Count = 0;  // read blocks or report writes kept
  std::size_t Extra = 0;  // bytes of the next report write kept
};

std::string ExpectedReport(const FaultBench& bench, const FaultCase& fault) {
  switch (fault.What) {
    case Kept::OlderReport:
      return OldReport;
    case Kept::AfterLogBlocks:
      return bench.AfterLogBlocks(fault.Count);
    case Kept::AfterReportWrites:
      return bench.AfterReportWrites(fault.Count, fault.Extra);
    case Kept::Whole:
      break;
  }
  return bench.Clean;
}

// Every comma-separated rule of fault took effect at least once in the run traced.
void ExpectEveryRuleFired(const std::string& trace, const std::string& fault) {
  const std::string lines = ReadWholeFile(trace);
  std::istringstream rules(fault);
  for (std::string rule; std::getline(rules, rule, ',');)
    EXPECT_NE(lines.find("fired " + rule + "\n"), std::string::npos) << rule << " never fired";
}

// Runs each case redirected and checks its end, its report and the log.
void ExpectPipedRuns(const FaultBench& bench, const std::vector<FaultCase>& cases) {
  for (const FaultCase& fault : cases) {
    SCOPED_TRACE(fault.Fault);
    WriteWholeFile(bench.Dir / "REPORT.TXT", OldReport);
    std::filesystem::remove(bench.Dir / "case-trace");
    const PipedRun run =
        RunPiped({"CALLS.USE", "REPORT.TXT"},
                 FaultEnvironment(fault.Fault, bench.Dir / "case-trace"), bench.Dir.Path);
    ASSERT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
    ExpectEveryRuleFired(bench.Dir / "case-trace", fault.Fault);
    if (fault.Message.empty()) {
      EXPECT_EQ(run.End.ExitStatus, 0);
      EXPECT_EQ(run.Output.find(" in module TOLREP "), std::string::npos);
    } else {
      EXPECT_EQ(run.End.ExitStatus, 255);
      ExpectFailureReportAtEnd(run.Output, fault.Message);
      EXPECT_EQ(run.Output.find(" Compiled In "), std::string::npos);
    }
    const std::string report = ReadWholeFile(bench.Dir / "REPORT.TXT");
    const std::string expected = ExpectedReport(bench, fault);
    EXPECT_EQ(report.size(), expected.size());
    EXPECT_TRUE(report == expected) << "the report differs from the bytes written before";
    EXPECT_TRUE(ReadWholeFile(bench.Dir / "CALLS.USE") == bench.Log) << "the log changed";
  }
}

TEST(FaultsEndToEnd, TheCleanRunWritesTheReportInSeveralBufferLoads) {
  const FaultBench& bench = Bench();
  ASSERT_GE(bench.ReportWrites.size(), 4u) << "the report cases below need four writes";
  long long total = 0;
  for (const long long bytes : bench.ReportWrites) total += bytes;
  EXPECT_EQ(total, static_cast<long long>(bench.Clean.size()));
  // Every call is in the report: its charged minutes are the minutes, one more for seconds.
  long long charged = 0;
  for (std::size_t i = 0; i < LogBlocks * CallsPerBlock; ++i)
    charged += static_cast<long long>(1 + i % 9 + ((i * 7) % 59 > 0 ? 1 : 0));
  EXPECT_TRUE(
      bench.Clean.ends_with("Minutes charged by Phone Co.:  " + std::to_string(charged) + " \r\n"))
      << bench.Clean.substr(bench.Clean.size() - 100);
}

TEST(FaultsEndToEnd, EveryInjectedFaultEndsAsItMustAndTheReportKeepsWhatWasWritten) {
  const FaultBench& bench = Bench();
  ASSERT_FALSE(bench.Clean.empty());
  // "read:...:k" keeps what the k - 1 blocks before the failed read gave (AfterLogBlocks). The
  // log has LogBlocks blocks, so read LogBlocks + 1 is the one that would find its end.
  const std::vector<FaultCase> cases = {
      {"open:CALLS.USE:1:EACCES", "Path/File access error", Kept::OlderReport},
      {"open:CALLS.USE:1:EMFILE", "Too many files", Kept::OlderReport},
      {"open:CALLS.USE:1:ENFILE", "Too many files", Kept::OlderReport},
      {"open:CALLS.USE:1:EIO", "File not found", Kept::OlderReport},
      {"open:CALLS.USE:1:EINTR", "", Kept::Whole},
      {"open:REPORT.TXT:1:EACCES", "Path/File access error", Kept::OlderReport},
      {"open:REPORT.TXT:1:EROFS", "Permission denied", Kept::OlderReport},
      {"open:REPORT.TXT:1:EMFILE", "Too many files", Kept::OlderReport},
      {"open:REPORT.TXT:1:ENOSPC", "Too many files", Kept::OlderReport},
      {"open:REPORT.TXT:1:ENOTDIR", "Path not found", Kept::OlderReport},
      {"open:REPORT.TXT:1:EINTR", "", Kept::Whole},
      {"read:CALLS.USE:1:EIO", "Device I/O error", Kept::AfterLogBlocks, 0},
      {"read:CALLS.USE:2:ENXIO", "Disk not ready", Kept::AfterLogBlocks, 1},
      {"read:CALLS.USE:3:EACCES", "Path/File access error", Kept::AfterLogBlocks, 2},
      {"read:CALLS.USE:4:EBADMSG", "Disk-media error", Kept::AfterLogBlocks, 3},
      {"read:CALLS.USE:6:EPERM", "Permission denied", Kept::AfterLogBlocks, 5},
      {"read:CALLS.USE:11:EIO", "Device I/O error", Kept::AfterLogBlocks, LogBlocks},
      {"read:CALLS.USE:2:EINTR", "", Kept::Whole},
      {"read:CALLS.USE:2+:short", "", Kept::Whole},
      {"write:REPORT.TXT:1:ENOSPC", "Disk full", Kept::AfterReportWrites, 0},
      {"write:REPORT.TXT:2:EIO", "Device I/O error", Kept::AfterReportWrites, 1},
      {"write:REPORT.TXT:3:EFBIG", "Disk full", Kept::AfterReportWrites, 2},
      {"write:REPORT.TXT:2:EPERM", "Permission denied", Kept::AfterReportWrites, 1},
      {"write:REPORT.TXT:4:EACCES", "Path/File access error", Kept::AfterReportWrites, 3},
      {"write:REPORT.TXT:2:EDQUOT", "Disk full", Kept::AfterReportWrites, 1},
      // A disk that fills up mid-write: half of the second load goes in, then no more.
      {"write:REPORT.TXT:2:short,write:REPORT.TXT:3:ENOSPC", "Disk full", Kept::AfterReportWrites,
       1, static_cast<std::size_t>(bench.ReportWrites.at(1) / 2)},
      {"write:REPORT.TXT:1+:short", "", Kept::Whole},
      {"write:REPORT.TXT:2:EINTR", "", Kept::Whole},
      // The log is only read: a complaint when closing it loses nothing.
      {"close:CALLS.USE:1:EIO", "", Kept::Whole},
      // A console that refuses its output does not stop the report.
      {"write:stdout:1+:EIO", "", Kept::Whole},
      {"write:stdout:2+:EPIPE", "", Kept::Whole},
  };
  ExpectPipedRuns(bench, cases);
}

// The log is read ahead on a thread of its own; where that thread cannot be started the
// program reads the log itself. Either way a read that fails at block k ends the run there,
// with the same message and the same report, and the read faults a run survives leave it
// whole.
TEST(FaultsEndToEnd, AReadFaultEndsTheRunAtItsBlockWithTheLogReadAheadOrNot) {
  const FaultBench& bench = Bench();
  const std::string trace = bench.Dir / "ahead-trace";
  std::filesystem::remove(trace);
  const PipedRun ahead =
      RunPiped({"CALLS.USE", "REPORT.TXT"}, FaultEnvironment({}, trace), bench.Dir.Path);
  EXPECT_EQ(ahead.End.ExitStatus, 0);
  EXPECT_NE(ReadWholeFile(trace).find("thread process 0 0\n"), std::string::npos)
      << "the log was not read ahead";
  std::vector<FaultCase> cases;
  for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{5}, LogBlocks,
                                  LogBlocks + 1}) {
    const std::string read = "read:CALLS.USE:" + std::to_string(block);
    for (const char* thread : {"", "thread:any:1:EAGAIN,"}) {
      cases.push_back({thread + read + ":EIO", "Device I/O error", Kept::AfterLogBlocks, block - 1});
      cases.push_back({thread + read + ":EINTR", "", Kept::Whole});
    }
  }
  cases.push_back({"thread:any:1:EAGAIN,read:CALLS.USE:1+:short", "", Kept::Whole});
  cases.push_back({"thread:any:1:EAGAIN", "", Kept::Whole});
  ExpectPipedRuns(bench, cases);
}

// Syncing and closing the report is where a device, a network file system or a quota reports
// a write it lost: the run must not claim the report was compiled.
TEST(FaultsEndToEnd, AReportWhoseCloseFailsEndsThroughTheFailureReport) {
  ExpectPipedRuns(Bench(), {
                               {"close:REPORT.TXT:1:EIO", "Device I/O error", Kept::Whole},
                               {"close:REPORT.TXT:1:ENOSPC", "Disk full", Kept::Whole},
                               {"sync:REPORT.TXT:1:EIO", "Device I/O error", Kept::Whole},
                               {"sync:REPORT.TXT:1:ENOSPC", "Disk full", Kept::Whole},
                               {"sync:REPORT.TXT:1:EDQUOT", "Disk full", Kept::Whole},
                               {"sync:REPORT.TXT:1:EINTR", "", Kept::Whole},
                           });
}

// The last count the console shows before the failure report.
long long LastCountShown(const std::string& output) {
  const std::size_t report = output.rfind("\r\n\r\n");
  if (report == std::string::npos) return -1;
  const std::size_t lineStart = output.rfind("\r\n", report - 1);
  const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 2;
  return std::stoll(output.substr(from, report - from));
}

// A read that fails inside a line: the call search counts a line before it reads it, the scan
// outside a search after it, so only in a search is the line cut by the failed read counted.
// Every line read before is counted, also after a damaged line (one the line rules read) that
// the count need not catch up for, since its read stays inside the block.
TEST(FaultsEndToEnd, AReadThatFailsInsideALineLeavesTheCountAsTheScanOrTheSearchKeepsIt) {
  struct Case {
    std::string Number;  // the phone number after the connection line
    bool DamagedLine;    // a line with a NUL after the number line
    bool CutLineCounted;
  };
  const Case cases[] = {{"1-212-555-0100", false, true},
                        {"555-0100", false, false},
                        {"1-212-555-0100", true, true},
                        {"555-0100", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Number + (c.DamagedLine ? ", a damaged line" : ""));
    TempDir dir;
    std::string log =
        "93-07-01  07:00:00  Connected with : Far Away BBS\r\n"
        "93-07-01  07:00:00  ++ At phone #  : " +
        c.Number + "\r\n";
    long long begun = 2;  // lines that start in the first block
    if (c.DamagedLine) {
      log += std::string("a line with a NUL\0 in it\r\n", 26);
      ++begun;
    }
    while (log.size() < 2 * LogBlockSize) {
      if (log.size() < LogBlockSize) ++begun;
      log += "a plain line of forty-two bytes, no mark\r\n";
    }
    ASSERT_EQ(std::string("\r\n").find(log[LogBlockSize - 1]), std::string::npos)
        << "the first block must end inside a line";
    WriteWholeFile(dir / "CUT.USE", log);
    const PipedRun run =
        RunPiped({"CUT.USE", "REPORT.TXT"}, FaultEnvironment("read:CUT.USE:2:EIO"), dir.Path);
    ASSERT_TRUE(run.End.Exited);
    EXPECT_EQ(run.End.ExitStatus, 255);
    ExpectFailureReportAtEnd(run.Output, "Device I/O error");
    EXPECT_EQ(LastCountShown(run.Output), c.CutLineCounted ? begun : begun - 1);
  }
}

TEST(FaultsEndToEnd, ABrokenConsoleAndAFullDiskStillEndWithStatus255) {
  const FaultBench& bench = Bench();
  const PipedRun run =
      RunPiped({"CALLS.USE", "REPORT.TXT"},
               FaultEnvironment("write:stdout:1+:EIO,write:REPORT.TXT:2:ENOSPC"), bench.Dir.Path);
  ASSERT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 255);
  EXPECT_EQ(run.Output, "");
  EXPECT_TRUE(ReadWholeFile(bench.Dir / "REPORT.TXT") == bench.AfterReportWrites(1));
}

TEST(FaultsEndToEnd, OnATerminalTheFailureIsShownAndTheTerminalRestored) {
  const FaultBench& bench = Bench();
  const std::vector<FaultCase> cases = {
      {"open:REPORT.TXT:1:EACCES", "Path/File access error", Kept::OlderReport},
      {"read:CALLS.USE:3:EIO", "Device I/O error", Kept::AfterLogBlocks, 2},
      {"write:REPORT.TXT:2:ENOSPC", "Disk full", Kept::AfterReportWrites, 1},
  };
  for (const FaultCase& fault : cases) {
    SCOPED_TRACE(fault.Fault);
    WriteWholeFile(bench.Dir / "REPORT.TXT", OldReport);
    TerminalRunOptions options;
    options.Arguments = {"CALLS.USE", "REPORT.TXT"};
    options.WorkingDirectory = bench.Dir.Path;
    std::filesystem::remove(bench.Dir / "case-trace");
    options.Environment = FaultEnvironment(fault.Fault, bench.Dir / "case-trace");
    options.Keys = {{"Hit any key to return to system", "x", 0, ProgramState::KeyWait}};
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    EXPECT_TRUE(run.End.Exited);
    EXPECT_EQ(run.End.ExitStatus, 255);
    EXPECT_EQ(run.KeysSent, 1u);
    ExpectEveryRuleFired(bench.Dir / "case-trace", fault.Fault);

    int failure = 0;  // 1-based row of the failure text
    for (std::size_t row = 0; row < run.Rows.size(); ++row)
      if (testing::FailureReportInRow(run.Rows[row])) failure = static_cast<int>(row) + 1;
    ASSERT_GT(failure, 0);
    const std::string& text = run.Rows[static_cast<std::size_t>(failure - 1)];
    EXPECT_TRUE(text.starts_with(fault.Message + " in module TOLREP   at address ")) << text;
    for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
      EXPECT_EQ(CellAt(run, failure, column).Foreground, -1) << column;
      EXPECT_FALSE(CellAt(run, failure, column).Blink) << column;
    }
    EXPECT_TRUE(run.CursorVisible);
    EXPECT_TRUE(run.CanonicalAtEnd);
    EXPECT_TRUE(run.EchoAtEnd);
    // Colours back to the default before the cursor is shown for the shell.
    const std::size_t reset = run.Raw.rfind("\x1b[0m");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_EQ(run.Raw.find("\x1b[0;", reset), std::string::npos);
    EXPECT_TRUE(run.Raw.ends_with("\x1b[?25h"));

    EXPECT_TRUE(ReadWholeFile(bench.Dir / "REPORT.TXT") == ExpectedReport(bench, fault));
    EXPECT_TRUE(ReadWholeFile(bench.Dir / "CALLS.USE") == bench.Log) << "the log changed";
  }
}

}  // namespace
}  // namespace tolrep

#endif  // TOLREP_FAULTS_LIBRARY
