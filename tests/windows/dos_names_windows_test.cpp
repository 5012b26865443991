// What counts as an ordinary visible file on Windows, real drives, and the system's wildcards.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/dos_names.h"
#include "platform/windows/wide_text.h"
#include "temp_folder.h"

namespace tolrep {
namespace {

using testing::TempFolder;
using testing::WriteFileBytesAt;

// The ASSERT macro returns from this helper alone, so it must stay a void function; after a failed
// call the test is marked failed but its caller carries on.
void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(WideName(path).c_str(), attributes));
}

// A folder with an ordinary LOG.USE, a hidden and a system file, and a folder SUB.
struct NameFolder {
  // The files have to exist before SetAttributes can mark them. SUB is made directly through the
  // system, since WriteFileBytesAt only makes files.
  NameFolder() {
    WriteFileBytesAt(Dir / "LOG.USE", "x");
    WriteFileBytesAt(Dir / "HIDDEN.USE", "x");
    WriteFileBytesAt(Dir / "SYSTEM.USE", "x");
    SetAttributes(Dir / "HIDDEN.USE", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(Dir / "SYSTEM.USE", FILE_ATTRIBUTE_SYSTEM);
    CreateDirectoryW(WideName(Dir / "SUB").c_str(), nullptr);
  }
  // Its destructor removes the folder when the fixture goes, hidden and system files included,
  // because RemoveTree resets the attributes first.
  TempFolder Dir;
};

TEST(WindowsLookUpFile, OnlyOrdinaryVisibleDiskFilesCount) {
  NameFolder folder;
  const TempFolder& dir = folder.Dir;
  struct Case {
    std::string path;
    FileLookup expected;
  };
  // HIDDEN.USE and SYSTEM.USE do exist, so only their attributes make them Missing, and SUB is
  // Missing because it is a folder. Device names are Missing in either case, with an extension
  // (aux.txt) and behind a folder (dir / "nul").
  const Case cases[] = {
      {dir / "LOG.USE", FileLookup::OrdinaryFile},
      {dir / "log.use", FileLookup::OrdinaryFile},  // the file system ignores case
      {dir / "SUB\\..\\LOG.USE", FileLookup::OrdinaryFile},
      {dir.Path + "/LOG.USE", FileLookup::OrdinaryFile},
      {dir / "HIDDEN.USE", FileLookup::Missing},
      {dir / "SYSTEM.USE", FileLookup::Missing},
      {dir / "SUB", FileLookup::Missing},
      {dir / "NONE.USE", FileLookup::Missing},
      {dir / "NOSUCH\\LOG.USE", FileLookup::Missing},
      {"NUL", FileLookup::Missing},
      {"nul", FileLookup::Missing},
      {"CON", FileLookup::Missing},
      {"AUX", FileLookup::Missing},
      {"aux.txt", FileLookup::Missing},
      {"PRN", FileLookup::Missing},
      {"COM1", FileLookup::Missing},
      {"LPT1", FileLookup::Missing},
      {dir / "nul", FileLookup::Missing},
      {"", FileLookup::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LookUpFile(c.path), c.expected);
  }
}

TEST(WindowsLookUpFile, ANameLongerThanTheSystemAllowsIsTooLong) {
  EXPECT_EQ(LookUpFile(std::string(300, 'A')), FileLookup::NameTooLong);
  EXPECT_EQ(LookUpFile("SUB\\" + std::string(256, 'A')), FileLookup::NameTooLong);
  EXPECT_EQ(LookUpFile(std::string(255, 'A')), FileLookup::Missing);
  // A path beyond MAX_PATH of short components is for the system to take or refuse (the
  // program is long-path aware); one beyond what any Windows takes is refused here.
  std::string deep;
  while (deep.size() < 400) deep += "ABCDEFGHIJ\\";
  EXPECT_EQ(LookUpFile(deep + "LOG.USE"), FileLookup::Missing);
  std::string deepest;
  while (deepest.size() < 32767) deepest += "ABCDEFGHIJ\\";
  EXPECT_EQ(LookUpFile(deepest), FileLookup::NameTooLong);
}

TEST(WindowsDrives, OnlyADriveThatDoesNotExistIsRefused) {
  // Bit 0 of the mask stands for A, bit 1 for B and so on, so D is tested with 1 << 3.
  const DWORD drives = GetLogicalDrives();
  char missing = 0;
  for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) missing = letter;
  }
  // The refusal can't be tried without a free letter from D to Z, so the test stops here if there
  // is none.
  ASSERT_NE(missing, 0) << "every drive letter is in use";
  char present = 0;
  for (char letter = 'A'; letter <= 'Z' && present == 0; ++letter) {
    if ((drives & (1u << (letter - 'A'))) != 0) present = letter;
  }
  ASSERT_NE(present, 0);
  EXPECT_TRUE(NamesMissingDrive(std::string(1, missing) + ":\\LOG.USE"));
  // Adding 32 makes an ASCII capital small, for example Z (90) becomes z (122). The path also has
  // no backslash after the colon, so the drive must be recognised in that form too.
  EXPECT_TRUE(NamesMissingDrive(std::string(1, static_cast<char>(missing + 32)) + ":LOG.USE"));
  EXPECT_FALSE(NamesMissingDrive(std::string(1, present) + ":\\LOG.USE"));
  EXPECT_FALSE(NamesMissingDrive("LOG.USE"));
  // The colon of a drive is no bad character, whether the drive exists or not.
  EXPECT_FALSE(HasBadNameCharacter(std::string(1, missing) + ":\\LOG.USE"));
  // Here the colon follows three letters instead of one, so it can't belong to a drive.
  EXPECT_TRUE(HasBadNameCharacter("LOG:USE"));
}

