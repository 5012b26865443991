/*
 * Gives each test its own directory on disk and moves whole files in and out as raw bytes. The
 * constructor stores the directory's name as UTF-8 in Path, and the destructor widens it again to
 * delete the tree. Failures to create, open or write throw, while failures during removal are
 * ignored.
 */
#include "temp_folder.h"

#include <windows.h>

#include <stdexcept>

#include "platform/windows/wide_text.h"

namespace tolrep::testing {

namespace {

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // In a do-while, continue still runs FindNextFileW; without this skip the recursion would
      // re-enter the same folder or climb to its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      // DeleteFileW refuses a read-only file, so attributes are cleared first.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &entry));
    // An open search handle would keep the folder from being removed.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  for (unsigned attempt = 0;; ++attempt) {
    const std::wstring folder = std::wstring(base) + L"tolrep-" +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(GetTickCount64() + attempt);
    // Creation fails on an existing name, so a leftover folder is never reused; the next attempt
    // adds one to the number.
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      Path = Utf8Name(folder);
      return;
    }
    if (attempt > 100) throw std::runtime_error("no temporary folder");
  }
}

TempFolder::~TempFolder() {
  RemoveTree(WideName(Path));
}

void WriteFileBytesAt(const std::string& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(WideName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  DWORD written = 0;
  const bool wrote =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
  CloseHandle(file);
  // A size beyond 32 bits is cut by the cast: 4 GiB + 5 bytes writes 5, and the mismatch throws.
  if (!wrote || written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytesAt(const std::string& path) {
  // Sharing only with readers makes this fail while another handle has the file open for writing.
  const HANDLE file = CreateFileW(WideName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  CloseHandle(file);
  return bytes;
}

}  // namespace tolrep::testing
