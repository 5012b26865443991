// The log line reader and the whole scan fed arbitrary bytes.
//
// TOLREP_FUZZ_SCAN_PATH (plain, sse2 or avx2) picks the byte-scan path the run uses; unset,
// the widest one the processor has. scripts/fuzz runs the target once per path.
//
// The first input byte picks the read block size (tiny blocks put CR, LF, NUL and Ctrl-Z on
// block edges; long inputs get larger ones); the rest is the log, held in an anonymous in-memory
// file. The lines read must be exactly those of a plain byte-by-byte reading of the line rules
// (the scan's reader: those a call search looks at), and the scan, writing its report into memory
// and its console to /dev/null, must count every one of them and end with the totals, or end with
// the one failure a log can cause: "Overflow".
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/byte_scan.h"
#include "analysis/log_reader.h"
#include "analysis/marked_lines.h"
#include "analysis/scan_log.h"
#include "output/console.h"
#include "output/report_channel.h"
#include "support/memory_file.h"
#include "support/reference_lines.h"
#include "text/run_end.h"

namespace {

using namespace tolrep;
using tolrep::testing::AsTheCallSearchLooks;
using tolrep::testing::LinesByTheRules;
using tolrep::testing::MarkedLinesOf;
using tolrep::testing::MarkedLinesSeen;
using tolrep::testing::MemoryFile;
using tolrep::testing::MemoryFileHolding;
using tolrep::testing::PathOfDescriptor;
using tolrep::testing::ReadBackFile;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "fuzz_scan_log: %s\n", what);
  std::abort();
}

// The path named by TOLREP_FUZZ_SCAN_PATH, taken into use once.
void ChooseScanPath() {
  static const bool chosen = [] {
    const char* const name = std::getenv("TOLREP_FUZZ_SCAN_PATH");
    if (name == nullptr || *name == '\0') return true;
    const std::string wanted(name);
    const ScanPath path =
        wanted == "plain"  ? ScanPath::Plain
        : wanted == "sse2" ? ScanPath::Sse2
        : wanted == "avx2" ? ScanPath::Avx2
                           : (Fault("TOLREP_FUZZ_SCAN_PATH: plain, sse2 or avx2"), ScanPath::Plain);
    if (!UseScanPath(path)) Fault("TOLREP_FUZZ_SCAN_PATH names a path this processor lacks");
    std::fprintf(stderr, "fuzz_scan_log: scan path %s\n", name);
    return true;
  }();
  (void)chosen;
}

// /dev/null, opened once: where the consoles write.
int Nowhere() {
  static const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  return nowhere;
}

// The file read with ReadMarkedLine in blocks of blockSize bytes, counted on a console that
// writes to /dev/null: every marked line, and the count of all.
MarkedLinesSeen ReadMarkedLines(int logFile, std::size_t blockSize, bool elapsedInSearchOnly) {
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, PathOfDescriptor(logFile));
  Console console;
  StartConsole(console, ConsoleMode{});
  console.Fd = Nowhere();
  MarkedLinesSeen seen;
  MarkedLineReader reader{.Log = log,
                          .Progress = console,
                          .LineCount = seen.LinesCounted,
                          .ElapsedInSearchOnly = elapsedInSearchOnly};
  MarkedLine line;
  while (ReadMarkedLine(reader, line)) {
    const std::size_t read = static_cast<std::size_t>(seen.LinesCounted) + reader.Uncounted;
    if (read == 0) Fault("a marked line before any line was read");
    seen.Lines.push_back({read - 1, std::string(line.Text), line.Markers.Connection,
                          line.Markers.Number, line.Markers.Elapsed});
  }
  CloseLog(log);
  return seen;
}

constexpr std::size_t BlockSizes[] = {1, 2, 3, 5, 8, 13, 16, 17, 31, 64, 512, LogBlockSize};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ChooseScanPath();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // At most a few hundred reads a pass: tiny blocks on long inputs only cost time.
  const std::size_t blockSize =
      std::max(BlockSizes[data[0] % std::size(BlockSizes)], bytes.size() / 256);
  const int logFile = MemoryFileHolding(bytes);
  const std::vector<std::string> expected = LinesByTheRules(bytes);

  // The reader alone.
  {
    LogChannel log;
    log.BlockSize = blockSize;
    OpenLog(log, PathOfDescriptor(logFile));
    std::string line;
    std::size_t count = 0;
    while (!LogAtEnd(log)) {
      ReadLogLine(log, line);
      if (count >= expected.size()) Fault("more lines than the rules give");
      if (line != expected[count]) Fault("a line differs from the rules");
      ++count;
    }
    if (count != expected.size()) Fault("fewer lines than the rules give");
    CloseLog(log);
  }

  // The reader the scan uses: only the lines that hold a marker, every line counted; and as the
  // scan has it, where outside a call search it may leave lines out.
  {
    const MarkedLinesSeen want = MarkedLinesOf(expected);
    const MarkedLinesSeen seen = ReadMarkedLines(logFile, blockSize, false);
    if (seen.Lines != want.Lines) Fault("the marked lines differ from the rules");
    if (seen.LinesCounted != want.LinesCounted)
      Fault("the scan's reader did not count every line once");
    const MarkedLinesSeen searched = ReadMarkedLines(logFile, blockSize, true);
    if (AsTheCallSearchLooks(searched).Lines != AsTheCallSearchLooks(want).Lines)
      Fault("a call search looks at other lines than the rules give");
    if (searched.LinesCounted != want.LinesCounted)
      Fault("the scan's reader did not count every line once");
  }

  // The whole scan.
  {
    Console console;
    StartConsole(console, ConsoleMode{});
    console.Fd = Nowhere();
    LogChannel log;
    log.BlockSize = blockSize;
    ReportChannel report;
    std::int64_t lineCount = 0;
    const int reportFile = MemoryFile();
    bool overflow = false;
    try {
      OpenLog(log, PathOfDescriptor(logFile));
      OpenReport(report, dup(reportFile));
      ScanLog(console, log, report, lineCount);
      CloseReport(report);
    } catch (const RunFailure& failure) {
      if (failure.Message != "Overflow") Fault(failure.Message.c_str());
      overflow = true;
      CloseReport(report);
    }
    CloseLog(log);
    DrawConsole(console);
    const std::string written = ReadBackFile(reportFile);
    close(reportFile);
    if (written.find("Long Distance Detail Report") == std::string::npos)
      Fault("the report has no head");
    const bool totals = written.ends_with(" \r\n") &&
                        written.find("Minutes charged by Phone Co.: ") != std::string::npos;
    if (!overflow) {
      if (!totals) Fault("the report does not end with its totals");
      if (lineCount != static_cast<std::int64_t>(expected.size()))
        Fault("not every line was counted once");
    }
  }
  close(logFile);
  return 0;
}
