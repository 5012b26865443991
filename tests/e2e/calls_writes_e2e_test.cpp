// tolrep-calls writing a listing of many pieces (the rows go out through a second thread) with
// writes made to fail by the preloaded libtolrep_faults.so: whichever piece fails, the run ends
// with the file's name and the system's reason, status 1, and the file as it was before. And
// under limits of the address space where that thread cannot be had, the rows written whole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "calls/calls_output.h"
#include "support/calls_log.h"
#include "support/child_process.h"
#include "support/file_fixtures.h"
#include "support/piped_run.h"
#include "support/sanitized.h"
#include "support/stalled_pipe.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

bool NoTemporaryFile(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path)) {
    if (entry.path().string().ends_with(".tmp")) return false;
  }
  return true;
}

#ifdef TOLREP_FAULTS_LIBRARY

struct ShellEnd {
  int Status = -1;
  std::string Errors;
};

// Runs the shell command (CALLS stands for the program) in dir with the fault rules (none when
// empty) and a trace of the calls in dir/trace.
ShellEnd FaultedShell(const TempDir& dir, const std::string& command, const std::string& fault) {
  std::filesystem::remove(dir / "trace");
  const std::vector<EnvironmentChange> environment = {
      {"LD_PRELOAD", testing::CopyUnderTmp(TOLREP_FAULTS_LIBRARY)},
      {"ASAN_OPTIONS", "verify_asan_link_order=0"},
      {"TOLREP_FAULT", fault.empty() ? std::nullopt : std::optional<std::string>(fault)},
      {"TOLREP_FAULT_TRACE", dir / "trace"},
      {"CALLS", TOLREP_CALLS_BINARY}};
  const PipedRun run = RunProgramPiped("/bin/sh", {"-c", command + " 2>errors.txt"},
                                       environment, dir.Path, 120000);
  ShellEnd result;
  result.Status = run.End.Exited ? run.End.ExitStatus : 128 + run.End.Signal;
  result.Errors = ReadWholeFile(dir / "errors.txt");
  return result;
}

// The writes the trace shows to a file whose name holds name.
int WritesTo(const TempDir& dir, const std::string& name) {
  std::istringstream lines(ReadWholeFile(dir / "trace"));
  int writes = 0;
  for (std::string line; std::getline(lines, line);) {
    writes += line.starts_with("write ") && line.find(name) != std::string::npos ? 1 : 0;
  }
  return writes;
}


