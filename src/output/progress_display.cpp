#include "output/progress_display.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/text_rules.h"

namespace tolrep {

namespace {

// A count in plain output is its item (the sign place, the digits, the trailing blank) and
// CR LF: length bytes, the sign place at 0 and the last digit at DigitCount(length).
constexpr std::size_t ItemTail = 3;  // the trailing blank, CR and LF
constexpr std::size_t DigitCount(std::size_t length) {
  return length - 1 - ItemTail;
}

// The counts written one by one go to the console in pieces of at least Room bytes.
constexpr std::size_t Room = 4096;
constexpr std::size_t Words = 16;  // the longest item with its line end kept as two words

// The counter keeps its item one count ahead: true when it holds the next count's item.
bool NextItemReady(const LineCounter& counter) {
  return counter.NextItem.Start != 0 && counter.NextItem.Value == counter.LineCount + 1;
}

// The item's characters and its line end, from text[0] on; gives how many there are.
std::size_t PutItemLine(const IntegerItem& item, char* text) {
  const std::string_view shown = IntegerItemText(item);
  std::memcpy(text, shown.data(), shown.size());
  text[shown.size()] = '\r';
  text[shown.size() + 1] = '\n';
  return shown.size() + 2;
}

// An item and its line end of up to Words characters as two words, with the words that step
// its last digit and the digit before it by one: stepped by adding to the byte they stand in.
// Bytes written one by one and then read back as a whole stall the processor, and the counter
// runs for every log line.
struct ItemWords {
  std::uint64_t Low = 0, High = 0;        // text[0, 16)
  std::uint64_t LowOne = 0, HighOne = 0;  // one at the last digit's byte
  std::uint64_t LowTen = 0, HighTen = 0;  // one at the byte before it
};

void WordsOf(const char* bytes, std::uint64_t& first, std::uint64_t& second) {
  std::memcpy(&first, bytes, 8);
  std::memcpy(&second, bytes + 8, 8);
}

ItemWords ItemWordsOf(const char* text, std::size_t lastDigit) {
  ItemWords words;
  WordsOf(text, words.Low, words.High);
  char one[Words] = {};
  one[lastDigit] = 1;
  WordsOf(one, words.LowOne, words.HighOne);
  one[lastDigit] = 0;
  one[lastDigit - 1] = 1;
  WordsOf(one, words.LowTen, words.HighTen);
  return words;
}

// run items from the one whose text[0, 16) the words low and high hold on, each length bytes
// after the one before it and one more in its last digit, from out on; gives where the next
// one goes.
char* PutLastDigitRun(char* out, std::uint64_t low, std::uint64_t high, const ItemWords& words,
                      int run, std::size_t length) {
  // Held apart from the words, which the byte stores might otherwise be taken to change.
  const std::uint64_t lowOne = words.LowOne, highOne = words.HighOne;
  for (int digit = 0; digit < run; ++digit) {
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 8);
    out += length;
    low += lowOne;
    high += highOne;
  }
  return out;
}

// The plain output of steps counts from the item on, each item with its line end, as
// CountLine writes them, handed to the console as lines it overwrites; the item is stepped
// past them.
void PrintCountItemsOneByOne(Console& console, IntegerItem& item, std::int64_t steps) {
  char out[Room + 10 * 32];
  std::size_t used = 0;
  unsigned lines = 0;  // the counts in out
  // The item and its line end, from text[0] on.
  char text[32] = {};
  std::size_t length = 0;
  std::size_t lastDigit = 0;
  ItemWords words;  // while length <= Words
  const auto takeItem = [&] {
    length = PutItemLine(item, text);
    lastDigit = DigitCount(length);
    if (length <= Words) words = ItemWordsOf(text, lastDigit);
  };
  takeItem();
  while (steps > 0) {
    // Up to ten items that differ in their last digit only.
    const int first = text[lastDigit] - '0';
    const int run = static_cast<int>(std::min<std::int64_t>(steps, 10 - first));
    if (length <= Words) {
      used = static_cast<std::size_t>(
          PutLastDigitRun(out + used, words.Low, words.High, words, run, length) - out);
    } else {
      for (int digit = first; digit < first + run; ++digit) {
        std::memcpy(out + used, text, sizeof text);
        out[used + lastDigit] = static_cast<char>('0' + digit);
        used += length;
      }
    }
    lines += static_cast<unsigned>(run);
    steps -= run;
    item.Value += run;
    if (first + run < 10) {
      text[lastDigit] = static_cast<char>('0' + first + run);
      words.Low += words.LowOne * static_cast<std::uint64_t>(run);
      words.High += words.HighOne * static_cast<std::uint64_t>(run);
    } else if (text[lastDigit - 1] >= '0' && text[lastDigit - 1] < '9') {
      // The digit before steps on: the words are stepped as the text is.
      text[lastDigit] = '0';
      ++text[lastDigit - 1];
      words.Low += words.LowTen - words.LowOne * static_cast<std::uint64_t>(first);
      words.High += words.HighTen - words.HighOne * static_cast<std::uint64_t>(first);
    } else {
      std::size_t digit = lastDigit;
      while (text[digit] == '9' || digit == lastDigit) text[digit--] = '0';
      if (text[digit] == ' ') {  // carried into the sign place: one digit more
        SetIntegerItem(item, item.Value);
        takeItem();
      } else {
        ++text[digit];
        if (length <= Words) WordsOf(text, words.Low, words.High);
      }
    }
    if (used >= Room || steps == 0) {
      PrintOverwrittenLines(console, {out, used}, lines);
      used = 0;
      lines = 0;
    }
  }
  // The item's characters back into its buffer, where they end at the buffer's end.
  const std::size_t shown = length - 2;
  item.Start = item.Buffer.size() - shown;
  std::memcpy(item.Buffer.data() + item.Start, text, shown);
}

// digit at every Length-th byte from at on, a hundred times: the stores written out with
// their places fixed, instead of a loop that counts and multiplies for each.
template <std::size_t Length>
void PutHundredsDigitsOf(char* at, char digit) {
#pragma GCC unroll 100
  for (std::size_t count = 0; count < 100; ++count) at[count * Length] = digit;
}

// PutHundredsDigitsOf for the lengths a count of the hundred from 100 on can have.
void PutHundredsDigits(char* at, char digit, std::size_t length) {
  static_assert(Words == 16);
  switch (length) {
    case 7: return PutHundredsDigitsOf<7>(at, digit);
    case 8: return PutHundredsDigitsOf<8>(at, digit);
    case 9: return PutHundredsDigitsOf<9>(at, digit);
    case 10: return PutHundredsDigitsOf<10>(at, digit);
    case 11: return PutHundredsDigitsOf<11>(at, digit);
    case 12: return PutHundredsDigitsOf<12>(at, digit);
    case 13: return PutHundredsDigitsOf<13>(at, digit);
    case 14: return PutHundredsDigitsOf<14>(at, digit);
    case 15: return PutHundredsDigitsOf<15>(at, digit);
    default: return PutHundredsDigitsOf<16>(at, digit);
  }
}

// The hundred counts from first on (a multiple of 100, from 100 on), whose items with their
// line ends take length bytes each, into hundred. Once per hundred counts: not inline, so that
// it leaves the copying step small.
[[gnu::noinline]] void MakeHundred(CountHundred& hundred, std::int64_t first, std::size_t length) {
  const std::size_t hundreds = DigitCount(length) - 2;
  if (hundred.Length == length && hundred.First == first - 100 && first / 100 % 10 != 0) {
    // Only the hundreds digit differs from the hundred before.
    PutHundredsDigits(hundred.Bytes.data() + hundreds, static_cast<char>('0' + first / 100 % 10),
                      length);
    hundred.First = first;
    return;
  }
  IntegerItem base;
  SetIntegerItem(base, first);
  char text[Words] = {};
  PutItemLine(base, text);
  const ItemWords words = ItemWordsOf(text, DigitCount(length));
  char* out = hundred.Bytes.data();
  std::uint64_t low = words.Low, high = words.High;
  for (int tens = 0; tens < 10; ++tens) {
    out = PutLastDigitRun(out, low, high, words, 10, length);
    low += words.LowTen;
    high += words.HighTen;
  }
  hundred.First = first;
  hundred.Length = length;
}

// PrintCountItemsOneByOne, taken from the counter's hundred counts where every item has the
// same length: a hundred is made once and then mostly changed in one digit.
void PrintCountItems(Console& console, LineCounter& counter, std::int64_t steps) {
  IntegerItem& item = counter.NextItem;
  const std::int64_t first = item.Value;
  const std::size_t length = IntegerItemText(item).size() + 2;
  std::int64_t longer = 1;  // the first count with more digits
  for (std::size_t digits = DigitCount(length); digits > 0; --digits) longer *= 10;
  if (first < 100 || length > Words || first + steps > longer) {
    PrintCountItemsOneByOne(console, item, steps);
    return;
  }
  CountHundred& hundred = counter.Hundred;
  for (std::int64_t at = first, end = first + steps; at < end;) {
    const std::int64_t hundredFirst = at - at % 100;
    if (hundred.First != hundredFirst || hundred.Length != length)
      MakeHundred(hundred, hundredFirst, length);
    const std::int64_t upTo = std::min(end, hundredFirst + 100);
    PrintOverwrittenLines(
        console,
        {hundred.Bytes.data() + static_cast<std::size_t>(at - hundredFirst) * length,
         static_cast<std::size_t>(upTo - at) * length},
        static_cast<unsigned>(upTo - at));
    at = upTo;
  }
  SetIntegerItem(item, first + steps);
}

// steps counts (at most RefreshesBeforeDraw) that the count after them overwrites on the
// screen, so that only their plain bytes and refreshes are left to do; the counter's next
// item is ready and the console at the start of a line.
void CountOverwrittenLines(Console& console, LineCounter& counter, std::int64_t steps) {
  if (console.Mode.Smart) {
    SetIntegerItem(counter.NextItem, counter.NextItem.Value + steps);
    PrintOverwrittenLines(console, {}, static_cast<unsigned>(steps));
  } else {
    PrintCountItems(console, counter, steps);
  }
  counter.LineCount += steps;
}

}  // namespace

void CountLine(Console& console, LineCounter& counter) {
  IntegerItem& item = counter.NextItem;
  if (!NextItemReady(counter)) SetIntegerItem(item, counter.LineCount + 1);
  ++counter.LineCount;
  PlaceCursor(console, 8, 23);
  SetColours(console, 7, 0);
  PrintGlyphsLine(console, IntegerItemText(item));  // the fit rule as for the integer item
  StepIntegerItem(item);
  RefreshConsole(console);
}

void CountLines(Console& console, LineCounter& counter, std::int64_t count) {
  while (count > 0) {
    // After a count and until the next refresh that may draw, each count writes the cells the
    // last one of them overwrites, since a count that only grows has an item that only grows:
    // only the plain bytes, the item and the refresh count change. The last count before that
    // refresh is written in full, by CountLine.
    const bool afterACount = count > 1 && counter.LineCount >= 0 && NextItemReady(counter) &&
                             ConsoleColumn(console) == 1;
    const std::int64_t bulk =
        afterACount ? std::min<std::int64_t>(count - 1, RefreshesBeforeDraw(console)) : 0;
    if (bulk > 0) {
      CountOverwrittenLines(console, counter, bulk);
      count -= bulk;
    }
    CountLine(console, counter);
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
