/*
 * Pins down how raw log fields become report texts and charged minutes, with tables of input and
 * exact result. Besides well-formed fields each table holds short or malformed ones, because the
 * conversions work by position and must give a defined result for them too. The tests share no
 * state, and a failing row does not stop the rows after it.
 */
#include "analysis/field_conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolrep {
namespace {

struct TextCase {
  std::string_view Raw, Want;
};

TEST(FieldConversions, FormatDateSwapsByPositions) {
  // The month comes from positions 4 and 5, the day from the last two characters and the year from
  // the first two. So "93-07" uses 07 twice, and "9" has no month but gives 9 as both day and
  // year.
  const TextCase cases[] = {
      {"93-07-15", "07/15/93"}, {"93/07/15", "07/15/93"},
      {"99.12.31", "12/31/99"}, {"", "//"},
      {"93-07", "07/07/93"},    {"9", "/9/9"},
  };
  for (const TextCase& c : cases) {
    // The brackets make empty fields and blanks at either end visible in a failure message.
    SCOPED_TRACE("[" + std::string(c.Raw) + "]");
    EXPECT_EQ(FormatDate(c.Raw), c.Want);
  }
}

TEST(FieldConversions, FormatTimeFollowsTheHourTable) {
  // Blanks in the results are significant. An unlisted hour shows its value minus 12: "99" gives
  // 87, and "ab", which has no value, gives -12.
  const TextCase cases[] = {
      {"00:05:10", " 12:05 AM"},
      {"01:00:00", "  1:00 AM"},
      {"07:30:00", "  7:30 AM"},
      {"09:59:59", "  9:59 AM"},
      {"10:15:00", " 10:15 AM"},
      {"11:59:00", " 11:59 AM"},
      {"12:00:00", " 12:00 PM"},
      {"13:01:00", "  1:01 PM"},
      {"19:45:00", "  7:45 PM"},
      {"21:30:00", "  9:30 PM"},
      {"22:10:00", " 10:10 PM"},
      {"23:59:00", " 11:59 PM"},
      {"24:00:00", " 12:00 PM"},
      // Not a listed two-character hour: the last row, value of H minus 12.
      {"7", "-5: PM"},
      {"7:30:00", "-5:0: PM"},
      {"ab:cd:ef", "-12:cd PM"},
      {"1a:00:00", "-11:00 PM"},
      {"0a:00:00", "-12:00 PM"},
      {"99:00:00", " 87:00 PM"},
      {"", "-12: PM"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("[" + std::string(c.Raw) + "]");
    EXPECT_EQ(FormatTime(c.Raw), c.Want);
  }
}

TEST(FieldConversions, FormatNumberTakesTheLinePartFromTheEnd) {
  // The last four characters are taken whatever they are: "1-800-555-12" ends in "5-12", which
  // gives "800 555-5-12".
  const TextCase cases[] = {
      {"1-800-555-1212", "800 555-1212"},
      {"18005551212", "800 555-1212"},
      {"1-8005551212", "800 555-1212"},
      {"1800-5551212", "800 555-1212"},
      {"1800-555-1212", "800 555-1212"},
      {"1-212-555-0100", "212 555-0100"},
      {"1-800-555-12", "800 555-5-12"},
      {"1-800-555-1212 work", "800 555-work"},
      {"1-800-555-1212 x", "800 555-12 x"},
      {"1-800-555-1212  ", "800 555-12  "},
      {"1-800", "800 -"},
      {"1-800-5", "800 5-5"},
      {"1-80", ""},
      {"1", ""},
      {"", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("[" + std::string(c.Raw) + "]");
    EXPECT_EQ(FormatNumber(c.Raw), c.Want);
  }
}

TEST(FieldConversions, ChargedMinutesCountsEveryStartedMinute) {
  struct Case {
    std::string_view Duration;
    std::int16_t Seconds, Minutes, Hours, Charged;
  };
  // Charged is hours times 60 plus minutes, plus one when seconds are above zero: 99:99:99 gives
  // 5940 + 99 + 1 = 6040. Negative hours or seconds add nothing, so -1:05:00 is charged 5.
  const Case cases[] = {
      {"00:00:00", 0, 0, 0, 0},
      {"00:00:30", 30, 0, 0, 1},
      {"00:00:59", 59, 0, 0, 1},
      {"00:03:00", 0, 3, 0, 3},
      {"00:03:01", 1, 3, 0, 4},
      {"01:00:10", 10, 0, 1, 61},
      {"01:00:00", 0, 0, 1, 60},
      {"02:59:59", 59, 59, 2, 180},
      {"99:99:99", 99, 99, 99, 6040},
      // Malformed pieces read by the number rules.
      {"0a:0b:0c", 0, 0, 0, 0},
      {" 1: 2: 3", 3, 2, 1, 63},
      {"-1:05:00", 0, 5, -1, 5},
      {"00:05:-1", -1, 5, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Duration);
    const CallLength length = ChargedMinutes(c.Duration);
    EXPECT_EQ(length.Seconds, c.Seconds);
    EXPECT_EQ(length.Minutes, c.Minutes);
    EXPECT_EQ(length.Hours, c.Hours);
    EXPECT_EQ(length.Charged, c.Charged);
  }
}

}  // namespace
}  // namespace tolrep
