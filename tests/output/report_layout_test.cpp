/*
 * Checks the text report byte for byte: first the channel, which tracks the column and moves to
 * stops, then the head, rows and totals. Each test hands a writer to ReportBytes, which runs it on
 * a channel of its own and returns what reached the file. The expected strings include the CR LF
 * line ends and trailing blanks, so one blank more or less fails a test.
 */
#include "output/report_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "output/report_channel.h"
#include "support/file_fixtures.h"

namespace tolrep {
namespace {

using testing::MemoryFile;
using testing::ReadBackFile;

// Runs the writer against a fresh report channel and returns the bytes the file received.
template <typename Write>
std::string ReportBytes(Write write) {
  ReportChannel report;
  OpenReport(report, MemoryFile());
  const int fd = report.Fd;
  // A second descriptor for the same open file, taken while the first is still open, so that the
  // bytes can be read after CloseReport.
  const int keep = dup(fd);
  write(report);
  // Must come before the reading back, so that no text is still waiting in the channel.
  CloseReport(report);
  std::string bytes = ReadBackFile(keep);
  close(keep);
  return bytes;
}

TEST(ReportChannel, ItemsStopsAndLineEnds) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*write)(ReportChannel&);
    std::string expected;
  };
  // Columns count from 1. After "ab" the column is 3, so a stop at 6 adds three blanks; after
  // "12345" it is 6, so a stop at 5 needs a new line and four blanks. The tab in "a\tb" is not
  // counted, which leaves column 3 and one blank before a stop at 4.
  const Case cases[] = {
      {"integer item keeps its trailing blank before the line end",
       [](ReportChannel& r) { PrintInteger(r, 5); PrintLineEnd(r); }, " 5 \r\n"},
      {"negative and extreme integers",
       [](ReportChannel& r) { PrintInteger(r, -5); PrintInteger(r, -32768); PrintInteger(r, 0); },
       "-5 -32768  0 "},
      {"stop to the current column writes nothing",
       [](ReportChannel& r) { PrintText(r, "abcd"); PrintColumnStop(r, 5); PrintText(r, "e"); },
       "abcde"},
      {"stop ahead pads with blanks",
       [](ReportChannel& r) { PrintText(r, "ab"); PrintColumnStop(r, 6); PrintText(r, "x"); },
       "ab   x"},
      {"stop already passed starts a new line indented to the stop",
       [](ReportChannel& r) { PrintText(r, "12345"); PrintColumnStop(r, 5); PrintText(r, "x"); },
       "12345\r\n    x"},
      {"stops of 1 or less go to column 1",
       [](ReportChannel& r) { PrintColumnStop(r, 0); PrintText(r, "a"); PrintColumnStop(r, -3); },
       "a\r\n"},
      {"control bytes do not advance the column",
       [](ReportChannel& r) { PrintText(r, "a\tb"); PrintColumnStop(r, 4); PrintText(r, "c"); },
       "a\tb c"},
      {"no wrapping past 80 columns",
       [](ReportChannel& r) { PrintText(r, std::string(85, 'x')); PrintColumnStop(r, 90);
                              PrintText(r, "y"); },
       std::string(85, 'x') + "    y"},
      {"nothing written gives an empty file", [](ReportChannel&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReportBytes(c.write), c.expected);
  }
}

TEST(ReportChannel, LargeOutputArrivesWholeAndInOrder) {
  // Filled by the writer itself, next to each print. The 20000 numbered lines come to 228890
  // bytes, and since each line is different, a lost, repeated or swapped block shows up in the
  // comparison.
  std::string expected;
  const std::string bytes = ReportBytes([&](ReportChannel& r) {
    for (int i = 0; i < 20000; ++i) {
      const std::string piece = "line " + std::to_string(i);
      PrintText(r, piece);
      PrintLineEnd(r);
      expected += piece + "\r\n";
    }
  });
  EXPECT_EQ(bytes, expected);
}

