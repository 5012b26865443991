// tolrep-calls on logs that would make it hold megabytes: a connection line of many megabytes
// that the slice may yet write, a search of hundreds of thousands of number lines that the rows
// list only after the search's call. The run fits an address space (ulimit -v) far smaller
// than the log; what it holds beyond its memory goes to an unnamed temporary file in TMPDIR,
// which nothing is left of, and one that cannot be made or written ends the run with the
// folder and the system's reason, exit status 1, and nothing under the output's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/piped_run.h"
#include "support/sanitized.h"
#include "support/shell_run.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

using testing::Sanitized;

using testing::ShellRun;

ShellRun Shell(const TempDir& dir, const std::string& command) {
  return testing::RunShell(dir.Path, command);
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

const std::string Connection = "93-07-02  19:13:02  Connected with : ACME BBS";
const std::string JulyCall = "93-07-02  19:14:02  ++ At phone #  : 1-800-555-1212\r\n";
const std::string Elapsed = "93-07-02  19:31:01  Elapsed time   : 00:03:01\r\n";
const std::string Dialled = "93-07-02  19:20:00  ++ At phone #  : 555-0102\r\n";

// A connection line of size bytes and its call: the slice of July is the whole log.
std::string LongConnectionLog(std::size_t size) {
  return Connection + std::string(size, 'x') + "\r\n" + JulyCall + Elapsed;
}

// A call whose search runs to the log's end over count number lines, and its rows.
struct SearchLog {
  std::string Log;
  std::string Rows;
};
SearchLog NumberLinesSearch(int count) {
  SearchLog search;
  search.Log = Connection + "\r\n" + JulyCall;
  search.Rows =
      "row,line,date,time,system,number,charged_minutes,duration,seconds,status\r\n"
      "0,2,1993-07-02,19:14:02,ACME BBS,1-800-555-1212,,,,no-length\r\n";
  for (int i = 0; i < count; ++i) {
    search.Log += Dialled;
    search.Rows +=
        "," + std::to_string(3 + i) + ",1993-07-02,19:20:00,ACME BBS,555-0102,,,,skipped\r\n";
  }
  return search;
}

// 16 MB logs under 32 MB of address space: the listing that held the line or the search whole
// took several times the log's size.
TEST(CallsMemoryEndToEnd, LogsOfLongLinesAndSearchesRunInAFixedAddressSpace) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address limit";
  TempDir dir;
  std::filesystem::create_directory(dir / "spill");
  const std::string line = LongConnectionLog(16 << 20);
  WriteWholeFile(dir / "LINE.USE", line);
  const SearchLog search = NumberLinesSearch(350000);
  WriteWholeFile(dir / "SEARCH.USE", search.Log);
  struct Case {
    std::string Arguments;
    std::string Output;
  };
  const std::vector<Case> cases = {
      {"--slice --from 1993-07-01 --to 1993-07-31 LINE.USE", line},
      {"SEARCH.USE", search.Rows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ShellRun run =
        Shell(dir, "ulimit -v 32768 && TMPDIR=spill \"$CALLS\" " + c.Arguments + " > OUT");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    EXPECT_TRUE(ReadWholeFile(dir / "OUT") == c.Output) << "not the listing of the log";
    EXPECT_EQ(NamesIn(dir / "spill"), std::vector<std::string>{}) << "a temporary file was left";
  }
}

#ifdef TOLREP_FAULTS_LIBRARY
TEST(CallsMemoryEndToEnd, ATemporaryFileThatFailsEndsTheRunWithNothingWritten) {
  TempDir dir;
  std::filesystem::create_directory(dir / "SPILL-HERE");
  WriteWholeFile(dir / "LINE.USE", LongConnectionLog(3 << 20));
  WriteWholeFile(dir / "SEARCH.USE", NumberLinesSearch(60000).Log);
  // The sanitizer build wants its runtime first; the preloaded library is harmless to it.
  const std::string preload = "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" +
                              testing::CopyUnderTmp(TOLREP_FAULTS_LIBRARY) + "' ";
  const std::string folder = dir / "SPILL-HERE";
  struct Case {
    std::string Environment;
    std::string Errors;
  };
  const std::vector<Case> cases = {
      {"TMPDIR=NO-SUCH-FOLDER", "temporary file in NO-SUCH-FOLDER: No such file or directory"},
      {"TMPDIR=LINE.USE", "temporary file in LINE.USE: Not a directory"},
      {"TMPDIR='" + folder + "' " + preload + "TOLREP_FAULT=write:SPILL-HERE:1:ENOSPC",
       "temporary file in " + folder + ": No space left on device"},
      {"TMPDIR='" + folder + "' " + preload + "TOLREP_FAULT=write:SPILL-HERE:2:EIO",
       "temporary file in " + folder + ": Input/output error"},
      {"TMPDIR='" + folder + "' " + preload + "TOLREP_FAULT=read:SPILL-HERE:1:EIO",
       "temporary file in " + folder + ": Input/output error"},
  };
  for (const std::string& arguments :
       {std::string("--slice --from 1993-07-01 LINE.USE"), std::string("SEARCH.USE")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(arguments + ", " + c.Environment);
      const ShellRun run = Shell(dir, c.Environment + " \"$CALLS\" -o OUT " + arguments);
      EXPECT_EQ(run.Status, 1);
      EXPECT_EQ(run.Errors, "tolrep-calls: " + c.Errors + "\n");
      EXPECT_EQ(run.Output, "");
      EXPECT_FALSE(std::filesystem::exists(dir / "OUT"));
      EXPECT_EQ(NamesIn(dir / "SPILL-HERE"), std::vector<std::string>{});
      EXPECT_EQ(NamesIn(dir.Path).size(), 3u) << "a temporary output was left";
    }
  }
}
#endif  // TOLREP_FAULTS_LIBRARY

}  // namespace
}  // namespace tolrep
