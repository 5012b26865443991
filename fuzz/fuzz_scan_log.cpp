// The log line reader and the whole scan fed arbitrary bytes.
//
// TOLREP_FUZZ_SCAN_PATH (plain, sse2, avx2 or avx512) picks the byte-scan path the run uses,
// natively where the processor has it, else on emulated instructions; unset, the widest one the
// processor has. scripts/fuzz runs the target once per path.
//
// The first input byte picks the read block size (tiny blocks put CR, LF, NUL and Ctrl-Z on
// block edges; long inputs get larger ones); the rest is the log, held in an anonymous in-memory
// file. The lines read must be exactly those of a plain byte-by-byte reading of the line rules
// (the scan's reader, also with the number lead-in listed), and the scan, writing its report and
// console into memory, must count every one of them and end with the totals, or end with the one
// failure a log can cause: "Overflow"; with the reader's pruning of call searches switched off, it
// must give the same report and console bytes. tolrep-calls reads it too: its CSV is whole and
// its slice gives the same calls with a row.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/byte_scan.h"
#include "analysis/call_walk.h"
#include "analysis/log_reader.h"
#include "analysis/marked_lines.h"
#include "calls/list_calls.h"
#include "support/csv_table.h"
#include "support/marked_reading.h"
#include "support/memory_file.h"
#include "support/reference_lines.h"
#include "support/scanned_log.h"

namespace {

using namespace tolrep;
using tolrep::testing::LinesByTheRules;
using tolrep::testing::MarkedLinesOf;
using tolrep::testing::MarkedLinesSeen;
using tolrep::testing::MarkedReading;
using tolrep::testing::MemoryFile;
using tolrep::testing::MemoryFileHolding;
using tolrep::testing::PathOfDescriptor;
using tolrep::testing::ReadBackFile;
using tolrep::testing::ReadMarkedLines;
using tolrep::testing::ScanLogAt;
using tolrep::testing::ScannedLog;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "fuzz_scan_log: %s\n", what);
  std::abort();
}

// The path named by TOLREP_FUZZ_SCAN_PATH, taken into use once.
void ChooseScanPath() {
  static const bool chosen = [] {
    const char* const name = std::getenv("TOLREP_FUZZ_SCAN_PATH");
    if (name == nullptr || *name == '\0') return true;
    ScanPath path = ScanPath::Plain;
    if (!ScanPathNamed(name, path)) Fault("TOLREP_FUZZ_SCAN_PATH: plain, sse2, avx2 or avx512");
    const bool native = UseScanPath(path);
    if (!native && !UseEmulatedScanPath(path))
      Fault(
          "TOLREP_FUZZ_SCAN_PATH names a path this processor lacks and this build cannot emulate");
    std::fprintf(stderr, "fuzz_scan_log: scan path %s, %s\n", ScanPathName(path),
                 native ? "native" : "emulated");
    return true;
  }();
  (void)chosen;
}

// tolrep-calls' listing of the log in file, as its command line with these options has it,
// read back from a memory file; its stores hold memoryBound bytes in memory, the rest in their
// temporary files.
std::string ListingOf(const CallsOptions& options, int file, std::size_t blockSize,
                      std::size_t memoryBound = DefaultMemoryBound) {
  LogChannel log;
  log.BlockSize = blockSize;
  log.Kept.MemoryBound = memoryBound;
  OpenLog(log, PathOfDescriptor(file));
  const int listing = MemoryFile();
  CallsOutput output;
  output.File = fdopen(dup(listing), "wb");
  output.Name = "listing";
  ListCalls(options, log, output);
  std::string message;
  if (!FinishCallsOutput(output, message)) Fault(message.c_str());
  std::fclose(output.File);
  CloseLog(log);
  std::string bytes = ReadBackFile(listing);
  close(listing);
  return bytes;
}

// What a report row shows of the calls with a row, through the same walk as tolrep-calls.
struct RowCall {
  std::string NumberLine, System, Actual;
  CallStatus Status;
  bool operator==(const RowCall&) const = default;
};

