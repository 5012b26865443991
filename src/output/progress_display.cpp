#include "output/progress_display.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/text_rules.h"

namespace tolrep {

namespace {

// The plain output of steps counts from the item on, each item with its line end, as
// CountLine writes them; the item is stepped past them.
//
// An item and its line end of up to 16 characters are kept as two words, whose last digit and
// the digit before it are stepped by adding to the byte they stand in: bytes written one by one
// and then read back as a whole stall the processor, and this runs for every log line.
void AppendCountItems(Console& console, IntegerItem& item, std::int64_t steps) {
  constexpr std::size_t Room = 4096;
  constexpr std::size_t Words = 16;
  char out[Room + 10 * 32];
  std::size_t used = 0;
  // The item and its line end, from text[0] on.
  char text[32] = {};
  std::size_t length = 0;
  std::size_t lastDigit = 0;
  std::uint64_t low = 0, high = 0;        // text[0, 16) while length <= Words
  std::uint64_t lowOne = 0, highOne = 0;  // one at the last digit's byte
  std::uint64_t lowTen = 0, highTen = 0;  // one at the byte before it
  const auto wordsOf = [](const char* bytes, std::uint64_t& first, std::uint64_t& second) {
    std::memcpy(&first, bytes, 8);
    std::memcpy(&second, bytes + 8, 8);
  };
  const auto takeItem = [&] {
    const std::string_view shown = IntegerItemText(item);
    std::memcpy(text, shown.data(), shown.size());
    text[shown.size()] = '\r';
    text[shown.size() + 1] = '\n';
    length = shown.size() + 2;
    lastDigit = shown.size() - 2;
    if (length > Words) return;
    wordsOf(text, low, high);
    char one[Words] = {};
    one[lastDigit] = 1;
    wordsOf(one, lowOne, highOne);
    one[lastDigit] = 0;
    one[lastDigit - 1] = 1;
    wordsOf(one, lowTen, highTen);
  };
  takeItem();
  while (steps > 0) {
    // Up to ten items that differ in their last digit only.
    const int first = text[lastDigit] - '0';
    const int run = static_cast<int>(std::min<std::int64_t>(steps, 10 - first));
    if (length <= Words) {
      std::uint64_t lowItem = low, highItem = high;
      for (int digit = 0; digit < run; ++digit) {
        std::memcpy(out + used, &lowItem, 8);
        std::memcpy(out + used + 8, &highItem, 8);
        used += length;
        lowItem += lowOne;
        highItem += highOne;
      }
    } else {
      for (int digit = first; digit < first + run; ++digit) {
        std::memcpy(out + used, text, sizeof text);
        out[used + lastDigit] = static_cast<char>('0' + digit);
        used += length;
      }
    }
    steps -= run;
    item.Value += run;
    if (first + run < 10) {
      text[lastDigit] = static_cast<char>('0' + first + run);
      low += lowOne * static_cast<std::uint64_t>(run);
      high += highOne * static_cast<std::uint64_t>(run);
    } else if (text[lastDigit - 1] >= '0' && text[lastDigit - 1] < '9') {
      // The digit before steps on: the words are stepped as the text is.
      text[lastDigit] = '0';
      ++text[lastDigit - 1];
      low += lowTen - lowOne * static_cast<std::uint64_t>(first);
      high += highTen - highOne * static_cast<std::uint64_t>(first);
    } else {
      std::size_t digit = lastDigit;
      while (text[digit] == '9' || digit == lastDigit) text[digit--] = '0';
      if (text[digit] == ' ') {  // carried into the sign place: one digit more
        SetIntegerItem(item, item.Value);
        takeItem();
      } else {
        ++text[digit];
        if (length <= Words) wordsOf(text, low, high);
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
