// The log line reader and the whole scan fed arbitrary bytes.
//
// TOLREP_FUZZ_SCAN_PATH (plain, sse2, avx2 or avx512) picks the byte-scan path the run uses; unset,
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
#include "analysis/scan_log.h"
#include "output/console.h"
#include "output/progress_display.h"
#include "output/report_channel.h"
#include "support/marked_reading.h"
#include "support/memory_file.h"
#include "support/reference_lines.h"
#include "text/run_end.h"

namespace {

using namespace tolrep;
using tolrep::testing::AsTheCallSearchLooks;
using tolrep::testing::LinesByTheRules;
using tolrep::testing::MarkedLinesOf;
using tolrep::testing::MarkedLinesSeen;
using tolrep::testing::MarkedReading;
using tolrep::testing::MemoryFile;
using tolrep::testing::MemoryFileHolding;
using tolrep::testing::PathOfDescriptor;
using tolrep::testing::ReadBackFile;
using tolrep::testing::ReadMarkedLines;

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
        : wanted == "avx512"
            ? ScanPath::Avx512
            : (Fault("TOLREP_FUZZ_SCAN_PATH: plain, sse2, avx2 or avx512"), ScanPath::Plain);
    if (!UseScanPath(path)) Fault("TOLREP_FUZZ_SCAN_PATH names a path this processor lacks");
    std::fprintf(stderr, "fuzz_scan_log: scan path %s\n", name);
    return true;
  }();
  (void)chosen;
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

  // The reader the scan uses: only the lines that hold a marker, every line counted and shown on
  // the counter; and as the scan has it, where outside a call search it may leave lines out.
  {
    const MarkedLinesSeen want = MarkedLinesOf(expected);
    const std::string path = PathOfDescriptor(logFile);
    const MarkedReading every = ReadMarkedLines(path, blockSize, false);
    if (every.Seen != want) Fault("the marked lines or the counter differ from the rules");
    const MarkedReading searched = ReadMarkedLines(path, blockSize, true);
    if (AsTheCallSearchLooks(searched.Seen) != AsTheCallSearchLooks(want))
      Fault("a call search looks at other lines than the rules give, or counts otherwise");
    if (every.UncountedAtEnd != 0 || searched.UncountedAtEnd != 0)
      Fault("the scan's reader left lines uncounted at the end");
  }

  // The whole scan.
  {
    static const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    Console console;
    StartConsole(console, ConsoleMode{});
    console.Fd = nowhere;
    LogChannel log;
    log.BlockSize = blockSize;
    ReportChannel report;
    LineCounter counter;
    const int reportFile = MemoryFile();
    bool overflow = false;
    try {
      OpenLog(log, PathOfDescriptor(logFile));
      OpenReport(report, dup(reportFile));
      ScanLog(console, log, report, counter);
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
      if (counter.LineCount != static_cast<std::int64_t>(expected.size()))
        Fault("not every line was counted once");
    }
  }
  close(logFile);
  return 0;
}