std::vector<RowCall> RowCallsOf(int file, std::size_t blockSize) {
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, PathOfDescriptor(file));
  CallWalk walk{.Reader{.Log = log,
                        .ElapsedInSearchOnly = true,
                        .ListsAnyNumber = true},
                .ListsEveryNumber = true};
  std::vector<RowCall> rows;
  WalkCall call;
  while (ReadCall(walk, call)) {
    if (call.Status != CallStatus::Reported && call.Status != CallStatus::NoLength) continue;
    rows.push_back({std::string(call.NumberLine), std::string(SystemOf(call)),
                    std::string(call.ActualText), call.Status});
  }
  CloseLog(log);
  return rows;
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
  // the counter, with the number lead-in listed or not; and as the scan has it, where outside a
  // call search it may leave lines out, still counting every one.
  const std::string path = PathOfDescriptor(logFile);
  {
    const MarkedReading every = ReadMarkedLines(path, blockSize, false);
    if (every.Seen != MarkedLinesOf(expected))
      Fault("the marked lines or the counter differ from the rules");
    const MarkedReading leadIns = ReadMarkedLines(path, blockSize, false, true);
    if (leadIns.Seen != MarkedLinesOf(expected, true))
      Fault("the marked lines with the number lead-in differ from the rules");
    const MarkedReading searched = ReadMarkedLines(path, blockSize, true);
    if (searched.Seen.Console != every.Seen.Console ||
        searched.Seen.LinesCounted != every.Seen.LinesCounted)
      Fault("the reader of call searches counts otherwise");
    if (every.UncountedAtEnd != 0 || leadIns.UncountedAtEnd != 0 || searched.UncountedAtEnd != 0)
      Fault("the scan's reader left lines uncounted at the end");
  }

  // The whole scan, and again with the pruning of call searches switched off.
  const ScannedLog scanned = ScanLogAt(path, blockSize);
  if (!scanned.Failure.empty() && scanned.Failure != "Overflow") Fault(scanned.Failure.c_str());
  if (scanned.Report.find("Long Distance Detail Report") == std::string::npos)
    Fault("the report has no head");
  if (scanned.Failure.empty()) {
    if (!scanned.Report.ends_with(" \r\n") ||
        scanned.Report.find("Minutes charged by Phone Co.: ") == std::string::npos)
      Fault("the report does not end with its totals");
    if (scanned.LineCount != static_cast<std::int64_t>(expected.size()))
      Fault("not every line was counted once");
  }
  PruneCallSearches(false);
  const ScannedLog unpruned = ScanLogAt(path, blockSize);
  PruneCallSearches(true);
  if (unpruned != scanned) Fault("the pruning of call searches changed the report or the console");
  // tolrep-calls' reading: its CSV is whole (a header and one row of ten fields per number line),
  // and its slice, read again, gives the calls with a row as the log does (the slice's first
  // call may have an empty name where the log has UNKNOWN).
  {
    const std::string csv = ListingOf(CallsOptions{}, logFile, blockSize);
    std::vector<tolrep::testing::CsvRow> rows;
    if (!tolrep::testing::ReadCsv(csv, rows) || rows.empty()) Fault("the CSV is not whole");
    for (const auto& row : rows) {
      if (row.size() != 10) Fault("a CSV row without its ten fields");
    }
    const std::vector<RowCall> want = RowCallsOf(logFile, blockSize);
    std::size_t withRow = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      withRow += rows[i][9] == "reported" || rows[i][9] == "no-length";
    }
    if (withRow != want.size()) Fault("the CSV's rows are not the calls with a row");
    CallsOptions sliced;
    sliced.Slice = true;
    const std::string slice = ListingOf(sliced, logFile, blockSize);
    // What the stores hold beyond their memory comes back from their files as it went in.
    if (ListingOf(CallsOptions{}, logFile, blockSize, 5) != csv)
      Fault("the CSV differs where the stores hold 5 bytes in memory");
    if (ListingOf(sliced, logFile, blockSize, 5) != slice)
      Fault("the slice differs where the stores hold 5 bytes in memory");
    const int sliceFile = MemoryFileHolding(slice);
    std::vector<RowCall> got = RowCallsOf(sliceFile, blockSize);
    close(sliceFile);
    if (!got.empty() && !want.empty() && got[0].System.empty() && want[0].System == "UNKNOWN")
      got[0].System = "UNKNOWN";
    if (got != want) Fault("the slice gives other calls with a row than the log");
  }
  close(logFile);
  return 0;
}
