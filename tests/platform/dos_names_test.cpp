/*
 * Tables of names and expected answers pin down how names typed the DOS way are judged, turned
 * into paths and looked up on a file system that tells upper from lower case. The classifying and
 * converting tests work on strings alone. The lookup tests first fill a temporary directory and
 * then ask for names or patterns below it, so their answers depend on the files written at the top
 * of each test. The end signal is tried in a child process, which keeps it away from the test
 * program itself.
 */
#include "platform/dos_names.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/signals.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

// A drive is a single letter before the first colon. 1:LOG and AB:C have none, and there the colon
// makes the name bad; C:A:B has a drive and is bad as well, because of its second colon. Wildcards
// are reported apart and do not make a name bad, and bytes from 7F up pass.
TEST(DosNames, ClassifiesTheCharactersOfAName) {
  const struct {
    std::string Name;
    bool Drive, Bad, Wildcard;
  } cases[] = {
      {"TELIX.USE", false, false, false},
      {"C:\\TELIX\\TELIX.USE", true, false, false},
      {"c:LOG", true, false, false},
      {"C:", true, false, false},
      {"1:LOG", false, true, false},
      {"AB:C", false, true, false},
      {"C:A:B", true, true, false},
      {":LOG", false, true, false},
      {"A\"B", false, true, false},
      {"A+B", false, true, false},
      {"A,B", false, true, false},
      {"A;B", false, true, false},
      {"A<B", false, true, false},
      {"A=B", false, true, false},
      {"A>B", false, true, false},
      {"A[B", false, true, false},
      {"A]B", false, true, false},
      {"A|B", false, true, false},
      {"A\x01"
       "B",
       false, true, false},
      {"A\x1f", false, true, false},
      {"A\tB", false, true, false},
      {"A\x7f\x80\xff", false, false, false},
      {"OUT1 XTRA", false, false, false},
      {"DIR/SUB\\A.B-C_D~E!F#G$H%I&J'K(L)M@N^O`P{Q}R", false, false, false},
      {"*.USE", false, false, true},
      {"LOG.US?", false, false, true},
      {"C:*.*", true, false, true},
      {"", false, false, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(HasDriveDesignator(row.Name), row.Drive);
    EXPECT_EQ(NamesMissingDrive(row.Name), row.Drive);  // there are no drives here
    EXPECT_EQ(HasBadNameCharacter(row.Name), row.Bad);
    EXPECT_EQ(HasWildcard(row.Name), row.Wildcard);
  }
}

TEST(DosNames, ABackslashSeparatesDirectories) {
  const struct {
    std::string Name, Path;
  } cases[] = {
      {"TELIX.USE", "TELIX.USE"},
      {"logs\\telix.use", "logs/telix.use"},
      {"\\tmp\\x\\", "/tmp/x/"},
      {"C:\\TELIX\\TELIX.USE", "C:/TELIX/TELIX.USE"},
      {"/tmp/\xc3\xa4.use", "/tmp/\xc3\xa4.use"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    // Just the separators change: a drive prefix, the letter case and non-ASCII bytes have to come
    // through as they were.
    EXPECT_EQ(PathOfName(row.Name).string(), row.Path);
  }
}

TEST(DosNames, TrailingDotsAndBlanksArePartOfANameHereAndNamesAreShownAsTheirBytes) {
  for (const std::string name : {"PROG.EXE.", "PROG.COM..", "PROG.EXE\\.", "OUT.TXT  ", "./a/./b.",
                                 "S\xc3\xa3o.use", ".", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(NameAsOpened(name), name);
    EXPECT_EQ(ShownName(name), name);
    // Compared with the path's string and not with the name, because PROG.EXE\. comes back with a
    // forward slash.
    EXPECT_EQ(NameOfPath(PathOfName(name)), PathOfName(name).string());
  }
}

// For tWiN.uSe there is neither a file of that spelling nor a TWIN.USE, so byte order decides:
// upper-case letters sort before lower-case ones, which puts TWIN.use ahead of Twin.use and
// twin.USE.
TEST(FindNameInAnyCase, TakesTheSpellingThenUpperCaseThenTheFirstEntryInByteOrder) {
  const testing::TempDir dir;
  for (const char* file : {"LOG.USE", "mixed.Use", "lower.use", "TWIN.use", "Twin.use", "twin.USE",
                           "CAF\xe9.USE", "caf\xc9.use"}) {
    testing::WriteWholeFile(dir / file, "x");
  }
  ASSERT_EQ(::mkdir((dir / "LOGS").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  testing::WriteWholeFile(dir / "LOGS/telix.use", "x");
  testing::WriteWholeFile(dir / "sub/Inner.Use", "x");
  const struct {
    std::string Name, Found;
  } cases[] = {
      {"LOG.USE", "LOG.USE"},
      {"log.use", "LOG.USE"},
      {"Log.Use", "LOG.USE"},
      {"mixed.Use", "mixed.Use"},
      {"MIXED.USE", "mixed.Use"},
      {"LOWER.USE", "lower.use"},
      {"logs/TELIX.USE", "LOGS/telix.use"},  // every directory component too
      {"Sub/inner.use", "sub/Inner.Use"},
      {"Twin.use", "Twin.use"},  // the spelling itself wins over the other matches
      {"tWiN.uSe", "TWIN.use"},  // three matches: the first in byte order
      {"caf\xe9.use", "CAF\xe9.USE"},
      {"CAF\xc9.USE", "caf\xc9.use"},  // only a to z fold: E9 and C9 stay apart
      {"caf\xc9.USE", "caf\xc9.use"},
      {"logs/new.txt", "LOGS/new.txt"},  // a file not there keeps its spelling
      {"nodir/Out.Txt", "nodir/Out.Txt"},
      {"log.use/x", "LOG.USE/x"},
      {"./logs/../log.use", "./LOGS/../LOG.USE"},
      {"logs/", "LOGS/"},
      {"logs//telix.use", "LOGS//telix.use"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    // Strings are compared, not the files they lead to, so the double slash in logs//telix.use and
    // the dots in ./logs/../log.use must survive the lookup.
    EXPECT_EQ(FindNameInAnyCase(dir / row.Name).string(), dir / row.Found);
  }
  EXPECT_EQ(FindNameInAnyCase("").string(), "");
}

TEST(PatternMatchesFile, StopsAtAnOrdinaryVisibleFileInAnyCase) {
  const testing::TempDir dir;
  testing::WriteWholeFile(dir / "LOG.USE", "x");
  testing::WriteWholeFile(dir / ".HIDDEN", "x");
  ASSERT_EQ(::mkdir((dir / "LOGS").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "LOGS/EMPTY").c_str(), 0755), 0);
  testing::WriteWholeFile(dir / "LOGS/telix.use", "x");
  // A relative link target is resolved from the link's own directory, so LOGS here means the one
  // in dir.
  ASSERT_EQ(::symlink("LOGS", (dir / "LINK").c_str()), 0);
  ASSERT_EQ(::symlink("LOG.USE", (dir / "FILELINK").c_str()), 0);
  const struct {
    std::string Pattern;
    bool Matches;
  } cases[] = {
      {"*.USE", true},    {"l?g.use", true},    {"*", true},
      {"*.NONE", false},  {".H*", false},                          // dot files are not visible
      {"LOG?", false},                                             // LOGS is a directory
      {"*/*.USE", true},  {"logs/T*", true},    {"*/*/*", false},  // EMPTY is empty
      {"LINK/t*", true},                                           // a link spelled out is followed
      {"LIN?/t*", false},  // one a wildcard matches is not entered
      {"FILEL?NK", true},  // a link to a file counts as the file
      {"nodir/*", false}, {"*/../*.USE", true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Pattern);
    EXPECT_EQ(PatternMatchesFile(dir / row.Pattern), row.Matches);
  }
}

TEST(PatternMatchesFile, AnEndSignalEndsTheWalk) {
  const testing::TempDir dir;
  // None of these names matches *.NONE, so no early match can end the walk before the signal is
  // noticed.
  for (int i = 0; i < 20; ++i) testing::WriteWholeFile(dir / ("F" + std::to_string(i)), "x");
  const auto result = testing::RunInChild([&] {
    // Watching has to begin before the signal is raised: SIGTERM's default action would kill the
    // child before it could report.
    WatchEndSignals();
    ::raise(SIGTERM);
    // An exception cannot cross into the parent process, so the child turns it into text for the
    // parent to compare.
    try {
      return std::string(PatternMatchesFile(dir / "*.NONE") ? "true" : "false");
    } catch (const SignalEnd& end) {
      return "signal " + std::to_string(end.Signal);
    }
  });
  EXPECT_EQ(result.Said, "signal " + std::to_string(SIGTERM));
}

}  // namespace
}  // namespace tolrep
