/*
 * Checks how ReadCallsOptions turns a list of arguments, without the program's name, into a
 * CallsOptions or a message. One table pairs good command lines with the options expected, a
 * second holds lines that must be refused, and a last test covers the words that stand without a
 * log.
 */
#include "calls/calls_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolrep {
namespace {

TEST(CallsOptions, GoodCommandLinesGiveTheirOptions) {
  struct Case {
    std::vector<std::string> Arguments;
    CallGroup By;
    std::string From, To, Output, Log;
    bool Slice;
  };
  // An option left out must show its default: no grouping, empty texts, no slice. Options may
  // stand before or after the log, and 2000-02-29 is a good date because 2000 divides by 400.
  const std::vector<Case> cases = {
      {{"TELIX.USE"}, CallGroup::None, "", "", "", "TELIX.USE", false},
      {{"-"}, CallGroup::None, "", "", "", "-", false},
      {{"--by", "month", "LOG"}, CallGroup::Month, "", "", "", "LOG", false},
      {{"LOG", "--by=system"}, CallGroup::System, "", "", "", "LOG", false},
      {{"--by", "number", "LOG"}, CallGroup::Number, "", "", "", "LOG", false},
      {{"--by=all", "LOG"}, CallGroup::All, "", "", "", "LOG", false},
      {{"--from", "1993-07-01", "--to=1993-07-31", "--slice", "LOG"}, CallGroup::None,
       "1993-07-01", "1993-07-31", "", "LOG", true},
      {{"LOG", "-o", "OUT.CSV"}, CallGroup::None, "", "", "OUT.CSV", "LOG", false},
      {{"-oOUT.CSV", "LOG"}, CallGroup::None, "", "", "OUT.CSV", "LOG", false},
      {{"--output=OUT", "LOG"}, CallGroup::None, "", "", "OUT", "LOG", false},
      {{"--", "--by"}, CallGroup::None, "", "", "", "--by", false},  // after --, a name
      {{"--to", "2000-02-29", "LOG"}, CallGroup::None, "", "2000-02-29", "", "LOG", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Arguments));
    // Made anew for each case, so that no value set by an earlier command line can pass for a
    // default.
    CallsOptions options;
    std::string message;
    ASSERT_TRUE(ReadCallsOptions(c.Arguments, options, message)) << message;
    EXPECT_EQ(options.By, c.By);
    EXPECT_EQ(options.From, c.From);
    EXPECT_EQ(options.To, c.To);
    EXPECT_EQ(options.OutputName, c.Output);
    EXPECT_EQ(options.LogName, c.Log);
    EXPECT_EQ(options.Slice, c.Slice);
  }
}

TEST(CallsOptions, BadCommandLinesAreRefusedWithAMessage) {
  // Grouping and --slice are each good alone but refused together. Dates need four digits of year
  // and two each of month and day, so 93-07-01 and 1993-7-1 both fail.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"A", "B"},
      {"--by", "year", "LOG"},
      {"--by"},
      {"--from", "93-07-01", "LOG"},
      {"--from", "1993-02-29", "LOG"},  // not a leap year
      {"--to", "1993-13-01", "LOG"},
      {"--to", "1993-04-31", "LOG"},
      {"--to=1993-7-1", "LOG"},
      {"--slice", "--by", "all", "LOG"},
      {"--colour", "LOG"},
      {"-x", "LOG"},
      {"-o", "", "LOG"},
      {"LOG", "-o"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    CallsOptions options;
    std::string message;
    EXPECT_FALSE(ReadCallsOptions(arguments, options, message));
    EXPECT_FALSE(message.empty());
    // The message is one line without its line end, which is left to whoever prints it.
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

TEST(CallsOptions, HelpAndVersionNeedNoLog) {
  for (const std::string word : {"--help", "--version"}) {
    CallsOptions options;
    std::string message;
    ASSERT_TRUE(ReadCallsOptions({word}, options, message)) << word;
    // Each word must set its own flag and leave the other unset.
    EXPECT_EQ(options.Help, word == "--help");
    EXPECT_EQ(options.Version, word == "--version");
  }
}

}  // namespace
}  // namespace tolrep
