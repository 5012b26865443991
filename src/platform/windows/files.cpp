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

// The wide path of a name, refusing one longer than the system takes.
std::wstring WidePath(const std::string& path) {
  std::wstring wide = WideName(path);
  if (IsTooLongForWindows(wide)) FailRun("Bad file name");
  return wide;
}

// A number for a freshly opened handle; no number free is "Too many files".
int Numbered(HANDLE handle) {
  const int fd = NumberHandle(handle);
  if (fd < 0) FailRun("Too many files");
  return fd;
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
  if (fd > 2) CloseHandle(HandleOf(fd));
  ForgetHandle(fd);
  fd = -1;
}

void CloseWrittenFile(int& fd) {
  if (fd < 0) return;
  const BOOL closed = fd > 2 ? CloseHandle(HandleOf(fd)) : TRUE;
  const int error = LastError();
  ForgetHandle(fd);
  fd = -1;
  if (!closed) FailRun(WriteErrorMessage(error));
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

int OpenFileForReading(const std::string& path) {
  // Others may go on reading and writing the log (the communications program appends to it).
  const HANDLE handle =
      CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailRun(OpenErrorMessage(LastError(), false));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    FailRun("Device unavailable");
  }
  return Numbered(handle);
}

int CreateFileForWriting(const std::string& path) {
  // Others may read the report while it is written, but nobody else may write it.
  const HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailRun(OpenErrorMessage(LastError(), true));
  return Numbered(handle);
}

bool NamesOpenFile(const std::string& path, int fd) {
  // The volume's serial number and the file's index name a file whatever the spelling, the
  // "..", the case or the hard link that reached it.
  const HANDLE named =
      CreateFileW(WideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION namedFacts{};
  BY_HANDLE_FILE_INFORMATION openFacts{};
  const bool known = GetFileInformationByHandle(named, &namedFacts) &&
                     GetFileInformationByHandle(HandleOf(fd), &openFacts);
  CloseHandle(named);
  return known && namedFacts.dwVolumeSerialNumber == openFacts.dwVolumeSerialNumber &&
         namedFacts.nFileIndexHigh == openFacts.nFileIndexHigh &&
         namedFacts.nFileIndexLow == openFacts.nFileIndexLow;
}

}  // namespace tolrep
