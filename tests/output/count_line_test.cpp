// The line counter keeps its item as characters and writes them in one piece; whatever the
// console's state, the result must be that of the general rule: the count as an integer item
// at row 8, column 23, in 7 on 0, then a line end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "output/console.h"
#include "output/integer_item.h"
#include "output/progress_display.h"
#include "support/captured_console.h"

namespace tolrep {
namespace {

// CountLine as the print rules state it, item by item.
void CountLineByTheRule(Console& console, std::int64_t& lineCount) {
  ++lineCount;
  PlaceCursor(console, 8, 23);
  SetColours(console, 7, 0);
  PrintInteger(console, lineCount);
  PrintLineEnd(console);
  RefreshConsole(console);
}

struct ConsolePair {
  explicit ConsolePair(bool smart)
      : FastCapture(ConsoleMode{smart, smart}), RuleCapture(ConsoleMode{smart, smart}) {}
  testing::CapturedConsole FastCapture, RuleCapture;
  Console& Fast = FastCapture.Value;
  Console& Rule = RuleCapture.Value;
  LineCounter FastCounter;  // the counter that keeps its own item, the fast path
  void Print(std::string_view text) {
    PrintText(Fast, text);
    PrintText(Rule, text);
  }
};

std::size_t WrittenSize(const Console& console) {
  struct stat status {};
  return fstat(console.Fd, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

void ExpectSameState(Console& fast, Console& rule) {
  ASSERT_EQ(fast.Model.Characters, rule.Model.Characters);
  ASSERT_EQ(fast.Model.Attributes, rule.Model.Attributes);
  ASSERT_EQ(fast.Model.Row, rule.Model.Row);
  ASSERT_EQ(fast.Model.Column, rule.Model.Column);
  ASSERT_EQ(fast.Model.Attribute, rule.Model.Attribute);
  ASSERT_EQ(fast.PlainColumn, rule.PlainColumn);
  // As many bytes so far (their content is compared at the end); where the pending bytes
  // were last written out may differ.
  ASSERT_EQ(WrittenSize(fast) + fast.Pending.size(), WrittenSize(rule) + rule.Pending.size());
}

// Both consoles drawn: every byte each has written must be the same.
void ExpectSameBytes(ConsolePair& consoles) {
  EXPECT_EQ(consoles.FastCapture.Written(), consoles.RuleCapture.Written());
}

TEST(CountLine, MatchesTheGeneralRuleInEveryConsoleState) {
  struct Case {
    const char* Name;
    bool Smart;
    std::size_t Before;       // characters printed on the current row before the first count
    std::int64_t FirstCount;  // the count before the first CountLine
    int Counts;
  };
  const Case cases[] = {
      {"terminal, from the start", true, 23, 0, 120},
      {"terminal, 9 to 10 and 99 to 100 digits", true, 23, 5, 1000},
      {"terminal, ten digits", true, 23, 999999990, 20},
      {"terminal, nineteen digits", true, 23, 999999999999999990, 20},
      {"plain, after the reading notice", false, 23, 0, 120},
      {"plain, growing through 999 and 9999", false, 23, 990, 9100},
      {"plain, item does not fit: line end first", false, 77, 97, 5},
      {"plain, past the width", false, 100, 0, 3},
      {"plain, column 80 and a long item", false, 79, 99999998, 3},
      {"negative counts up through 0", true, 23, -3, 6},
      {"plain, negative counts up through 0", false, 23, -12, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ConsolePair consoles(c.Smart);
    consoles.Print(std::string(c.Before, '.'));
    consoles.FastCounter.LineCount = c.FirstCount;
    std::int64_t ruleCount = c.FirstCount;
    for (int i = 0; i < c.Counts; ++i) {
      SCOPED_TRACE(ruleCount + 1);
      CountLine(consoles.Fast, consoles.FastCounter);
      CountLineByTheRule(consoles.Rule, ruleCount);
      ASSERT_EQ(consoles.FastCounter.LineCount, ruleCount);
      ExpectSameState(consoles.Fast, consoles.Rule);
    }
    ExpectSameBytes(consoles);
  }
}

TEST(CountLines, MatchesTheGeneralRuleCountedOneByOne) {
  struct Case {
    const char* Name;
    bool Smart;
    std::size_t Before;       // characters printed on the current row before the first count
    std::int64_t FirstCount;  // the count before the first CountLines
    std::vector<std::int64_t> Steps;  // the counts of each CountLines call
  };
  const Case cases[] = {
      {"plain, from the start", false, 23, 0, {1, 2, 7, 300, 1, 1000}},
      {"plain, through 9999 and a refresh in every step", false, 23, 9000, {255, 256, 257, 511}},
      {"plain, ten digits and more", false, 23, 9999999900, {250, 3, 40}},
      // the hundred of counts kept between steps: changed in one digit, made anew on a carry
      {"plain, hundreds carried on from step to step", false, 23, 1850, {255, 255, 255, 1, 700}},
      {"plain, from twelve digits to thirteen", false, 23, 999999999700, {250, 3, 140}},
      {"plain, after text on the row", false, 60, 95, {10, 0, 10}},
      {"plain, negative counts up through 0", false, 23, -30, {25, 40}},
      {"terminal, through 99999 with refreshes", true, 23, 99500, {700, 1, 255}},
      {"terminal, negative counts up through 0", true, 23, -300, {600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ConsolePair consoles(c.Smart);
    consoles.Print(std::string(c.Before, '.'));
    consoles.FastCounter.LineCount = c.FirstCount;
    std::int64_t ruleCount = c.FirstCount;
    for (const std::int64_t step : c.Steps) {
      SCOPED_TRACE(step);
      CountLines(consoles.Fast, consoles.FastCounter, step);
      for (std::int64_t i = 0; i < step; ++i) CountLineByTheRule(consoles.Rule, ruleCount);
      ASSERT_EQ(consoles.FastCounter.LineCount, ruleCount);
      ExpectSameState(consoles.Fast, consoles.Rule);
      ASSERT_EQ(consoles.Fast.RefreshCalls, consoles.Rule.RefreshCalls);
    }
    ExpectSameBytes(consoles);
  }
}

TEST(CountLine, FollowsACountChangedBetweenCalls) {
  for (const bool smart : {true, false}) {
    SCOPED_TRACE(smart ? "terminal" : "plain");
    ConsolePair consoles(smart);
    std::int64_t ruleCount = 0;
    for (const std::int64_t jump : {0, 40, 0, -45, 0, 999, 0}) {
      consoles.FastCounter.LineCount += jump;
      ruleCount += jump;
      CountLine(consoles.Fast, consoles.FastCounter);
      CountLineByTheRule(consoles.Rule, ruleCount);
      ASSERT_EQ(consoles.FastCounter.LineCount, ruleCount);
      ExpectSameState(consoles.Fast, consoles.Rule);
    }
    ExpectSameBytes(consoles);
  }
}

TEST(CountLine, ShowsTheCountAfterTheNoticeAndLeavesTheCursorOnRow9) {
  testing::CapturedConsole captured(testing::OnTerminal);
  Console& console = captured.Value;
  PlaceCursor(console, 8, 1);
  PrintText(console, "Analyzing Line Number: ");
  LineCounter counter{.LineCount = 9};
  SetColours(console, 20, 0);
  CountLine(console, counter);
  EXPECT_EQ(counter.LineCount, 10);
  std::string row;
  for (int column = 1; column <= 28; ++column)
    row +=
        static_cast<char>(console.Model.Characters[static_cast<std::size_t>(CellIndex(8, column))]);
  // The sign place lands on the notice's last blank.
  EXPECT_EQ(row, "Analyzing Line Number: 10   ");
  EXPECT_EQ(console.Model.Attributes[static_cast<std::size_t>(CellIndex(8, 24))], 0x07);
  EXPECT_EQ(console.Model.Row, 9);
  EXPECT_EQ(console.Model.Column, 1);
}

TEST(IntegerItem, SteppingGivesTheFormattedItemOfEveryNextValue) {
  struct Case {
    const char* Name;
    std::int64_t From;
    int Steps;
  };
  const Case cases[] = {
      {"from nothing", 0, 12000},
      {"negative through zero", -1005, 1010},
      {"ten digits", 9999999990, 20},
      {"up to the largest value", INT64_MAX - 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    IntegerItem stepped;
    if (c.From != 0) SetIntegerItem(stepped, c.From);
    for (int i = 1; i <= c.Steps; ++i) {
      StepIntegerItem(stepped);
      IntegerItem formatted;
      SetIntegerItem(formatted, c.From + i);
      ASSERT_EQ(IntegerItemText(stepped), IntegerItemText(formatted)) << c.From + i;
      ASSERT_EQ(stepped.Value, c.From + i);
    }
  }
  IntegerItem item;
  for (const auto& [value, text] : {std::pair<std::int64_t, const char*>{0, " 0 "},
                                    {-5, "-5 "},
                                    {1000, " 1000 "},
                                    {INT64_MIN, "-9223372036854775808 "},
                                    {INT64_MAX, " 9223372036854775807 "}}) {
    SetIntegerItem(item, value);
    EXPECT_EQ(IntegerItemText(item), text);
  }
}

}  // namespace
}  // namespace tolrep