TEST(CallsWrites, AFailedWriteOfAnyPieceEndsWithTheReasonAndLeavesTheFileAsItWas) {
  TempDir dir;
  WriteWholeFile(dir / "LOG.USE",
                 testing::MakeCallsLog({.Days = 3000, .SessionsPerDay = 6, .Seed = 7}).Bytes);
  const ShellEnd plain = FaultedShell(dir, "\"$CALLS\" LOG.USE > WHOLE.CSV", "");
  ASSERT_EQ(plain.Status, 0) << plain.Errors;
  const std::string whole = ReadWholeFile(dir / "WHOLE.CSV");
  ASSERT_GT(whole.size(), 4 * CallsOutputPiece);
  const std::string old = "an older listing\r\n";
  WriteWholeFile(dir / "OUT.CSV", old);
  const ShellEnd clean = FaultedShell(dir, "\"$CALLS\" -o OUT.CSV LOG.USE", "");
  ASSERT_EQ(clean.Status, 0) << clean.Errors;
  ASSERT_TRUE(ReadWholeFile(dir / "OUT.CSV") == whole);
  const int writes = WritesTo(dir, "OUT.CSV");
  ASSERT_GE(writes, 4) << "the cases below need pieces written by the second thread";
  struct Case {
    std::string Fault;
    std::string Errors;  // empty: the run succeeds
  };
  const std::string last = std::to_string(writes);
  const std::vector<Case> cases = {
      {"write:OUT.CSV:1:ENOSPC", "tolrep-calls: OUT.CSV: No space left on device\n"},
      {"write:OUT.CSV:2:ENOSPC", "tolrep-calls: OUT.CSV: No space left on device\n"},
      {"write:OUT.CSV:" + last + ":ENOSPC", "tolrep-calls: OUT.CSV: No space left on device\n"},
      {"write:OUT.CSV:2+:EIO", "tolrep-calls: OUT.CSV: Input/output error\n"},
      {"write:OUT.CSV:2+:short", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fault);
    WriteWholeFile(dir / "OUT.CSV", old);
    const ShellEnd run = FaultedShell(dir, "\"$CALLS\" -o OUT.CSV LOG.USE", c.Fault);
    EXPECT_NE(ReadWholeFile(dir / "trace").find("fired " + c.Fault + "\n"), std::string::npos)
        << "the rule never fired";
    EXPECT_EQ(run.Errors, c.Errors);
    EXPECT_EQ(run.Status, c.Errors.empty() ? 0 : 1);
    EXPECT_TRUE(ReadWholeFile(dir / "OUT.CSV") == (c.Errors.empty() ? whole : old));
    EXPECT_TRUE(NoTemporaryFile(dir));
  }
  // Standard output: the same message, naming it.
  const ShellEnd toOutput = FaultedShell(dir, "\"$CALLS\" LOG.USE > GOT.CSV", "write:stdout:3:EIO");
  EXPECT_EQ(toOutput.Status, 1);
  EXPECT_EQ(toOutput.Errors, "tolrep-calls: standard output: Input/output error\n");
}

#endif  // TOLREP_FAULTS_LIBRARY

using testing::Sanitized;

// From the least address space in which the system's loader can start the program, more never
// makes it end otherwise than whole or by "Cannot allocate memory": in particular not where its
// buffers or the writer's thread (its stack) no longer fit but the rest does.
TEST(CallsWrites, UnderAnAddressLimitTheRowsAreWrittenWholeOrEndByLackOfMemory) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address limit";
  TempDir dir;
  WriteWholeFile(dir / "LOG.USE",
                 testing::MakeCallsLog({.Days = 3000, .SessionsPerDay = 6, .Seed = 9}).Bytes);
  const PipedRun clean = RunProgramPiped(TOLREP_CALLS_BINARY, {"LOG.USE"}, {}, dir.Path);
  ASSERT_EQ(clean.End.ExitStatus, 0);
  ASSERT_GT(clean.Output.size(), 4 * CallsOutputPiece);
  bool started = false;
  int whole = 0;
  for (rlim_t kilobytes = 4096; kilobytes <= 20480; kilobytes += 128) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    std::filesystem::remove(dir / "OUT.CSV");
    const PipedRun run = RunProgramPiped(
        "/bin/sh", {"-c", "exec \"$0\" -o OUT.CSV LOG.USE 2>errors.txt", TOLREP_CALLS_BINARY}, {},
        dir.Path, 30000, [=] {
          const struct rlimit limit { kilobytes * 1024, kilobytes * 1024 };
          if (::setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("setrlimit");
        });
    ASSERT_FALSE(run.End.TimedOut);
    const std::string errors = ReadWholeFile(dir / "errors.txt");
    const bool ended = run.End.Exited && (run.End.ExitStatus == 0 || run.End.ExitStatus == 1);
    // The loader's own refusal (status 127, its message) comes before the program runs.
    started = started || !(run.End.Exited && run.End.ExitStatus == 127 &&
                           errors.find("error while loading shared libraries") != std::string::npos);
    if (!started) continue;
    ASSERT_TRUE(ended) << "ended by signal " << run.End.Signal << " or status "
                       << run.End.ExitStatus << ": " << errors;
    EXPECT_TRUE(NoTemporaryFile(dir));
    if (run.End.ExitStatus == 0) {
      ++whole;
      EXPECT_TRUE(ReadWholeFile(dir / "OUT.CSV") == clean.Output);
    } else {
      // Before the arguments are read, the log is not yet known by name.
      EXPECT_TRUE(errors == "tolrep-calls: LOG.USE: Cannot allocate memory\n" ||
                  errors == "tolrep-calls: Cannot allocate memory\n")
          << errors;
      EXPECT_FALSE(std::filesystem::exists(dir / "OUT.CSV"));
    }
  }
  EXPECT_GT(whole, 16) << "too few runs got far enough to write their rows";
}

