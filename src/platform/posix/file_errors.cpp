// The one place where the errors the system reports become the run's failure messages.
#include <cerrno>

#include "platform/files.h"

namespace tolrep {

namespace {

struct ErrorText {
  int Error;
  std::string_view Message;
};

template <std::size_t N>
std::string_view LookUp(const ErrorText (&table)[N], int error, std::string_view otherwise) {
  for (const ErrorText& row : table) {
    if (row.Error == error) return row.Message;
  }
  return otherwise;
}

// Rows shared by opening the log and creating the report.
constexpr ErrorText OpenShared[] = {
    {ENOTDIR, "Path not found"},        {ELOOP, "Path not found"},
    {EISDIR, "Path/File access error"}, {EACCES, "Path/File access error"},
    {EROFS, "Permission denied"},       {EPERM, "Permission denied"},
    {ETXTBSY, "Permission denied"},     {EBUSY, "Permission denied"},
    {EMFILE, "Too many files"},         {ENFILE, "Too many files"},
    {ENAMETOOLONG, "Bad file name"},    {EINVAL, "Bad file name"},
    {ENXIO, "Device unavailable"},      {ENODEV, "Device unavailable"},
    {ENOMEDIUM, "Disk not ready"},
};

}  // namespace

std::string_view LogOpenErrorMessage(int error, bool directoryMissing) {
  if (error == ENOENT) return directoryMissing ? "Path not found" : "File not found";
  return LookUp(OpenShared, error, "File not found");
}

std::string_view ReportOpenErrorMessage(int error) {
  // Creating a file: a missing name means a missing directory, and no room for one more
  // directory entry or inode is the full directory of a DOS disk. The report is opened
  // without waiting, so a lease another program holds on it refuses the open at once.
  static constexpr ErrorText Report[] = {
      {ENOENT, "Path not found"},
      {ENOSPC, "Too many files"},
      {EDQUOT, "Too many files"},
      {EWOULDBLOCK, "Permission denied"},
  };
  const std::string_view own = LookUp(Report, error, {});
  return own.empty() ? LookUp(OpenShared, error, "Path/File access error") : own;
}

std::string_view ReadErrorMessage(int error) {
  static constexpr ErrorText Table[] = {
      {EIO, "Device I/O error"},          {EACCES, "Path/File access error"},
      {EISDIR, "Path/File access error"}, {EBADF, "Path/File access error"},
      {EPERM, "Permission denied"},       {ENOMEDIUM, "Disk not ready"},
      {ENXIO, "Disk not ready"},          {ENODEV, "Disk not ready"},
      {EBADMSG, "Disk-media error"},
  };
  return LookUp(Table, error, "Device I/O error");
}

std::string_view WriteErrorMessage(int error) {
  static constexpr ErrorText Table[] = {
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EFBIG, "Disk full"},
      {EIO, "Device I/O error"},
      {EPERM, "Permission denied"},
      {EACCES, "Path/File access error"},
      {EBADF, "Path/File access error"},
  };
  return LookUp(Table, error, "Device I/O error");
}

}  // namespace tolrep
