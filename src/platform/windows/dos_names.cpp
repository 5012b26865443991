// DOS names on Windows, where they are native: drive letters are real drives, both slashes
// separate directories, case does not matter to the file system, and an ordinary visible file
// is a disk file without the directory, hidden, system or device attribute.
#include "platform/dos_names.h"

#include <windows.h>

#include "platform/signals.h"
#include "platform/windows/wide_text.h"
#include "text/run_end.h"

namespace tolrep {

namespace {

constexpr DWORD NotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// NUL, CON, AUX, PRN, COMn and LPTn, in any directory and with any extension, are devices:
// the system's full path of such a name is the device's own (\\.\NAME).
bool IsDeviceName(const wchar_t* path) {
  wchar_t full[MAX_PATH + 1];
  const DWORD length = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
  return length >= 4 && length <= MAX_PATH && std::wstring_view(full, 4) == L"\\\\.\\";
}

// Opening the name (without asking for any access) tells a disk file from a device, a pipe or
// a console that reports plain attributes.
bool IsDiskFile(const wchar_t* path) {
  const HANDLE handle = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A file the system will not even open for its facts counts as present: opening the log
  // will tell what is wrong with it.
  if (handle == INVALID_HANDLE_VALUE) return true;
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return disk;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The components of the path that pattern spells, all but the last, hold a wildcard.
bool HasWildcardInDirectory(const std::filesystem::path& pattern) {
  const std::wstring& text = pattern.native();
  const std::size_t last = text.find_last_of(L"\\/");
  return last != std::wstring::npos &&
         text.find_first_of(L"*?") < last;
}

}  // namespace

// Component by component, each separator kept as typed: a "." goes with the separator after
// it (before it when it is the last, unless that one is the root's), the others lose their
// trailing dots and blanks; ".." stays for the system to resolve.
std::string NameAsOpened(std::string_view name) {
  std::string opened;
  std::size_t start = 0;
  if (HasDriveDesignator(name)) {
    opened = name.substr(0, 2);
    start = 2;
  }
  const std::size_t prefix = opened.size();
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view component = name.substr(start, end - start);
    const bool separated = end < name.size();
    if (component == ".") {
      if (!separated && opened.size() > prefix + 1 && IsSeparator(opened.back())) opened.pop_back();
    } else {
      if (component != "..") {
        const std::size_t kept = component.find_last_not_of(". ");
        component = component.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
      }
      opened += component;
      if (separated) opened += name[end];
    }
    start = end + 1;
  }
  if (opened.size() == prefix && name.size() > prefix) opened += '.';
  return opened;
}

bool NamesMissingDrive(std::string_view name) {
  if (!HasDriveDesignator(name)) return false;
  const wchar_t root[] = {static_cast<wchar_t>(name[0]), L':', L'\\', 0};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

// Both slashes are the system's own separators; the name's UTF-8 becomes the UTF-16 the system
// takes.
std::filesystem::path PathOfName(std::string_view name) {
  return std::filesystem::path(WideName(name));
}

std::string NameOfPath(const std::filesystem::path& path) {
  return Utf8Name(path.native());
}

std::string ShownName(std::string_view name) {
  return Cp437Shown(name);
}

// The file system itself finds a name in any case.
std::filesystem::path FindNameInAnyCase(const std::filesystem::path& path) {
  return path;
}

FileLookup LookUpFile(const std::filesystem::path& path) {
  if (path.empty()) return FileLookup::Missing;
  if (IsTooLongForWindows(path.native())) return FileLookup::NameTooLong;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED) return FileLookup::AccessRefused;
    if (error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_INVALID_NAME)
      return FileLookup::NameTooLong;
    return FileLookup::Missing;
  }
  if ((attributes & NotOrdinary) != 0 || IsDeviceName(path.c_str()) || !IsDiskFile(path.c_str()))
    return FileLookup::Missing;
  return FileLookup::OrdinaryFile;
}

// The system's own matching (FindFirstFileExW), in the pattern's directory. A wildcard in a
// directory of the pattern matches nothing, also where a ".." after it would take the system
// back out of that directory before it matched (SU?\..\TELIX.USE).
bool PatternMatchesFile(const std::filesystem::path& pattern) {
  if (IsTooLongForWindows(pattern.native()) || HasWildcardInDirectory(pattern)) return false;
  const std::filesystem::path directory = pattern.parent_path();
  WIN32_FIND_DATAW entry{};
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  try {
    do {
      StopOnEndSignal();
      found = (entry.dwFileAttributes & NotOrdinary) == 0 &&
              LookUpFile(directory / entry.cFileName) == FileLookup::OrdinaryFile;
    } while (!found && FindNextFileW(search, &entry));
  } catch (...) {
    FindClose(search);
    throw;
  }
  FindClose(search);
  return found;
}

}  // namespace tolrep
