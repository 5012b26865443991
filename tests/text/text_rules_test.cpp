/*
 * Pins the rules for cutting, searching, changing and converting text, mostly with tables of input
 * and wanted result run in a loop. SCOPED_TRACE names the case at hand, since a failure inside the
 * loop would otherwise not tell which row it came from. Positions in a text count from 1, so that
 * 0 is free to mean "not found". ValueOf and RoundHalfEven are tested apart and then chained: the
 * first turns any of the texts here into a double without failing, the second throws a RunFailure
 * when the result does not fit 16 bits.
 */
#include "text/text_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "text/run_end.h"

namespace tolrep {
namespace {

using namespace std::string_view_literals;

// True when the view lies inside the text it was cut from (no copy was made).
bool PointsInto(std::string_view part, std::string_view whole) {
  // Both ends are compared, so a part that starts inside the text but runs past its end is refused
  // too.
  return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

TEST(TextRules, CuttingTakesWhatIsThere) {
  const std::string_view ab = "AB";
  const std::string_view letters = "ABCDEFGH";
  struct Case {
    std::string_view Name, Got, Want;
  };
  // A count beyond the text is cut down and a start beyond it gives an empty text: MidPart from 7
  // for 8 characters of "ABCDEFGH" finds only "GH".
  const Case cases[] = {
      {"LeftPart AB 5", LeftPart(ab, 5), "AB"},
      {"LeftPart AB 0", LeftPart(ab, 0), ""},
      {"LeftPart ABCDEFGH 3", LeftPart(letters, 3), "ABC"},
      {"RightPart AB 5", RightPart(ab, 5), "AB"},
      {"RightPart AB 2", RightPart(ab, 2), "AB"},
      {"RightPart AB 0", RightPart(ab, 0), ""},
      {"RightPart ABCDEFGH 3", RightPart(letters, 3), "FGH"},
      {"MidPart AB 3", MidPart(ab, 3, 1), ""},
      {"MidPart AB 9", MidPart(ab, 9, 1), ""},
      {"MidPart ABCDEFGH 7 8", MidPart(letters, 7, 8), "GH"},
      {"MidPart ABCDEFGH 1 2", MidPart(letters, 1, 2), "AB"},
      {"MidPart ABCDEFGH 4 2", MidPart(letters, 4, 2), "DE"},
      {"MidPart ABCDEFGH 4 0", MidPart(letters, 4, 0), ""},
      {"MidPart empty", MidPart("", 1, 3), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Got, c.Want);
  }
  EXPECT_TRUE(PointsInto(MidPart(letters, 4, 2), letters));
  EXPECT_TRUE(PointsInto(RightPart(letters, 3), letters));
}

TEST(TextRules, FindTextPositionsAndEmptyTexts) {
  struct Case {
    std::string_view Text, Pattern;
    std::size_t Want;
  };
  // An empty pattern is found at 1, except in an empty text, where the result is 0. Otherwise the
  // result is the place of the first match: 18 characters stand before "#  : 1" in the dated line,
  // hence 19.
  const Case cases[] = {
      {"ABC", "", 1},
      {"", "", 0},
      {"", "A", 0},
      {"AxBxC", "x", 2},
      {"ABC", "ABC", 1},
      {"ABC", "ABCD", 0},
      {"ABC", "abc", 0},
      {"xxConnected with BBS", "Connected with", 3},
      {"Connected wit", "Connected with", 0},
      {"93-07-15 12:00:00 #  : 1-800", "#  : 1", 19},
      {"ends in Elapsed", "Elapsed", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " / " + std::string(c.Pattern));
    EXPECT_EQ(FindText(c.Text, c.Pattern), c.Want);
  }
  // Bytes beyond ASCII and NUL are compared like any other.
  EXPECT_EQ(FindText("a\0b\xE9z"sv, "\xE9z"sv), 4u);
  // The sv suffix keeps the NUL inside the view. Without it the pattern would end at its first
  // character, be empty and be found at 1.
  EXPECT_EQ(FindText("a\0b"sv, "\0b"sv), 2u);
}

TEST(TextRules, TrimmingRemovesBlanksOnly) {
  struct Case {
    std::string_view Text, Left, Right;
  };
  // Only the space is a blank here: a tab stays and also stops the trimming, so "AB\t  " loses its
  // two spaces but keeps the tab.
  const Case cases[] = {
      {"  AB  ", "AB  ", "  AB"},
      {"AB\t  ", "AB\t  ", "AB\t"},
      {"\t AB", "\t AB", "\t AB"},
      {"    ", "", ""},
      {"", "", ""},
      {"A B", "A B", "A B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + std::string(c.Text) + "]");
    EXPECT_EQ(TrimLeft(c.Text), c.Left);
    EXPECT_EQ(TrimRight(c.Text), c.Right);
  }
  const std::string_view padded = "  AB  ";
  EXPECT_TRUE(PointsInto(TrimLeft(padded), padded));
  EXPECT_TRUE(PointsInto(TrimRight(padded), padded));
}

TEST(TextRules, OverwriteKeepsTheLength) {
  struct Case {
    std::string Text;
    std::size_t Position, Count;
    std::string_view Replacement, Want;
  };
  // The number of characters replaced is the smallest of the count, the replacement's length and
  // what is left from the position on. In "A.XY" from 3 only two places are left, so "TXT" gives
  // "TX".
  const Case cases[] = {
      {"PROGEXE", 1, 3, "TXT", "TXTGEXE"}, {"A.XY", 3, 3, "TXT", "A.TX"},
      {"ABCDEF", 2, 9, "xy", "AxyDEF"},    {"ABCDEF", 2, 1, "xyz", "AxCDEF"},
      {"ABCDEF", 6, 3, "xyz", "ABCDEx"},   {"ABCDEF", 3, 0, "xyz", "ABCDEF"},
      {"ABCDEF", 3, 3, "", "ABCDEF"},
  };
  // The case is copied because Overwrite changes the text in place and the table is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.Text + " " + std::to_string(c.Position) + " " + std::to_string(c.Count));
    Overwrite(c.Text, c.Position, c.Count, c.Replacement);
    EXPECT_EQ(c.Text, c.Want);
  }
}

TEST(TextRules, RepeatCopiesTheFirstCharacter) {
  EXPECT_EQ(Repeat(4, " "), "    ");
  EXPECT_EQ(Repeat(3, "-="), "---");
  EXPECT_EQ(Repeat(0, " "), "");
}

// The bytes from 0x80 up must pass unchanged, as must the neighbours of the two letter ranges:
// changing part of a UTF-8 sequence would break the character.
TEST(TextRules, UpperCasedTurnsOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCased("abz AZ09 \xe4\xc3\xa4-_.\\`{@["), "ABZ AZ09 \xe4\xc3\xa4-_.\\`{@[");
}

TEST(TextRules, TheOneLetterRulesTurnOnlyTheLettersAToZ) {
  struct Case {
    char Letter;
    bool LowerCase;
    char Upper;
  };
  const Case cases[] = {
      {'a', true, 'A'},        {'m', true, 'M'},        {'z', true, 'Z'},
      {'A', false, 'A'},       {'Z', false, 'Z'},       {'`', false, '`'},
      {'{', false, '{'},       {'@', false, '@'},       {'[', false, '['},
      {'0', false, '0'},       {' ', false, ' '},       {'\0', false, '\0'},
      {'\xe4', false, '\xe4'}, {'\xc3', false, '\xc3'}, {'\xff', false, '\xff'},
  };
  for (const Case& c : cases) {
    // Traced as a number since some of the characters do not print; going through unsigned char
    // shows '\xff' as 255 even where char is signed.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.Letter)));
    EXPECT_EQ(IsLowerCaseLetter(c.Letter), c.LowerCase);
    EXPECT_EQ(UpperCasedLetter(c.Letter), c.Upper);
  }
}

TEST(TextRules, NumberTextHasASignPlaceAndNoTrailingBlank) {
  struct Case {
    std::int64_t Value;
    std::string_view Want;
  };
  // The smallest value is a case of its own: its magnitude, 9223372036854775808, does not fit the
  // signed type, so negating it first would overflow.
  const Case cases[] = {
      {5, " 5"},
      {0, " 0"},
      {-7, "-7"},
      {180, " 180"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {1234567, " 1234567"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), " 9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(NumberText(c.Value), c.Want);
  }
}

TEST(TextRules, ValueOfReadsTheNumberGrammar) {
  struct Case {
    std::string_view Text;
    double Want;
  };
  // Reading stops at the first character that cannot continue the number, and what was read so far
  // counts: "1.2.3" is 1.2 and "1E2.5" is 100. Without a digit before the exponent the value is 0,
  // as for "E5". A CR shows how place matters: in front it ends the reading, between digits it is
  // skipped.
  const Case cases[] = {
      // Leading zeros, stops and texts without digits.
      {"09", 9},
      {"08", 8},
      {"00", 0},
      {"5:", 5},
      {":5", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"+", 0},
      {"abc", 0},
      {"--5", 0},
      {"E5", 0},
      {".E5", 0},
      // Leading white space: spaces, tabs and line feeds are skipped, a CR is not.
      {" 7", 7},
      {"\t\n 7", 7},
      {"\r7", 0},
      // Signs and fractions.
      {"-7", -7},
      {"+7", 7},
      {"- 7", -7},
      {"1.5", 1.5},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"1-2", 1},
      {"1+2", 1},
      // White space inside the number is ignored.
      {"1 2", 12},
      {"1\t2\r3\n4", 1234},
      {"1 . 5", 1.5},
      {"12 :34", 12},
      // Exponents: E or D in either case, optional sign, no digits counts as 0.
      {"5E", 5},
      {"5e2", 500},
      {"5D2", 500},
      {"5d-1", 0.5},
      {"5E+2", 500},
      {"5E-", 5},
      {"5Ex", 5},
      {"5.E2", 500},
      {"2.5E1", 25},
      {"1 E 2", 100},
      {"1E2.5", 100},
      {"1E2E3", 100},
      // Type characters and other damage read as plain decimal text.
      {"12%", 12},
      {"&H10", 0},
      {"7!", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + std::string(c.Text) + "]");
    EXPECT_DOUBLE_EQ(ValueOf(c.Text), c.Want);
  }
}

TEST(TextRules, ValueOfReadsLongDigitRunsExactly) {
  // Digits and exponent have to be weighed together. In the second text the 1 is the 300th
  // decimal, 1E-300, which E300 brings back to exactly 1; limiting the number of digits read would
  // lose it. The 400 nines lie beyond the largest double, about 1.8E308, and give infinity.
  EXPECT_EQ(ValueOf(std::string(300, '0') + "42"), 42.0);
  EXPECT_EQ(ValueOf("0." + std::string(299, '0') + "1E300"), 1.0);
  EXPECT_EQ(ValueOf("1" + std::string(200, '0') + "E-200"), 1.0);
  EXPECT_EQ(ValueOf(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

TEST(TextRules, ValueOfNeverGivesMinusZero) {
  for (const std::string_view text : {"-0"sv, "-"sv, "-0.0"sv, "-0E5"sv, "-1E-400"sv, "-.0"sv}) {
    SCOPED_TRACE(text);
    const double value = ValueOf(text);
    EXPECT_EQ(value, 0.0);
    // Minus zero compares equal to 0.0, so only the sign bit can tell them apart. "-1E-400" gets
    // here by underflow, the others by a zero or missing mantissa.
    EXPECT_FALSE(std::signbit(value));
  }
}

TEST(TextRules, ValueOfBeyondADouble) {
  EXPECT_EQ(ValueOf("1E400"), std::numeric_limits<double>::infinity());
  // This exponent does not fit 32 bits, yet must still end in infinity and not wrap round to some
  // smaller number.
  EXPECT_EQ(ValueOf("-1E99999999999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ValueOf("1E-400"), 0.0);
  // A zero mantissa stays zero however large the exponent is.
  EXPECT_EQ(ValueOf("0E999"), 0.0);
}

TEST(TextRules, RoundHalfEvenGoesToTheEvenNeighbour) {
  struct Case {
    double Value;
    std::int16_t Want;
  };
  // Only exact halves go to the even side: 26.5 gives 26 and 27.5 gives 28, while 2.5001 goes up
  // to 3. At the lower limit -32768.5 still fits, because its even neighbour is -32768.
  const Case cases[] = {
      {26.5, 26},       {27.5, 28},       {0.5, 0},           {1.5, 2},           {-2.5, -2},
      {-3.5, -4},       {-0.5, 0},        {2.4999, 2},        {2.5001, 3},        {-2.6, -3},
      {32767.0, 32767}, {32767.4, 32767}, {-32768.0, -32768}, {-32768.5, -32768}, {0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(RoundHalfEven(c.Value), c.Want);
  }
}

TEST(TextRules, RoundHalfEvenOutsideSixteenBitsFailsWithOverflow) {
  // The range applies to the rounded value: 32767.5 goes to the even 32768, one too many, and
  // -32768.6 to -32769. NaN compares false with every limit, so a test for "too large" or "too
  // small" alone would miss it.
  const double cases[] = {32767.5,
                          32768.0,
                          -32768.6,
                          -32769.0,
                          1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double value : cases) {
    SCOPED_TRACE(value);
    try {
      RoundHalfEven(value);
      // Reached only when nothing was thrown; without it a missing failure would pass unnoticed.
      ADD_FAILURE() << "no failure for " << value;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.Message, "Overflow");
    }
  }
}

TEST(TextRules, RoundedValueOfAText) {
  EXPECT_EQ(RoundHalfEven(ValueOf("59")), 59);
  EXPECT_EQ(RoundHalfEven(ValueOf("2.5")), 2);
  EXPECT_EQ(RoundHalfEven(ValueOf("-32768")), -32768);
  // 9E9 is an ordinary double for ValueOf; it is the rounding to 16 bits that throws.
  EXPECT_THROW(RoundHalfEven(ValueOf("9E9")), RunFailure);
}

}  // namespace
}  // namespace tolrep