TEST(ReportLayout, HeadCentresTitlesAndPlacesTheHeader) {
  // The titles are indented by half of what they leave free of 80 columns: 18 characters give 31
  // blanks, 20 give 30.
  const std::string expected =
      std::string(31, ' ') + "Telix Log Analysis\r\n" +
      std::string(26, ' ') + "Long Distance Detail Report\r\n" +  // 26.5 rounds to the even 26
      std::string(30, ' ') + "Generated 01-05-1994\r\n" +
      "\r\n"
      "    Date       System Called         Number       Time        Min.  Actual\r\n"
      "\r\n";
  EXPECT_EQ(ReportBytes([](ReportChannel& r) { WriteReportHead(r, "01-05-1994"); }), expected);
}

TEST(ReportLayout, RowsStandAtTheirStops) {
  struct Case {
    const char* name;
    std::int64_t call;
    const char *date, *system, *number, *time, *charged, *actual;
    std::string expected;
  };
  // The fields after the call number start at columns 5, 16, 35, 48, 63 and 68. Call 1234 fills
  // columns 1 to 4 and leaves the cursor exactly on the stop at 5, so no blank is added; 12345 has
  // passed it and forces a new line. The charge " 1000" fills 63 to 67 and so touches the duration
  // at 68.
  const Case cases[] = {
      {"ordinary row", 1, "07/15/93", "ACME BBS", "800 555-1212", "  9:30 PM", " 4", "00:03:01",
       "1   07/15/93   ACME BBS           800 555-1212   9:30 PM       4   00:03:01\r\n"},
      {"four-digit call number runs into the date", 1234, "07/15/93", "X", "800 555-1212",
       "  9:30 PM", " 4", "00:03:01",
       "123407/15/93   X                  800 555-1212   9:30 PM       4   00:03:01\r\n"},
      {"five-digit call number pushes the rest to a new line", 12345, "07/15/93", "X",
       "800 555-1212", "  9:30 PM", " 4", "00:03:01",
       "12345\r\n    07/15/93   X                  800 555-1212   9:30 PM       4   00:03:01\r\n"},
      {"18-character name ends in column 33", 2, "07/15/93", "ABCDEFGHIJKLMNOPQR",
       "212 555-0100", " 10:05 AM", " 61", "01:00:10",
       "2   07/15/93   ABCDEFGHIJKLMNOPQR 212 555-0100  10:05 AM       61  01:00:10\r\n"},
      {"log error leaves the minutes column blank", 3, "07/16/93", "UNKNOWN", "800 555-1212",
       "  1:00 AM", "", "*Log Err*",
       "3   07/16/93   UNKNOWN            800 555-1212   1:00 AM           *Log Err*\r\n"},
      {"four-digit charge meets the duration", 4, "07/16/93", "LONG", "800 555-1212",
       "  1:00 AM", " 1000", "16:39:10",
       "4   07/16/93   LONG               800 555-1212   1:00 AM       100016:39:10\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReportBytes([&](ReportChannel& r) {
                WriteReportRow(r, c.call, c.date, c.system, c.number, c.time, c.charged, c.actual);
              }),
              c.expected);
  }
}

// An integer item has a blank in place of a minus sign and another behind it. The 5 therefore
// brings both blanks between "Hours," and "Minutes", and the 12 leaves one before the line end.
TEST(ReportLayout, TotalsCarryTheBlanksOfIntegerItems) {
  EXPECT_EQ(ReportBytes([](ReportChannel& r) { WriteReportTotals(r, 1, 5, 7, 12); }),
            "\r\n     Actual overall LD usage:  1 Hours, 5 Minutes, and 7 Seconds.\r\n"
            "Minutes charged by Phone Co.:  12 \r\n");
  EXPECT_EQ(ReportBytes([](ReportChannel& r) { WriteReportTotals(r, 0, 0, 0, 0); }),
            "\r\n     Actual overall LD usage:  0 Hours, 0 Minutes, and 0 Seconds.\r\n"
            "Minutes charged by Phone Co.:  0 \r\n");
}

}  // namespace
}  // namespace tolrep
