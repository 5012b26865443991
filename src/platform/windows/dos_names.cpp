// DOS names on Windows, where they are native: drive letters are real drives, both slashes
// separate directories, case does not matter to the file system, and an ordinary visible file
// is a disk file without the directory, hidden, system or device attribute.
#include "platform/dos_names.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/wide_text.h"

namespace tolrep {

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char UpperCharacter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithDriveLetter(std::string_view name) {
  return name.size() >= 2 && IsLetter(name[0]) && name[1] == ':';
}

constexpr DWORD NotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// NUL, CON, AUX, PRN, COMn and LPTn, in any directory and with any extension, are devices:
// the system's full path of such a name is the device's own (\\.\NAME).
bool IsDeviceName(const std::wstring& wide) {
  wchar_t full[MAX_PATH + 1];
  const DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH + 1, full, nullptr);
  return length >= 4 && length <= MAX_PATH && std::wstring_view(full, 4) == L"\\\\.\\";
}

// Opening the name (without asking for any access) tells a disk file from a device, a pipe or
// a console that reports plain attributes.
bool IsDiskFile(const std::wstring& wide) {
  const HANDLE handle =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A file the system will not even open for its facts counts as present: opening the log
  // will tell what is wrong with it.
  if (handle == INVALID_HANDLE_VALUE) return true;
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return disk;
}

}  // namespace

bool HasDriveDesignator(std::string_view name) {
  if (!StartsWithDriveLetter(name)) return false;
  const wchar_t root[] = {static_cast<wchar_t>(UpperCharacter(name[0])), L':', L'\\', 0};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

bool HasBadNameCharacter(std::string_view name) {
  static constexpr std::string_view Refused = "\"+,:;<=>[]|";
  if (StartsWithDriveLetter(name)) name.remove_prefix(2);
  return std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || Refused.find(c) != std::string_view::npos;
  });
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// Backslashes are the system's own separator: the name is the path.
std::string PosixPath(std::string_view name) {
  return std::string(name);
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperCharacter);
  return upper;
}

// The file system ignores case, so the typed spelling is the only one to try.
std::vector<std::string> LogSpellings(std::string_view path) {
  return {std::string(path)};
}

FileLookup LookUpFile(const std::string& path) {
  if (path.empty()) return FileLookup::Missing;
  const std::wstring wide = WideName(path);
  if (IsTooLongForWindows(wide)) return FileLookup::NameTooLong;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED) return FileLookup::AccessRefused;
    if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_INVALID_NAME)
      return FileLookup::NameTooLong;
    return FileLookup::Missing;
  }
  if ((attributes & NotOrdinary) != 0 || IsDeviceName(wide) || !IsDiskFile(wide))
    return FileLookup::Missing;
  return FileLookup::OrdinaryFile;
}

bool PatternMatchesFile(const std::string& pattern) {
  const std::size_t cut = pattern.find_last_of("\\/:");
  const std::string directory =
      cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(WideName(pattern).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    found = (entry.dwFileAttributes & NotOrdinary) == 0 &&
            LookUpFile(directory + Cp437Name(entry.cFileName)) == FileLookup::OrdinaryFile;
  } while (!found && FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

}  // namespace tolrep
