/*
 * Runs the marked-line reader over a log with a real console and line counter attached, then
 * gathers what each of them saw. The console writes into an in-memory file, which is read back
 * once the log is closed.
 */
#include "support/marked_reading.h"

#include <unistd.h>

#include "analysis/log_reader.h"
#include "analysis/marked_lines.h"
#include "output/console.h"
#include "output/progress_display.h"
#include "support/memory_file.h"

namespace tolrep::testing {

MarkedReading ReadMarkedLines(const std::string& path, std::size_t blockSize,
                              bool elapsedInSearchOnly, bool listsAnyNumber) {
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, path);
  Console console;
  console.Fd = MemoryFile();
  StartConsole(console, ConsoleMode{});
  MarkedReading reading;
  MarkedLinesSeen& seen = reading.Seen;
  LineCounter counter;
  MarkedLineReader reader{.Log = log,
                          .Progress = &console,
                          .Counter = &counter,
                          .ElapsedInSearchOnly = elapsedInSearchOnly,
                          .ListsAnyNumber = listsAnyNumber};
  MarkedLine line;
  while (ReadMarkedLine(reader, line)) {
    // LinesRead already includes the line just given, so the third line of the log gets index 2,
    // counted from 0 as in MarkedLinesOf.
    const auto read = static_cast<std::size_t>(reader.LinesRead);
    seen.Lines.push_back({read - 1, std::string(line.Text), line.Markers.Connection,
                          line.Markers.Number, line.Markers.Elapsed, line.Markers.AnyNumber});
  }
  seen.LinesCounted = counter.LineCount;
  reading.UncountedAtEnd = static_cast<std::size_t>(reader.LinesRead - counter.LineCount);
  CloseLog(log);
  // Output still pending in the console must reach the file before it is read back, and the
  // descriptor must stay open until then.
  FlushConsole(console);
  seen.Console = ReadBackFile(console.Fd);
  close(console.Fd);
  return reading;
}

}  // namespace tolrep::testing
