/*
 * Keeps bytes in a temporary file that vanishes when closed, written and read back at chosen
 * offsets. OpenSpillFile gives a C runtime descriptor, not a number from handles.h, so it goes
 * back through CloseSpillFile. Failures come back as false or -1 with an errno value in error,
 * which success leaves untouched. Reads and writes move one shared file position, so calls on a
 * descriptor must not overlap.
 */
#include "platform/spill_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/windows/wide_text.h"

namespace tolrep {

namespace {

// The temporary folder as Windows gives it (TMP, TEMP, ...), with its closing backslash.
std::wstring TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD size = GetTempPathW(MAX_PATH + 1, folder);
  // A size above MAX_PATH is the room needed, with no folder filled in; the current directory
  // serves instead.
  if (size == 0 || size > MAX_PATH) return L".\\";
  return std::wstring(folder, size);
}

}  // namespace

std::string SpillFolder() {
  std::wstring folder = TemporaryFolder();
  if (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
  return Utf8Name(folder);
}

int OpenSpillFile(int& error) {
  const std::wstring folder = TemporaryFolder();
  // The file is taken away when it is closed, and by the system when the process ends.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = folder + L"tolrep-calls-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(GetTickCount() + attempt) + L".tmp";
    const int fd =
        _wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
    if (fd >= 0) return fd;
    // Only a name already taken is worth another try, with the next tick number.
    if (errno != EEXIST) break;
  }
  error = errno;
  return -1;
}

bool WriteSpillBytes(int fd, std::int64_t at, const char* data, std::size_t size, int& error) {
  if (_lseeki64(fd, at, SEEK_SET) < 0) {
    error = errno;
    return false;
  }
  while (size > 0) {
    // _write returns an int, so 2.5 GiB goes as pieces of 1, 1 and 0.5 GiB.
    const unsigned piece = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    const int written = _write(fd, data, piece);
    if (written <= 0) {
      error = written < 0 ? errno : ENOSPC;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReadSpillBytes(int fd, std::int64_t at, char* data, std::size_t size, int& error) {
  if (_lseeki64(fd, at, SEEK_SET) < 0) {
    error = errno;
    return false;
  }
  while (size > 0) {
    const unsigned piece = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    const int got = _read(fd, data, piece);
    if (got <= 0) {
      // The file ending before size bytes are read is a failure too, given as EIO.
      error = got < 0 ? errno : EIO;
      return false;
    }
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

void CloseSpillFile(int& fd) {
  if (fd >= 0) _close(fd);
  fd = -1;
}

}  // namespace tolrep
