// The one place where the error codes Windows reports (GetLastError) become the run's failure
// messages; DOS gave most of these codes their messages in the first place.
#include <windows.h>

#include "platform/files.h"

namespace tolrep {

namespace {

struct ErrorText {
  DWORD Error;
  std::string_view Message;
};

template <std::size_t N>
std::string_view LookUp(const ErrorText (&table)[N], int error, std::string_view otherwise) {
  for (const ErrorText& row : table) {
    if (row.Error == static_cast<DWORD>(error)) return row.Message;
  }
  return otherwise;
}

// Rows shared by opening the log and creating the report.
constexpr ErrorText OpenShared[] = {
    {ERROR_PATH_NOT_FOUND, "Path not found"},
    {ERROR_BAD_PATHNAME, "Path not found"},
    {ERROR_DIRECTORY, "Path not found"},
    {ERROR_BAD_NETPATH, "Path not found"},
    {ERROR_BAD_NET_NAME, "Path not found"},
    {ERROR_ACCESS_DENIED, "Path/File access error"},
    {ERROR_SHARING_VIOLATION, "Permission denied"},
    {ERROR_LOCK_VIOLATION, "Permission denied"},
    {ERROR_WRITE_PROTECT, "Permission denied"},
    {ERROR_USER_MAPPED_FILE, "Permission denied"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files"},
    {ERROR_INVALID_NAME, "Bad file name"},
    {ERROR_FILENAME_EXCED_RANGE, "Bad file name"},
    {ERROR_INVALID_DRIVE, "Device unavailable"},
    {ERROR_DEV_NOT_EXIST, "Device unavailable"},
    {ERROR_NOT_READY, "Disk not ready"},
};

}  // namespace

// directoryMissing is not needed here: Windows tells a missing directory (3) from a missing
// file (2) itself.
std::string_view LogOpenErrorMessage(int error, bool) {
  return LookUp(OpenShared, error, "File not found");
}

std::string_view ReportOpenErrorMessage(int error) {
  // Creating a file: a missing name means a missing directory, and no room for one more
  // directory entry is the full directory of a DOS disk.
  static constexpr ErrorText Report[] = {
      {ERROR_FILE_NOT_FOUND, "Path not found"},
      {ERROR_CANNOT_MAKE, "Too many files"},
      {ERROR_HANDLE_DISK_FULL, "Too many files"},
      {ERROR_DISK_FULL, "Too many files"},
  };
  const std::string_view own = LookUp(Report, error, {});
  return own.empty() ? LookUp(OpenShared, error, "Path/File access error") : own;
}

std::string_view ReadErrorMessage(int error) {
  static constexpr ErrorText Table[] = {
      {ERROR_ACCESS_DENIED, "Path/File access error"},
      {ERROR_INVALID_HANDLE, "Path/File access error"},
      {ERROR_LOCK_VIOLATION, "Permission denied"},
      {ERROR_NOT_READY, "Disk not ready"},
      {ERROR_DEV_NOT_EXIST, "Disk not ready"},
      {ERROR_CRC, "Disk-media error"},
      {ERROR_SECTOR_NOT_FOUND, "Disk-media error"},
      {ERROR_FILE_CORRUPT, "Disk-media error"},
  };
  return LookUp(Table, error, "Device I/O error");
}

std::string_view WriteErrorMessage(int error) {
  static constexpr ErrorText Table[] = {
      {ERROR_HANDLE_DISK_FULL, "Disk full"},
      {ERROR_DISK_FULL, "Disk full"},
      {ERROR_WRITE_PROTECT, "Permission denied"},
      {ERROR_LOCK_VIOLATION, "Permission denied"},
      {ERROR_ACCESS_DENIED, "Path/File access error"},
      {ERROR_INVALID_HANDLE, "Path/File access error"},
  };
  return LookUp(Table, error, "Device I/O error");
}

}  // namespace tolrep
