#include "platform/files.h"

#include <windows.h>

#include "platform/windows/handles.h"
#include "platform/windows/wide_text.h"
#include "text/run_end.h"

namespace tolrep {

namespace {

int LastError() {
  return static_cast<int>(GetLastError());
}

// The path as Windows takes it, refusing one longer than the system takes.
const wchar_t* WindowsPath(const std::filesystem::path& path) {
  if (IsTooLongForWindows(path.native())) FailRun("Bad file name");
  return path.c_str();
}

// A number for a freshly opened handle; no number free is "Too many files".
int Numbered(HANDLE handle) {
  const int fd = NumberHandle(handle);
  if (fd < 0) FailRun("Too many files");
  return fd;
}

// The volume's serial number and the file's index name a file whatever the spelling, the
// "..", the case or the hard link that reached it.
bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileType(a) == FILE_TYPE_DISK && GetFileType(b) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// True when the file at path (if any) is the file open as handle.
bool NamesFileOf(const std::filesystem::path& path, HANDLE handle) {
  const HANDLE named =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = SameFile(named, handle);
  CloseHandle(named);
  return same;
}

// The checks on the open report before it is emptied; fails the run with the handle closed,
// and the file taken away again when this run created it (a name that was not there stays
// not there).
void TakeOpenReport(HANDLE report, const wchar_t* name, bool created, int logFd) {
  std::string_view refusal;
  if (logFd >= 0 && SameFile(report, HandleOf(logFd))) refusal = "File already open";
  if (SameFile(report, HandleOf(StandardOutputFd))) refusal = "File already open";
  if (refusal.empty() && GetFileType(report) == FILE_TYPE_DISK && !SetEndOfFile(report))
    refusal = WriteErrorMessage(LastError());
  if (refusal.empty()) return;
  CloseHandle(report);
  if (created) DeleteFileW(name);
  FailRun(refusal);
}

}  // namespace

std::size_t ReadFileBytes(int fd, char* data, std::size_t size) {
  const DWORD asked = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  DWORD got = 0;
  if (ReadFile(HandleOf(fd), data, asked, &got, nullptr)) return got;
  const DWORD error = GetLastError();
  // A pipe whose writer has gone, or the end of a file, is the end of the bytes.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  FailRun(ReadErrorMessage(static_cast<int>(error)));
}

void WriteFileBytes(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD asked = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!WriteFile(HandleOf(fd), data, asked, &put, nullptr))
      FailRun(WriteErrorMessage(LastError()));
    // A write that takes nothing and reports no error can only be a device without room.
    if (put == 0) FailRun(WriteErrorMessage(ERROR_DISK_FULL));
    data += put;
    size -= put;
  }
}

void CloseFile(int& fd) {
  if (fd < 0) return;
  // The standard handles belong to whoever started the program.
  if (fd > StandardErrorFd) CloseHandle(HandleOf(fd));
  ForgetHandle(fd);
  fd = -1;
}

void CloseWrittenFile(int& fd) {
  if (fd < 0) return;
  const HANDLE handle = HandleOf(fd);
  // The bytes reach the disk before the run says it is done; devices such as NUL have
  // nothing to flush.
  bool kept = GetFileType(handle) != FILE_TYPE_DISK || FlushFileBuffers(handle);
  int error = kept ? 0 : LastError();
  if (fd > StandardErrorFd && !CloseHandle(handle) && kept) {
    kept = false;
    error = LastError();
  }
  ForgetHandle(fd);
  fd = -1;
  if (!kept) FailRun(WriteErrorMessage(error));
}

void OpenStandardDescriptors() {
  // A program started without standard handles gets NUL for them, so console text never
  // lands anywhere else.
  static constexpr DWORD Standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (const DWORD which : Standard) {
    const HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    const DWORD access = which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE nul = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (nul != INVALID_HANDLE_VALUE) SetStdHandle(which, nul);
  }
}

bool WritesToFileOf(int output, int fd) {
  return SameFile(HandleOf(output), HandleOf(fd));
}

bool WritesToFileAt(int output, const std::filesystem::path& path) {
  return NamesFileOf(path, HandleOf(output));
}

int OpenFileForReading(const std::filesystem::path& path) {
  // Others may go on reading and writing the log (the communications program appends to it).
  const HANDLE handle =
      CreateFileW(WindowsPath(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailRun(LogOpenErrorMessage(LastError(), false));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    FailRun("File not found");
  }
  return Numbered(handle);
}

int CreateFileForWriting(const std::filesystem::path& path, int logFd) {
  const wchar_t* const name = WindowsPath(path);
  // By name first, so that a log this user may not write is still "File already open".
  if (logFd >= 0 && NamesFileOf(path, HandleOf(logFd))) FailRun("File already open");
  // The read-only attribute binds whoever runs (under wine it would not bind the superuser).
  const DWORD attributes = GetFileAttributesW(name);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    FailRun("Path/File access error");
  // Not emptied on open: that waits for the checks on the open handle. Others may read the
  // report meanwhile, but no other program may write it while this run does (the share mode
  // is the lock), and one that has it open for writing makes the open fail.
  const HANDLE handle = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailRun(ReportOpenErrorMessage(LastError()));
  // There is no directory to sync here: the file system keeps a new name with its metadata,
  // and the bytes reach the disk in CloseWrittenFile.
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  TakeOpenReport(handle, name, created, logFd);
  return Numbered(handle);
}

}  // namespace tolrep
