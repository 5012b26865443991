#include "support/log_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "analysis/log_reader.h"
#include "analysis/marked_lines.h"
#include "analysis/markers.h"
#include "output/console.h"
#include "support/memory_file.h"

namespace tolrep::testing {

std::vector<std::string> ReadAllLines(const std::string& path, std::size_t blockSize) {
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, path);
  std::vector<std::string> lines;
  std::string line;
  while (!LogAtEnd(log)) {
    EXPECT_FALSE(LogAtEnd(log)) << "the look-ahead moved the position";
    ReadLogLine(log, line);
    lines.push_back(line);
  }
  CloseLog(log);
  return lines;
}

MarkedLinesSeen ReadAllMarkedLines(const std::string& path, std::size_t blockSize,
                                   bool elapsedInSearchOnly) {
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, path);
  Console console;
  console.Fd = MemoryFile();
  StartConsole(console, ConsoleMode{});
  MarkedLinesSeen seen;
  MarkedLineReader reader{.Log = log,
                          .Progress = console,
                          .LineCount = seen.LinesCounted,
                          .ElapsedInSearchOnly = elapsedInSearchOnly};
  MarkedLine line;
  while (ReadMarkedLine(reader, line)) {
    const auto read = static_cast<std::size_t>(seen.LinesCounted) + reader.Uncounted;
    seen.Lines.push_back({read - 1, std::string(line.Text), line.Markers.Connection,
                          line.Markers.Number, line.Markers.Elapsed});
  }
  EXPECT_EQ(reader.Uncounted, 0u) << "lines left uncounted at the end";
  CloseLog(log);
  FlushConsole(console);
  seen.Console = ReadBackFile(console.Fd);
  close(console.Fd);
  return seen;
}

MarkedLinesSeen MarkedLinesOf(const std::vector<std::string>& lines) {
  MarkedLinesSeen seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MarkedLineSeen line{i, lines[i], LineHas(lines[i], ConnectionMarker),
                              LineHas(lines[i], NumberMarker), LineHas(lines[i], ElapsedMarker)};
    if (line.Connection || line.Number || line.Elapsed) seen.Lines.push_back(line);
    seen.Console += " " + std::to_string(i + 1) + " \r\n";
  }
  seen.LinesCounted = static_cast<std::int64_t>(lines.size());
  return seen;
}

MarkedLinesSeen AsTheCallSearchLooks(MarkedLinesSeen seen) {
  std::vector<MarkedLineSeen> looked;
  bool searching = false;
  bool outdated = false;  // the last line kept is a connection that the next one outdates
  for (MarkedLineSeen& line : seen.Lines) {
    if (searching) {
      looked.push_back(line);
      searching = line.Connection ? line.Number : !line.Elapsed;
      outdated = false;
    } else if (line.Connection || line.Number) {
      if (outdated && line.Connection) looked.pop_back();
      line.Elapsed = false;
      looked.push_back(line);
      searching = line.Number;
      outdated = line.Connection && !line.Number;
    }
  }
  seen.Lines = std::move(looked);
  return seen;
}

}  // namespace tolrep::testing