TEST(WindowsPatternMatchesFile, TheSystemsMatchingFindsOrdinaryFilesOnly) {
  NameFolder folder;
  const TempFolder& dir = folder.Dir;
  struct Case {
    std::string pattern;
    bool matches;
  };
  const Case cases[] = {
      {dir / "*.USE", true},     {dir / "L?G.*", true},      {dir / "log.u*", true},
      {dir / "HIDDEN.*", false}, {dir / "SYSTEM.*", false},  {dir / "SU?", false},
      {dir / "*.TXT", false},    {dir / "NOSUCH\\*", false},
      // A wildcard in a directory matches nothing, a ".." after it notwithstanding.
      {dir / "SU?\\..\\LOG.USE", false}, {dir / "*\\..\\L*", false},
      {dir / "SUB\\..\\L?G.USE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(PatternMatchesFile(c.pattern), c.matches);
  }
}

TEST(WindowsNames, APathHoldsTheNameInUtf16AndNeedsNoOtherCase) {
  EXPECT_EQ(PathOfName("C:\\TELIX\\caf\xc3\xa9.use").native(), L"C:\\TELIX\\caf\u00e9.use");
  EXPECT_EQ(NameOfPath(L"C:\\TELIX\\\u0436.use"), "C:\\TELIX\\\xd0\xb6.use");
  EXPECT_EQ(ShownName("caf\xc3\xa9 \xd0\xb6.use"), "caf\x82 ?.use");
  EXPECT_EQ(FindNameInAnyCase(L"sub\\telix.use").native(), L"sub\\telix.use");
}

TEST(WindowsNames, EachComponentIsTakenAsTheSystemOpensIt) {
  const struct {
    std::string Name, Opened;
  } cases[] = {
      {"PROG.EXE", "PROG.EXE"},
      {"PROG.EXE.", "PROG.EXE"},
      {"PROG.COM..", "PROG.COM"},
      {"PROG.EXE\\.", "PROG.EXE"},
      {"PROG.EXE/.", "PROG.EXE"},
      {"PROG.EXE . .", "PROG.EXE"},
      {"OUT1   X.TXT  ", "OUT1   X.TXT"},  // inner blanks stay
      {" LEAD.TXT", " LEAD.TXT"},          // and leading ones
      {"SUB.\\OUT.TXT.", "SUB\\OUT.TXT"},
      {"SUB \\.\\.\\OUT.TXT", "SUB\\OUT.TXT"},
      {".\\OUT.TXT", "OUT.TXT"},
      // A ".." takes away the folder before it, as the system does, so no folder after a
      // program's name hides its EXE from the rules.
      {"SUB\\..\\TELIX.USE", "TELIX.USE"},
      {"PROG.EXE\\X\\..", "PROG.EXE"},
      {"PROG.EXE/A/..", "PROG.EXE"},
      {"PROG.EXE \\X\\..", "PROG.EXE"},
      {"PROG.EXE.\\X\\..\\.", "PROG.EXE"},
      {"C:\\TELIX\\PROG.EXE\\X\\..", "C:\\TELIX\\PROG.EXE"},
      {"PROG.EXE\\X\\..\\", "PROG.EXE\\"},
      {"SUB\\..\\..\\OUT.TXT", "..\\OUT.TXT"},
      {"..\\..\\OUT.TXT", "..\\..\\OUT.TXT"},
      {"X\\..", "."},
      {"\\X\\..", "\\"},
      {"\\..\\OUT.TXT", "\\OUT.TXT"},
      {"C:\\..\\OUT.TXT", "C:\\OUT.TXT"},
      {"C:X\\..", "C:."},
      {"\\\\SERVER\\SHARE\\..\\OUT.TXT", "\\\\SERVER\\SHARE\\OUT.TXT"},
      {"SU?\\..\\TELIX.USE", "SU?\\..\\TELIX.USE"},  // a wildcard folder matches nothing
      // A folder of nothing but dots and blanks is no folder to drop: an empty one would make
      // the name start at the root.
      {"...\\OUT.TXT", "...\\OUT.TXT"},
      {" \\OUT.TXT", " \\OUT.TXT"},
      {". \\OUT.TXT", ". \\OUT.TXT"},
      {".. \\OUT.TXT", ".. \\OUT.TXT"},
      {"C:...\\OUT.TXT", "C:...\\OUT.TXT"},
      {"SUB\\...", "SUB\\"},
      {"SUB\\\\OUT.TXT", "SUB\\OUT.TXT"},
      {"..", ".."},
      {".", "."},
      {"...", "."},
      {"SUB\\", "SUB\\"},
      {"SUB\\.\\", "SUB\\"},
      {"\\.", "\\"},
      {"\\TELIX.USE.", "\\TELIX.USE"},
      {"C:.", "C:."},
      {"C:.\\OUT.TXT", "C:OUT.TXT"},  // the drive's own folder, not its root
      {"C:\\.", "C:\\"},
      {"C:\\TELIX\\TELIX.USE.", "C:\\TELIX\\TELIX.USE"},
      {"\\\\SERVER\\SHARE\\OUT.TXT.", "\\\\SERVER\\SHARE\\OUT.TXT"},
      {"caf\xc3\xa9.use.", "caf\xc3\xa9.use"},
      {"", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(NameAsOpened(row.Name), row.Opened);
    EXPECT_EQ(NameAsOpened(row.Opened), row.Opened);
  }
}

}  // namespace
}  // namespace tolrep
