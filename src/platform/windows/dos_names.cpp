// DOS names on Windows, where they are native: drive letters are real drives, both slashes
// separate directories, case does not matter to the file system, and an ordinary visible file
// is a disk file without the directory, hidden, system or device attribute.
#include "platform/dos_names.h"

#include <windows.h>

#include <vector>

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
  return last != std::wstring::npos && text.find_first_of(L"*?") < last;
}

// The part of a name that what follows it never changes: a drive designator, the separators
// that start a name from a root, and the server and share of a UNC name (\\SERVER\SHARE\).
std::size_t RootLength(std::string_view name) {
  std::size_t at = HasDriveDesignator(name) ? 2 : 0;
  const std::size_t drive = at;
  while (at < name.size() && IsSeparator(name[at])) ++at;
  if (drive == 0 && at >= 2) {
    for (int part = 0; part < 2 && at < name.size(); ++part) {
      while (at < name.size() && !IsSeparator(name[at])) ++at;
      if (at < name.size()) ++at;
    }
  }
  return at;
}

// A component without its trailing dots and blanks. One of nothing else stays as typed: it is
// no folder of the name's (the system refuses it or finds it as it stands), and least of all
// the root that an empty component would make of it.
std::string_view TrimmedComponent(std::string_view component) {
  const std::size_t kept = component.find_last_not_of(". ");
  return kept == std::string_view::npos ? component : component.substr(0, kept + 1);
}

}  // namespace

// As the system does before it opens a name: "." components go, and a ".." takes away the
// folder before it whether that folder is there or not (one at the root goes; a leading one of
// a relative name, or one after a folder holding a wildcard, stays for the system to resolve or
// refuse), so that PROG.EXE\X\.. is PROG.EXE as much as PROG.EXE. is. The name's end loses its
// trailing dots and blanks, and so do its folders. Each separator that stays is kept as typed,
// a trailing one too.
std::string NameAsOpened(std::string_view name) {
  struct Component {
    std::string_view Text;
    char Separator;  // the one typed after it, if any
  };
  const std::size_t root = RootLength(name);
  const bool fromRoot = root > 0 && IsSeparator(name[root - 1]);
  std::vector<Component> kept;
  for (std::size_t start = root; start < name.size();) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view text = name.substr(start, end - start);
    const char separator = end < name.size() ? name[end] : '\0';
    start = end + 1;
    if (text.empty() || text == ".") continue;
    if (text == ".." && kept.empty() && fromRoot) continue;  // the root has no folder above
    if (text == ".." && !kept.empty() && kept.back().Text != ".." &&
        !HasWildcard(kept.back().Text)) {
      kept.pop_back();
      continue;
    }
    kept.push_back({text == ".." ? text : TrimmedComponent(text), separator});
  }
  std::string opened(name.substr(0, root));
  const bool endsInSeparator = name.size() > root && IsSeparator(name.back());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    opened += kept[i].Text;
    if (i + 1 < kept.size() || endsInSeparator) opened += kept[i].Separator;
  }
  if (!endsInSeparator && !kept.empty() && kept.back().Text != "..") {
    const std::size_t last = opened.find_last_not_of(". ");
    opened.resize(last == std::string::npos || last < root ? root : last + 1);
  }
  if (opened.size() == (HasDriveDesignator(name) ? 2 : 0) && name.size() > opened.size())
    opened += '.';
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
