/*
 * Drives the log reader from opening to closing and turns what it must keep to into test
 * expectations. A failed expectation is recorded without stopping the read, so the caller still
 * gets the lines to compare.
 */
#include "support/log_lines.h"

#include <gtest/gtest.h>

#include "analysis/log_reader.h"
#include "support/marked_reading.h"

namespace tolrep::testing {

std::vector<std::string> ReadAllLines(const std::string& path, std::size_t blockSize) {
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, path);
  std::vector<std::string> lines;
  std::string line;
  while (!LogAtEnd(log)) {
    // The loop condition has just had false from the same call, with no read between them.
    EXPECT_FALSE(LogAtEnd(log)) << "the look-ahead moved the position";
    ReadLogLine(log, line);
    lines.push_back(line);
  }
  CloseLog(log);
  return lines;
}

MarkedLinesSeen ReadAllMarkedLines(const std::string& path, std::size_t blockSize,
                                   bool elapsedInSearchOnly, bool listsAnyNumber) {
  const MarkedReading reading =
      ReadMarkedLines(path, blockSize, elapsedInSearchOnly, listsAnyNumber);
  EXPECT_EQ(reading.UncountedAtEnd, 0u) << "lines left uncounted at the end";
  return reading.Seen;
}

}  // namespace tolrep::testing
