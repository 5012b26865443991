// The command tail split into the log's and the report's names, quoted names included.
#include <gtest/gtest.h>

#include <string>

#include "run/open_files.h"

namespace tolrep {
namespace {

TEST(SplitCommandTail, TakesANameInDoubleQuotesWholeAndKeepsTheReportsInnerBlanks) {
  const struct {
    std::string Tail;
    bool Split;
    std::string Log, Report;
  } cases[] = {
      {"LOG.USE OUT.TXT", true, "LOG.USE", "OUT.TXT"},
      {"   LOG.USE    out1   xtra  ", true, "LOG.USE", "out1   xtra"},
      {"\"Long Log Name.use\" OUT.TXT", true, "Long Log Name.use", "OUT.TXT"},
      {"\"Long Log Name.use\"   \"OUT1   X.TXT\"", true, "Long Log Name.use", "OUT1   X.TXT"},
      {"LOG.USE OUT1   X.TXT", true, "LOG.USE", "OUT1   X.TXT"},
      {"LOG.USE \" OUT X \"", true, "LOG.USE", " OUT X "},  // blanks inside quotes are the name's
      {"\"LOG.USE\" OUT", true, "LOG.USE", "OUT"},
      {"\"C:\\My Logs\\TELIX.USE\" C:\\OUT.TXT", true, "C:\\My Logs\\TELIX.USE", "C:\\OUT.TXT"},
      // A double quote that does not enclose a whole name stays, to be refused as a bad name.
      {"\"A B\"C D", true, "\"A", "B\"C D"},
      {"\"A B", true, "\"A", "B"},
      {"A\"B OUT", true, "A\"B", "OUT"},
      {"LOG \"OUT X\" XTRA", true, "LOG", "\"OUT X\" XTRA"},
      {"LOG \"A\"B\"", true, "LOG", "\"A\"B\""},
      {"LOG \"", true, "LOG", "\""},
      {"LOG OUT\"", true, "LOG", "OUT\""},
      // One name only, or an empty one.
      {"", false, "", ""},
      {"LOG.USE", false, "LOG.USE", ""},
      {"  log.use  ", false, "log.use", ""},
      {"\"Long Log Name.use\"", false, "Long Log Name.use", ""},
      {"\"Long Log Name.use\"   ", false, "Long Log Name.use", ""},
      {"\"\" OUT", false, "", "OUT"},
      {"LOG \"\"", false, "LOG", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Tail);
    CommandNames names;
    EXPECT_EQ(SplitCommandTail(row.Tail, names), row.Split);
    EXPECT_EQ(names.Log, row.Log);
    EXPECT_EQ(names.Report, row.Report);
  }
}

}  // namespace
}  // namespace tolrep
