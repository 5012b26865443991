/*
 * Checks which names LogExists accepts, which path it finds for them and which names end in a
 * failure. Exists turns each outcome into one string, so that a found path, a plain false and a
 * failure can stand in the same table. The first test fills a temporary directory, makes it the
 * working directory and looks up relative and absolute names there. The second asks from a child
 * process running as another user, for whom the log's directory is closed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "analysis/log_reader.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/other_user.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

using testing::TempDir;
using testing::WriteWholeFile;

// "true <path>", "false" or how the test ended.
std::string Exists(const std::string& name) {
  std::filesystem::path found;
  std::string answer;
  const std::string end = testing::DescribeEnd(
      [&] { answer = LogExists(name, found) ? "true " + found.string() : "false"; });
  // The answer counts only if the call returned; after a failure it is still empty, and the text
  // of the end, such as "failure: Bad file name", is given instead.
  return end == "returned" ? answer : end;
}

// Runs the existence tests from inside dir, so relative names are short.
struct InDirectory {
  explicit InDirectory(const std::string& dir) { std::filesystem::current_path(dir); }
  ~InDirectory() { std::filesystem::current_path(Previous); }
  // This initializer runs before the constructor's body, so it records the directory in use before
  // the change.
  std::filesystem::path Previous = std::filesystem::current_path();
};

TEST(LogExists, FindsOrdinaryVisibleFilesOnly) {
  const TempDir dir;
  WriteWholeFile(dir / "LOG.USE", "x");
  WriteWholeFile(dir / "mixed.Use", "x");
  WriteWholeFile(dir / ".HIDDEN", "x");
  ASSERT_EQ(::mkdir((dir / "SUB").c_str(), 0755), 0);
  // An upper-case directory with a lower-case file: upper-casing the whole of LOWER\inner.use
  // gives a path that is not there, so the entry must be matched ignoring case.
  ASSERT_EQ(::mkdir((dir / "LOWER").c_str(), 0755), 0);
  WriteWholeFile(dir / "SUB/TELIX.USE", "x");
  WriteWholeFile(dir / "LOWER/inner.use", "x");
  ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("LOG.USE", (dir / "LINK.USE").c_str()), 0);
  ASSERT_EQ(::symlink("SUB", (dir / "DIRLINK").c_str()), 0);
  // Declared after dir and so destroyed first: the old working directory is back before dir goes.
  const InDirectory here(dir.Path);
  const struct {
    std::string Name;
    std::string Answer;
  } cases[] = {
      {"LOG.USE", "true LOG.USE"},
      {"log.use", "true LOG.USE"},  // the DOS disk's upper-case spelling
      {"Log.Use", "true LOG.USE"},
      {"mixed.Use", "true mixed.Use"},  // the typed spelling first
      {"MIXED.USE", "true mixed.Use"},  // else the entry equal to it ignoring case
      {"SUB\\TELIX.USE", "true SUB/TELIX.USE"},
      {"sub\\telix.use", "true SUB/TELIX.USE"},  // whole path upper-cased
      {"LOWER\\INNER.USE", "true LOWER/inner.use"},
      {"LOWER\\inner.use", "true LOWER/inner.use"},
      {"lower\\Inner.Use", "true LOWER/inner.use"},  // each component by the same rule
      {"Sub\\Telix.Use", "true SUB/TELIX.USE"},
      {".\\SUB\\..\\LOG.USE", "true ./SUB/../LOG.USE"},
      {dir / "LOG.USE", "true " + (dir / "LOG.USE")},
      {"LINK.USE", "true LINK.USE"},
      {"MISSING.USE", "false"},
      {"NODIR\\LOG.USE", "false"},
      {"LOG.USE\\X", "false"},
      {"SUB", "false"},
      {"DIRLINK", "false"},
      {"SUB\\", "false"},
      {".HIDDEN", "false"},
      {".hidden", "false"},
      {"FIFO", "false"},
      {"/dev/null", "false"},
      {"L*G.USE", "true L*G.USE"},  // a pattern: OpenLog refuses it later
      {"l?g.use", "true l?g.use"},  // a pattern matches in any case
      {"*.NONE", "false"},
      {"SU?", "false"},  // matches only a directory
      {"C:\\TELIX\\TELIX.USE", "failure: Device unavailable"},
      {"c:LOG.USE", "failure: Device unavailable"},
      {"A\"B", "failure: Bad file name"},
      {"A+B", "failure: Bad file name"},
      {"A,B", "failure: Bad file name"},
      {"LOG:USE", "failure: Bad file name"},
      {"A;B", "failure: Bad file name"},
      {"A<B", "failure: Bad file name"},
      {"A=B", "failure: Bad file name"},
      {"A>B", "failure: Bad file name"},
      {"A[B]", "failure: Bad file name"},
      {"A|B", "failure: Bad file name"},
      {"A\tB", "failure: Bad file name"},
      {"1:LOG", "failure: Bad file name"},
      {std::string(300, 'A'), "failure: Bad file name"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Exists(row.Name), row.Answer);
  }
}

TEST(LogExists, ALogBehindAnUnsearchableDirectoryIsLeftToOpenLog) {
  if (const std::string why = testing::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const TempDir dir;
  // Other users must be able to pass through dir, so that LOCKED alone stops the lookup.
  ASSERT_EQ(::chmod(dir.Path.c_str(), 0755), 0);
  // Mode 0700 still lets this process write the log inside, but denies other users the search.
  ASSERT_EQ(::mkdir((dir / "LOCKED").c_str(), 0700), 0);
  WriteWholeFile(dir / "LOCKED/LOG.USE", "x");
  // A change of user holds for the whole process, so it is made in a child.
  const auto result = testing::RunInChild([&] {
    testing::BecomeNobody();
    return Exists(dir / "LOCKED/LOG.USE");
  });
  EXPECT_EQ(result.Said, "true " + (dir / "LOCKED/LOG.USE"));
}

}  // namespace
}  // namespace tolrep
