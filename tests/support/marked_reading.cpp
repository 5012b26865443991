#include "support/marked_reading.h"

#include <unistd.h>

#include "analysis/log_reader.h"
#include "analysis/marked_lines.h"
#include "output/console.h"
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
  MarkedLineReader reader{.Log = log,
                          .Progress = console,
                          .LineCount = seen.LinesCounted,
                          .ElapsedInSearchOnly = elapsedInSearchOnly,
                          .ListsAnyNumber = listsAnyNumber};
  MarkedLine line;
  while (ReadMarkedLine(reader, line)) {
    const auto read = static_cast<std::size_t>(seen.LinesCounted) + reader.Uncounted;
    seen.Lines.push_back({read - 1, std::string(line.Text), line.Markers.Connection,
                          line.Markers.Number, line.Markers.Elapsed, line.Markers.AnyNumber});
  }
  reading.UncountedAtEnd = reader.Uncounted;
  CloseLog(log);
  FlushConsole(console);
  seen.Console = ReadBackFile(console.Fd);
  close(console.Fd);
  return reading;
}

}  // namespace tolrep::testing
