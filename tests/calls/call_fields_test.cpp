/*
 * Checks the functions that turn the text of a log line into the fields of a call listing: ISO
 * date and time, the number as dialled, charged minutes and seconds, and CSV text. Each test calls
 * its functions directly on literal input, without a log file, and most go through a table of
 * cases. Input that does not hold a valid date or time is expected to give an empty field, not a
 * failure.
 */
#include "calls/call_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolrep {
namespace {

TEST(CallFields, DatesAndTimesInIsoFormOrEmpty) {
  struct Case {
    std::string Line, Date, Time;
  };
  // Date and time are judged apart, so a bad one leaves the other intact. Years 80 to 99 belong to
  // the 1900s and lower ones to the 2000s: 80 gives 1980, 79 gives 2079. Days are checked against
  // month and leap year, and an hour of 24 or a one-digit hour is refused.
  const std::vector<Case> cases = {
      {"93-07-15  21:30:00  ++ At phone", "1993-07-15", "21:30:00"},
      {"80-01-01  00:00:00", "1980-01-01", "00:00:00"},
      {"79-12-31  23:59:59", "2079-12-31", "23:59:59"},
      {"00-02-29  12:00:00", "2000-02-29", "12:00:00"},  // 2000 is a leap year
      {"01-02-29  12:00:00", "", "12:00:00"},
      {"96-02-29  24:00:00", "1996-02-29", ""},
      {"93-13-01  12:60:00", "", ""},
      {"93-04-31  12:00:60", "", ""},
      {"93-00-10  1:00:00 ", "", ""},
      {"93/07/15  21:30:00", "", "21:30:00"},
      {"x3-07-15  21:30", "", ""},
      {"93-07-1", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(IsoDateOf(c.Line), c.Date);
    EXPECT_EQ(IsoTimeOf(c.Line), c.Time);
  }
}

TEST(CallFields, TheNumberAsDialled) {
  struct Case {
    std::string Line;
    CallStatus Status;
    std::string Number;
  };
  // The status decides how the number is found. With two "#  : " marks, a reported call gives the
  // text after the second; the other calls keep prefixes such as "*70," in front. Trailing blanks
  // are dropped.
  const std::vector<Case> cases = {
      {"93-07-15  21:30:00  ++ At phone #  : 1-800-555-1212  ", CallStatus::Reported,
       "1-800-555-1212"},
      {"x #  : 9,555-1212 #  : 1-800-555-1212", CallStatus::Reported, "1-800-555-1212"},
      {"x #  : *70,1-800-555-1212", CallStatus::NotLongDistance, "*70,1-800-555-1212"},
      {"x #  : 011 44 20 7946 0000", CallStatus::NotLongDistance, "011 44 20 7946 0000"},
      {"x #  : 1-313-555-0101", CallStatus::Skipped, "1-313-555-0101"},
      {"x #  : ", CallStatus::NotLongDistance, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(DialledNumberOf(c.Line, c.Status), c.Number);
  }
}

TEST(CallFields, ChargedMinutesAndSecondsHaveNo16BitLimit) {
  EXPECT_EQ(ChargedMinutesOf({.Seconds = 0, .Minutes = 3, .Hours = 0}), 3);
  EXPECT_EQ(ChargedMinutesOf({.Seconds = 1, .Minutes = 3, .Hours = 0}), 4);
  // 99 * 60 + 59 = 5999 minutes, and the 59 seconds begin one more.
  EXPECT_EQ(ChargedMinutesOf({.Seconds = 59, .Minutes = 59, .Hours = 99}), 6000);
  // 356400 + 3540 + 59, far more than 16 bits can hold.
  EXPECT_EQ(SecondsOf({.Seconds = 59, .Minutes = 59, .Hours = 99}), 359999);
  EXPECT_EQ(SecondsOf({.Seconds = 10, .Minutes = 0, .Hours = 1}), 3610);
}

// Text from the log becomes UTF-8 CSV: quoted where it must be, an apostrophe before what a
// spreadsheet would take for a formula.
TEST(CallFields, LogTextBecomesAQuotedFormulaSafeUtf8Field) {
  struct Case {
    std::string Text;
    std::string Field;
  };
  // The apostrophe goes in only when the first character is one of = + - @, tab or CR, so "1+1"
  // stays as it is. It stands inside the quotes when the field needs both, as with "\rCR"; a tab
  // alone needs no quotes.
  const std::vector<Case> cases = {
      {"ACME BBS", "ACME BBS"},
      {"", ""},
      {"Smith, Jones", "\"Smith, Jones\""},
      {"The \"Best\" BBS", "\"The \"\"Best\"\" BBS\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"a\nb", "\"a\nb\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1-800", "'+1-800"},
      {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\tTab"},
      {"\rCR", "\"'\rCR\""},
      {"1+1", "1+1"},
      {"Caf\x82 \x9b", "Caf\xc3\xa9 \xc2\xa2"},     // e acute and the cent sign of the PC
      {"\xb3\xc4\xda", "\xe2\x94\x82\xe2\x94\x80\xe2\x94\x8c"},  // box drawing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The function appends, so each case starts with an empty string.
    std::string field;
    AppendLogTextField(field, c.Text, true);
    EXPECT_EQ(field, c.Field);
  }
  std::string plain;
  // With false as the last argument the apostrophe is left out, and "-5" remains a plain number.
  AppendLogTextField(plain, "-5", false);
  EXPECT_EQ(plain, "-5");
}

}  // namespace
}  // namespace tolrep
