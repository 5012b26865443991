// The Windows error codes of the DOS failures, mapped to the same messages as under DOS.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/files.h"

namespace tolrep {
namespace {

TEST(WindowsErrorMessages, OpeningReadingAndWriting) {
  // The trace prints these as numbers: 0 for Log, 1 for Report, 2 for Read and 3 for Write.
  enum Call { Log, Report, Read, Write };
  struct Case {
    Call call;
    DWORD error;
    const char* message;
  };
  // The message depends on the call as well as on the code, so one code can appear several times.
  // ERROR_DISK_FULL is "Too many files" when the report is opened but "Disk full" when it is
  // written, and ERROR_GEN_FAILURE gives three different messages over the four calls.
  const Case cases[] = {
      {Log, ERROR_FILE_NOT_FOUND, "File not found"},
      {Report, ERROR_FILE_NOT_FOUND, "Path not found"},
      {Log, ERROR_PATH_NOT_FOUND, "Path not found"},
      {Report, ERROR_PATH_NOT_FOUND, "Path not found"},
      {Log, ERROR_TOO_MANY_OPEN_FILES, "Too many files"},
      {Report, ERROR_ACCESS_DENIED, "Path/File access error"},
      {Log, ERROR_SHARING_VIOLATION, "Permission denied"},
      {Report, ERROR_LOCK_VIOLATION, "Permission denied"},
      {Report, ERROR_WRITE_PROTECT, "Permission denied"},
      {Log, ERROR_INVALID_NAME, "Bad file name"},
      {Report, ERROR_FILENAME_EXCED_RANGE, "Bad file name"},
      {Log, ERROR_NOT_READY, "Disk not ready"},
      {Log, ERROR_INVALID_DRIVE, "Device unavailable"},
      {Report, ERROR_DISK_FULL, "Too many files"},
      {Report, ERROR_CANNOT_MAKE, "Too many files"},
      {Log, ERROR_GEN_FAILURE, "File not found"},
      {Report, ERROR_GEN_FAILURE, "Path/File access error"},
      {Read, ERROR_CRC, "Disk-media error"},
      {Read, ERROR_NOT_READY, "Disk not ready"},
      {Read, ERROR_LOCK_VIOLATION, "Permission denied"},
      {Read, ERROR_ACCESS_DENIED, "Path/File access error"},
      {Read, ERROR_GEN_FAILURE, "Device I/O error"},
      {Write, ERROR_DISK_FULL, "Disk full"},
      {Write, ERROR_HANDLE_DISK_FULL, "Disk full"},
      {Write, ERROR_LOCK_VIOLATION, "Permission denied"},
      {Write, ERROR_ACCESS_DENIED, "Path/File access error"},
      {Write, ERROR_GEN_FAILURE, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "call " << c.call << ", error " << c.error);
    // The message functions take an int while Windows codes are unsigned DWORDs; the codes listed
    // are small, so the cast keeps their values.
    const int error = static_cast<int>(c.error);
    // The second argument of LogOpenErrorMessage is false in each Log case, so the table says
    // nothing about true. The result is a string_view, which makes the comparison below go by text
    // and not by pointer.
    const std::string_view message = c.call == Log      ? LogOpenErrorMessage(error, false)
                                     : c.call == Report ? ReportOpenErrorMessage(error)
                                     : c.call == Read   ? ReadErrorMessage(error)
                                                        : WriteErrorMessage(error);
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
}  // namespace tolrep
