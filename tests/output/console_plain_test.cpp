// The console when standard output is not a terminal: plain bytes, CR LF line ends, the
// column counted from the last line end, and nothing for clearing, placement or colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "output/console.h"
#include "support/captured_console.h"
#include "support/memory_file.h"

namespace tolrep {
namespace {

TEST(ConsolePlainOutput, ItemsBecomeBytesAndScreenOperationsWriteNothing) {
  testing::CapturedConsole console(testing::Redirected);
  Console& con = console.Value;
  PrintText(con, "Reading ");
  PrintText(con, "ABC");
  PrintLineEnd(con);
  PrintInteger(con, 5);
  PrintColumnStop(con, 10);
  PrintText(con, "x\ny\rz");
  ClearConsole(con);
  PlaceCursor(con, 8, 23);
  SetColours(con, 20, 0);
  PrintInteger(con, -7);
  PrintLineEnd(con);
  RestoreConsole(con);
  EXPECT_EQ(console.Written(), "Reading ABC\r\n 5       x\r\ny\r\nz-7 \r\n");
}

TEST(ConsolePlainOutput, FitRuleAndColumnStopsCountFromTheLastLineEnd) {
  testing::CapturedConsole console(testing::Redirected);
  Console& con = console.Value;
  // The screen model's cursor is elsewhere; plain output still counts its own column.
  PlaceCursor(con, 1, 75);
  PrintText(con, "0123456789");
  PrintLineEnd(con);
  PrintText(con, std::string(75, 'a'));
  PrintText(con, "0123456789");  // does not fit in the 6 columns left
  PrintLineEnd(con);
  PrintText(con, std::string(100, 'b'));  // from column 1: no break inside, plain bytes
  EXPECT_EQ(ConsoleColumn(con), 101);
  PrintColumnStop(con, 4);
  PrintText(con, "c");
  EXPECT_EQ(console.Written(), "0123456789\r\n" + std::string(75, 'a') + "\r\n0123456789\r\n" +
                                   std::string(100, 'b') + "\r\n   c");
}

TEST(ConsolePlainOutput, ControlBytesOtherThanLineEndsPassAsTheyAre) {
  testing::CapturedConsole console(testing::Redirected);
  PrintText(console.Value,
            "a\tb\a\x1b"
            "c\f");
  EXPECT_EQ(console.Written(),
            "a\tb\a\x1b"
            "c\f");
  EXPECT_EQ(ConsoleColumn(console.Value), 8);
}

TEST(ConsolePlainOutput, LargeOutputIsWrittenInPiecesBeforeTheEnd) {
  testing::CapturedConsole console(testing::Redirected);
  Console& con = console.Value;
  const std::string line(70, 'L');
  const std::size_t lines = 2 * ConsolePendingLimit / 72 + 100;  // two pieces and a part
  for (std::size_t i = 0; i < lines; ++i) {
    PrintText(con, line);
    PrintLineEnd(con);
  }
  const std::string early = console.Sent();
  EXPECT_GE(early.size(), ConsolePendingLimit);
  EXPECT_LT(early.size(), lines * 72u);
  DrawConsole(con);
  EXPECT_EQ(console.Sent().size(), lines * 72u);
}

// Into a pipe the full pieces go to a writer thread while the console takes more: the reader
// gets every byte in the order printed, pieces and draws mixed, as a file would.
TEST(ConsolePlainOutput, APipeGetsEveryPieceInOrderFromTheWriter) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
  std::string received;
  std::thread reader([&received, fd = ends[0]] {
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(got));
  });
  std::string expected;
  {
    Console con;
    con.Fd = ends[1];
    StartConsole(con, testing::Redirected);
    // Lines that differ, so that a piece lost, doubled or out of order shows.
    for (int i = 0; i < 100000; ++i) {
      const std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), '-');
      PrintText(con, line);
      PrintLineEnd(con);
      expected += line + "\r\n";
      if (i % 29999 == 0) DrawConsole(con);
      if (i == 30000) PrintOverwrittenLines(con, "overwritten\r\n", 1);
      if (i == 30000) expected += "overwritten\r\n";
    }
    EXPECT_TRUE(con.Writer != nullptr) << "no writer thread took the pieces";
    RestoreConsole(con);
    EXPECT_FALSE(con.Broken);
  }
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_GT(expected.size(), 4 * ConsolePendingLimit);
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected) << "the bytes differ";
}

// A console whose output went away keeps taking items; nothing is thrown and nothing is kept.
TEST(ConsoleBrokenOutput, WriteFailuresMarkTheConsoleBrokenAndAreDropped) {
  std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* Name;
    bool Smart;
    bool ClosePipe;
  };
  for (const Case c : {Case{"closed descriptor, plain", false, false},
                       Case{"closed descriptor, terminal", true, false},
                       Case{"pipe without reader, plain", false, true},
                       Case{"pipe without reader, terminal", true, true}}) {
    SCOPED_TRACE(c.Name);
    Console con;
    int ends[2] = {-1, -1};
    if (c.ClosePipe) {
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);
      con.Fd = ends[1];
    } else {
      con.Fd = testing::MemoryFile();
      close(con.Fd);
    }
    StartConsole(con, ConsoleMode{c.Smart, true});
    ClearConsole(con);
    PrintText(con, "lost");
    PrintLineEnd(con);
    DrawConsole(con);
    EXPECT_TRUE(con.Broken);
    // Twice what the console holds before it writes: kept bytes would pass the limit.
    for (std::size_t i = 0; i < 2 * ConsolePendingLimit / 62 + 100; ++i) {
      PrintText(con, std::string(60, 'x'));
      PrintLineEnd(con);
      RefreshConsole(con);
    }
    EXPECT_LE(con.Pending.size(), ConsolePendingLimit + 100u);
    RestoreConsole(con);
    RestoreConsole(con);
    EXPECT_TRUE(con.Pending.empty());
    // The model goes on as if the output were there.
    EXPECT_EQ(con.Model.Row, 24);
    if (c.ClosePipe) close(ends[1]);
  }
}

}  // namespace
}  // namespace tolrep
