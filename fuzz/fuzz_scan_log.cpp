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
#include "analysis/markers.h"
#include "analysis/scan_log.h"
#include "output/console.h"
#include "output/report_channel.h"
#include "support/memory_file.h"
#include "support/reference_lines.h"
#include "text/run_end.h"

namespace {

using namespace tolrep;
using tolrep::testing::LinesByTheRules;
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

bool HasAnyMarker(const std::string& line) {
  return LineHas(line, ConnectionMarker) || LineHas(line, NumberMarker) ||
         LineHas(line, ElapsedMarker);
}

// A marked line as a call search looks at it: where it stands, its text and markers.
struct LookedAt {
  std::size_t Index;
  std::string Text;
  bool Connection, Number, Elapsed;
  bool operator==(const LookedAt&) const = default;
};

// What a call search has looked at so far: in a search, or after a connection line without a
// number marker that a later connection line would outdate.
struct SearchState {
  bool Searching = false, Outdated = false;
};

// Keeps line (markers found) when a call search looks at it: outside a search only lines with
// the connection or number marker, their elapsed marker cleared, a connection line without a
// number replaced by the next such line that holds the connection marker; in a search every one.
void LookAt(std::vector<LookedAt>& looked, SearchState& state, LookedAt line) {
  if (state.Searching) {
    state.Searching = line.Connection ? line.Number : !line.Elapsed;
    state.Outdated = false;
  } else if (line.Connection || line.Number) {
    if (state.Outdated && line.Connection) looked.pop_back();
    line.Elapsed = false;
    state.Searching = line.Number;
    state.Outdated = line.Connection && !line.Number;
  } else {
    return;
  }
  looked.push_back(std::move(line));
}

constexpr std::size_t BlockSizes[] = {1, 2, 3, 5, 8, 13, 16, 17, 31, 64, 512, LogBlockSize};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ChooseScanPath();
  static const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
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

  // The reader the scan uses: only the lines that hold a marker, every line counted.
  {
    LogChannel log;
    log.BlockSize = blockSize;
    OpenLog(log, PathOfDescriptor(logFile));
    Console console;
    StartConsole(console, ConsoleMode{});
    console.Fd = nowhere;
    std::int64_t lineCount = 0;
    MarkedLineReader reader{.Log = log, .Progress = console, .LineCount = lineCount};
    MarkedLine line;
    std::size_t next = 0;  // the next line of the rules to compare
    while (ReadMarkedLine(reader, line)) {
      const std::size_t read = static_cast<std::size_t>(lineCount) + reader.Uncounted;
      if (read == 0 || read > expected.size()) Fault("a marked line beyond the lines of the rules");
      for (; next + 1 < read; ++next)
        if (HasAnyMarker(expected[next])) Fault("a marked line was passed over");
      const std::string& want = expected[read - 1];
      if (line.Text != want) Fault("a marked line differs from the rules");
      if (line.Markers.Connection != LineHas(want, ConnectionMarker) ||
          line.Markers.Number != LineHas(want, NumberMarker) ||
          line.Markers.Elapsed != LineHas(want, ElapsedMarker))
        Fault("a line's markers differ from the substring tests");
      next = read;
    }
    for (; next < expected.size(); ++next)
      if (HasAnyMarker(expected[next])) Fault("a marked line was passed over");
    if (lineCount != static_cast<std::int64_t>(expected.size()))
      Fault("the scan's reader did not count every line once");
    CloseLog(log);
  }

  // The reader as the scan has it: outside a call search it may leave lines out.
  {
    std::vector<LookedAt> want, seen;
    SearchState searching;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::string& text = expected[i];
      if (HasAnyMarker(text))
        LookAt(want, searching,
               {i, text, LineHas(text, ConnectionMarker), LineHas(text, NumberMarker),
                LineHas(text, ElapsedMarker)});
    }
    LogChannel log;
    log.BlockSize = blockSize;
    OpenLog(log, PathOfDescriptor(logFile));
    Console console;
    StartConsole(console, ConsoleMode{});
    console.Fd = nowhere;
    std::int64_t lineCount = 0;
    MarkedLineReader reader{
        .Log = log, .Progress = console, .LineCount = lineCount, .ElapsedInSearchOnly = true};
    MarkedLine line;
    searching = {};
    while (ReadMarkedLine(reader, line)) {
      const std::size_t read = static_cast<std::size_t>(lineCount) + reader.Uncounted;
      LookAt(seen, searching,
             {read - 1, std::string(line.Text), line.Markers.Connection, line.Markers.Number,
              line.Markers.Elapsed});
    }
    if (seen != want) Fault("a call search looks at other lines than the rules give");
    if (lineCount != static_cast<std::int64_t>(expected.size()))
      Fault("the scan's reader did not count every line once");
    CloseLog(log);
  }

  // The whole scan.
  {
    Console console;
    StartConsole(console, ConsoleMode{});
    console.Fd = nowhere;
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