// A listing to a pipe whose reader stalls waits for room, in the writer's thread for rows and
// in the main one for a slice; an end signal then ends the run by that signal, not only once
// the reader reads again. The signal is sent once any thread waits for room: the main thread
// may then be between two writes, and must not begin the next.
TEST(CallsWrites, AnEndSignalWhileTheReaderStallsEndsTheRun) {
  TempDir dir;
  WriteWholeFile(dir / "LOG.USE",
                 testing::MakeCallsLog({.Days = 3000, .SessionsPerDay = 6, .Seed = 9}).Bytes);
  const struct {
    std::vector<std::string> Arguments;
    int Signal;
  } cases[] = {{{"LOG.USE"}, SIGTERM},
               {{"LOG.USE"}, SIGINT},
               {{"LOG.USE"}, SIGHUP},
               {{"--slice", "LOG.USE"}, SIGTERM}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Arguments.front() + ", signal " + std::to_string(row.Signal));
    testing::StalledRun run;
    testing::StartStalled(run, dir.Path, row.Arguments, {}, false, TOLREP_CALLS_BINARY);
    ASSERT_TRUE(testing::AwaitFullPipe(run, true));
    kill(run.Pid, row.Signal);
    run.End = AwaitChild(run.Pid, 30000);
    EXPECT_FALSE(run.End.TimedOut) << "the run went on waiting for its reader";
    EXPECT_FALSE(run.End.Exited);
    EXPECT_EQ(run.End.Signal, row.Signal);
    testing::CloseEnds(run);
  }
}

// Rows to a file of their own name while the log (standard input, a pipe with one call in it
// and no end) keeps the run waiting: whichever signal that ends a process arrives, SIGPIPE too,
// the run ends by it and leaves neither the file nor its temporary one.
TEST(CallsWrites, AnySignalThatEndsTheRunLeavesNoTemporaryFile) {
  TempDir dir;
  for (const int signal : {SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    int log[2];
    ASSERT_EQ(::pipe2(log, O_CLOEXEC), 0);
    const std::string first =
        "93-07-02  19:13:02  Connected with : ACME BBS\r\n"
        "93-07-02  19:13:02  ++ At phone #  : 1-800-555-1212\r\n";
    ASSERT_EQ(::write(log[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    ExecArrays exec;
    PrepareExec(exec, TOLREP_CALLS_BINARY, {"-o", "OUT.CSV", "-"}, ChildEnvironment({}));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int nothing = ::open("/dev/null", O_RDWR);
      if (nothing < 0 || ::dup2(log[0], 0) != 0 || ::dup2(nothing, 1) != 1 ||
          ::dup2(nothing, 2) != 2 || ::chdir(dir.Path.c_str()) != 0)
        _exit(127);
      ExecutePrepared(exec);
    }
    ::close(log[0]);
    // The temporary file is made once the log's first bytes are read; the run then waits for more.
    bool made = false;
    for (int waited = 0; waited < 30000 && !made; waited += 10) {
      made = !NoTemporaryFile(dir);
      if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(made) << "no temporary file was made";
    ::kill(pid, signal);
    const ChildEnd end = AwaitChild(pid, 30000);
    ::close(log[1]);
    EXPECT_FALSE(end.TimedOut);
    EXPECT_FALSE(end.Exited);
    EXPECT_EQ(end.Signal, signal);
    EXPECT_TRUE(NoTemporaryFile(dir));
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.CSV"));
  }
}

}  // namespace
}  // namespace tolrep
