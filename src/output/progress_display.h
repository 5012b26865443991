#pragma once
// The console's progress display: the line counter on row 8, the error notice and the summary.
#include <array>
#include <cstddef>
#include <cstdint>

#include "output/console.h"
#include "output/integer_item.h"

namespace tolrep {

// The plain bytes of a hundred counts in a row, each item with its line end, kept from one bulk
// step of the counter to the next: the next hundred differs from them in one digit, mostly.
struct CountHundred {
  std::int64_t First = -1;  // the first count, a multiple of 100 (from 100 on); -1 for none
  std::size_t Length = 0;   // bytes per count
  std::array<char, 100 * 16 + 16> Bytes{};
};

// The line counter: the count of log lines read and all it keeps to show it. The count is
// advanced only by CountLine and CountLines.
struct LineCounter {
  std::int64_t LineCount = 0;
  IntegerItem NextItem{};  // the item of LineCount + 1 once a count is shown (see CountLine)
  CountHundred Hundred{};
};

// Advances the line count and shows it as an integer item at row 8, column 23, in 7 on 0,
// ending the line (the cursor is left at the start of row 9).
void CountLine(Console& console, LineCounter& counter);
// CountLine count times (none for a count below 1): the same screen, bytes and refreshes.
void CountLines(Console& console, LineCounter& counter, std::int64_t count);
// "Error(s) Detected In Log File" in blinking red (20 on 0), ending the line.
void ShowLogError(Console& console);
// At the cursor, in the colours in force: "No Apparent Errors Detected." or
// "<n> Or More Possible Errors In Log File!", ending the line.
void ShowSummary(Console& console, std::int64_t errorCount);

}  // namespace tolrep
