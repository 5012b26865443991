#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolrep {
namespace {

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
      {"A\x01" "B", false, true, false},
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
    EXPECT_EQ(HasBadNameCharacter(row.Name), row.Bad);
    EXPECT_EQ(HasWildcard(row.Name), row.Wildcard);
  }
}

TEST(DosNames, MapsNamesToPosixPathsAndSpellings) {
  const struct {
    std::string Name;
    std::string Path;
    std::vector<std::string> Spellings;
  } cases[] = {
      {"TELIX.USE", "TELIX.USE", {"TELIX.USE"}},
      {"telix.use", "telix.use", {"telix.use", "TELIX.USE"}},
      {"logs\\telix.use", "logs/telix.use", {"logs/telix.use", "logs/TELIX.USE", "LOGS/TELIX.USE"}},
      {"LOGS\\telix.use", "LOGS/telix.use", {"LOGS/telix.use", "LOGS/TELIX.USE"}},
      {"logs\\TELIX.USE", "logs/TELIX.USE", {"logs/TELIX.USE", "LOGS/TELIX.USE"}},
      {"\\tmp\\x\\", "/tmp/x/", {"/tmp/x/", "/TMP/X/"}},
      {"/tmp/\xc3\xa4.use", "/tmp/\xc3\xa4.use",
       {"/tmp/\xc3\xa4.use", "/tmp/\xc3\xa4.USE", "/TMP/\xc3\xa4.USE"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    const std::string path = PosixPath(row.Name);
    EXPECT_EQ(path, row.Path);
    EXPECT_EQ(LogSpellings(path), row.Spellings);
  }
}

}  // namespace
}  // namespace tolrep
