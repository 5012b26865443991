// Files through the Windows calls: binary bytes, the same-file check and the share modes.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/files.h"
#include "platform/windows/wide_text.h"
#include "temp_folder.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

using testing::ReadFileBytesAt;
using testing::TempFolder;
using testing::WriteFileBytesAt;

// The message the call fails the run with, or "" when it does not fail.
template <typename Call>
std::string FailureOf(Call call) {
  // Only RunFailure is turned into text. Another exception passes through and fails the test, so
  // it can't be mistaken for an expected message.
  try {
    call();
  } catch (const RunFailure& failure) {
    return failure.Message;
  }
  return "";
}

TEST(WindowsFiles, BytesGoThroughUnchanged) {
  TempFolder dir;
  // These 11 bytes hold what a text mode would alter: a lone LF, a doubled CR and 0x1A, which can
  // end a text file early. The literal is split before D because D is a hex digit and would
  // otherwise join the \x1a escape.
  const std::string bytes =
      "A\r\nB\nC\r\r\n\x1a"
      "D";
  int report = CreateFileForWriting(dir / "OUT.TXT", -1);
  WriteFileBytes(report, bytes.data(), bytes.size());
  CloseWrittenFile(report);
  // CloseWrittenFile takes the descriptor by reference and resets it to -1, so the variable no
  // longer names an open file.
  EXPECT_EQ(report, -1);
  EXPECT_EQ(ReadFileBytesAt(dir / "OUT.TXT"), bytes);

  int log = OpenFileForReading(dir / "out.txt");
  char block[64];
  std::string read;
  // Blocks of 3 force several reads: full ones give 3, 3, 3 and 2 bytes, and the 0 after them ends
  // the loop.
  for (std::size_t got; (got = ReadFileBytes(log, block, 3)) > 0;) read.append(block, got);
  CloseFile(log);
  EXPECT_EQ(read, bytes);
}

TEST(WindowsFiles, TheLogByAnotherNameIsRefusedAsTheReportAndKept) {
  TempFolder dir;
  WriteFileBytesAt(dir / "LOG.USE", "log");
  WriteFileBytesAt(dir / "OTHER.USE", "other");
  CreateDirectoryW(WideName(dir / "SUB").c_str(), nullptr);
  // A hard link is a second directory entry for the same file. Its path has nothing in common with
  // LOG.USE beyond the folder, so comparing names could not find the match.
  const bool linked = CreateHardLinkW(WideName(dir / "LINK.USE").c_str(),
                                      WideName(dir / "LOG.USE").c_str(), nullptr) != 0;
  EXPECT_TRUE(linked) << "hard links could not be made here";
  // The log stays open during the whole loop, because CreateFileForWriting is given its descriptor
  // to compare the new file with.
  int log = OpenFileForReading(dir / "LOG.USE");
  struct Case {
    std::string path;
    const char* failure;
  };
  const Case cases[] = {
      {dir / "LOG.USE", "File already open"},
      {dir / "log.use", "File already open"},
      {dir / "SUB\\..\\LOG.USE", "File already open"},
      {dir.Path + "/Log.Use", "File already open"},
      {dir / "LINK.USE", linked ? "File already open" : ""},
      {dir / "OTHER.USE", ""},
      {dir / "NONE.USE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FailureOf([&] {
                // A refusal throws before there is a descriptor to close; on success the file is
                // closed at once, so OTHER.USE can be read back later.
                int fd = CreateFileForWriting(c.path, log);
                CloseFile(fd);
              }),
              c.failure);
    // Checked after each case, since opening a file for writing empties it: the refusal has to
    // come before that happens.
    EXPECT_EQ(ReadFileBytesAt(dir / "LOG.USE"), "log");
  }
  CloseFile(log);
  EXPECT_EQ(ReadFileBytesAt(dir / "OTHER.USE"), "") << "another file is emptied";
}

TEST(WindowsFiles, OpeningFailsWithTheDosMessages) {
  TempFolder dir;
  CreateDirectoryW(WideName(dir / "SUB").c_str(), nullptr);
  WriteFileBytesAt(dir / "READONLY.TXT", "kept");
  SetFileAttributesW(WideName(dir / "READONLY.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  struct Case {
    std::string path;
    bool forWriting;
    std::string message;
  };
  const Case cases[] = {
      {dir / "NONE.USE", false, "File not found"},
      {dir / "NOSUCH\\LOG.USE", false, "Path not found"},
      {dir / "NOSUCH\\OUT.TXT", true, "Path not found"},
      {dir / "SUB", true, "Path/File access error"},
      {dir / "READONLY.TXT", true, "Path/File access error"},
      {dir / std::string(256, 'L'), false, "Bad file name"},
      {dir / std::string(256, 'R'), true, "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FailureOf([&] {
                // The -1 says that no log is open, so the same-file check can't be the cause of a
                // failure here.
                int fd =
                    c.forWriting ? CreateFileForWriting(c.path, -1) : OpenFileForReading(c.path);
                CloseFile(fd);
              }),
              c.message);
  }
  SetFileAttributesW(WideName(dir / "READONLY.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
  // The old content shows that the refused open did not empty the file.
  EXPECT_EQ(ReadFileBytesAt(dir / "READONLY.TXT"), "kept");
}

TEST(WindowsFiles, AReportHeldOpenByAnotherProgramIsPermissionDenied) {
  TempFolder dir;
  WriteFileBytesAt(dir / "OUT.TXT", "kept");
  // Another program writing the file and sharing it with nobody, and one only reading it
  // but not letting anyone write: both refuse our write access.
  const DWORD shares[] = {0, FILE_SHARE_READ};
  for (const DWORD share : shares) {
    SCOPED_TRACE(share);
    // A share of 0 goes with write access and FILE_SHARE_READ with read access. Neither includes
    // FILE_SHARE_WRITE, which is what makes the system refuse a second opening for writing.
    const HANDLE other =
        CreateFileW(WideName(dir / "OUT.TXT").c_str(), share == 0 ? GENERIC_WRITE : GENERIC_READ,
                    share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FailureOf([&] {
                int fd = CreateFileForWriting(dir / "OUT.TXT", -1);
                CloseFile(fd);
              }),
              "Permission denied");
    // The handle must be closed before the file is read back, as a share of 0 would keep
    // ReadFileBytesAt out too.
    CloseHandle(other);
    EXPECT_EQ(ReadFileBytesAt(dir / "OUT.TXT"), "kept");
  }
}

}  // namespace
}  // namespace tolrep
