#include "output/progress_display.h"

#include <algorithm>
#include <cstring>

#include "text/text_rules.h"

namespace tolrep {

namespace {

// The plain output of steps counts from the item on, each item with its line end, as
// CountLine writes them; the item is stepped past them.
void AppendCountItems(Console& console, IntegerItem& item, std::int64_t steps) {
  constexpr std::size_t Room = 4096;
  char out[Room + 10 * 32];
  std::size_t used = 0;
  // The item and its line end, from text[0] on, copied 32 bytes at a time.
  char text[32] = {};
  std::size_t length = 0;
  std::size_t lastDigit = 0;
  const auto takeItem = [&] {
    const std::string_view shown = IntegerItemText(item);
    std::memcpy(text, shown.data(), shown.size());
    text[shown.size()] = '\r';
    text[shown.size() + 1] = '\n';
    length = shown.size() + 2;
    lastDigit = shown.size() - 2;
  };
  takeItem();
  while (steps > 0) {
    // Up to ten items that differ in their last digit only.
    const int first = text[lastDigit] - '0';
    const int run = static_cast<int>(std::min<std::int64_t>(steps, 10 - first));
    for (int digit = first; digit < first + run; ++digit) {
      std::memcpy(out + used, text, sizeof text);
      out[used + lastDigit] = static_cast<char>('0' + digit);
      used += length;
    }
    steps -= run;
    item.Value += run;
    if (first + run < 10) {
      text[lastDigit] = static_cast<char>('0' + first + run);
    } else {
      std::size_t digit = lastDigit;
      while (text[digit] == '9' || digit == lastDigit) text[digit--] = '0';
      if (text[digit] == ' ') {  // carried into the sign place: one digit more
        SetIntegerItem(item, item.Value);
        takeItem();
      } else {
        ++text[digit];
      }
    }
    if (used >= Room || steps == 0) {
      console.Pending.append(out, used);
      used = 0;
      if (console.Pending.size() > ConsolePendingLimit) FlushConsole(console);
    }
  }
  // The item's characters back into its buffer, where they end at the buffer's end.
  const std::size_t shown = length - 2;
  item.Start = item.Buffer.size() - shown;
  std::memcpy(item.Buffer.data() + item.Start, text, shown);
}

}  // namespace

void CountLine(Console& console, ProgressDisplay& display, std::int64_t& lineCount) {
  ++lineCount;
  // The item is kept one count ahead (see bench/NOTES.md).
  IntegerItem& item = display.CounterItem;
  if (item.Start == 0 || item.Value != lineCount) SetIntegerItem(item, lineCount);
  PlaceCursor(console, 8, 23);
  SetColours(console, 7, 0);
  PrintGlyphsLine(console, IntegerItemText(item));  // the fit rule as for the integer item
  StepIntegerItem(item);
  RefreshConsole(console);
}

void CountLines(Console& console, ProgressDisplay& display, std::int64_t& lineCount,
                std::int64_t count) {
  IntegerItem& item = display.CounterItem;
  while (count > 0) {
    // After a count (or before the first, where the console is as a count leaves it) and
    // until the next refresh that may draw, each count writes the cells the last one of them
    // overwrites, since a count that only grows has an item that only grows: only the plain
    // bytes, the item and the refresh count change. The last count before that refresh is
    // written in full, by CountLine.
    const bool asAfterACount = lineCount >= 0 && item.Start != 0 && item.Value == lineCount + 1 &&
                               (console.Mode.Smart || console.PlainColumn == 1);
    const std::int64_t beforeRefresh = 255 - static_cast<std::int64_t>(console.RefreshCalls % 256);
    const std::int64_t bulk = asAfterACount ? std::min(count - 1, beforeRefresh) : 0;
    if (bulk > 0) {
      if (console.Mode.Smart) {
        SetIntegerItem(item, item.Value + bulk);
      } else {
        AppendCountItems(console, item, bulk);
      }
      lineCount += bulk;
      console.RefreshCalls += static_cast<unsigned>(bulk);
      count -= bulk;
    }
    CountLine(console, display, lineCount);
    --count;
  }
}

void ShowLogError(Console& console) {
  SetColours(console, 20, 0);
  PrintText(console, "Error(s) Detected In Log File");
  PrintLineEnd(console);
}

void ShowSummary(Console& console, std::int64_t errorCount) {
  if (errorCount < 1) {
    PrintText(console, "No Apparent Errors Detected.");
  } else {
    PrintText(console, TrimLeft(NumberText(errorCount)));
    PrintText(console, " Or More Possible Errors In Log File!");
  }
  PrintLineEnd(console);
}

}  // namespace tolrep
