#include "support/log_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "analysis/log_reader.h"
#include "analysis/marked_lines.h"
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

}  // namespace tolrep::testing
