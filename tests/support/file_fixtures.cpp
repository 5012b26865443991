/*
 * Gives tests files and folders on disk that clean up after themselves. TempDir owns one folder
 * for the life of a value, and LogFolder builds on it. CopyUnderTmp keeps its copies in a static
 * table shared by the whole process and removed at normal exit, so repeated calls for a path share
 * one copy.
 */
#include "support/file_fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace tolrep::testing {

TempDir::TempDir() {
  std::string pattern = "/tmp/tolrep-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  Path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Folders made read-only by a test must become writable again to be removed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Path, ignored)) {
    // The iterator steps into a subfolder only on its next increment, so rights added here come in
    // time for it to be opened.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(Path, ignored);
}

LogFolder::LogFolder(const std::string& logBytes) {
  WriteWholeFile(Dir / "LOG.USE", logBytes);
  EXPECT_EQ(::mkdir((Dir / "SUB").c_str(), 0755), 0);
  // mkdtemp makes the folder with mode 0700, which would keep other users out.
  EXPECT_EQ(::chmod(Dir.Path.c_str(), 0755), 0);
}

namespace {

// The copies, each in its folder; their destructors run only in the test program itself (forked
// children end with _exit).
struct CopiesUnderTmp {
  CopiesUnderTmp() = default;
  CopiesUnderTmp(const CopiesUnderTmp&) = delete;
  CopiesUnderTmp& operator=(const CopiesUnderTmp&) = delete;
  ~CopiesUnderTmp() {
    std::error_code ignored;
    for (const auto& [original, folder] : Folders) std::filesystem::remove_all(folder, ignored);
  }
  std::map<std::string, std::string> Folders;  // by original path
  std::map<std::string, std::string> Copies;   // by original path
};

}  // namespace

// The reference stays good while other paths are added, since a std::map does not move its
// elements.
const std::string& CopyUnderTmp(const std::string& path) {
  static CopiesUnderTmp copies;
  static std::mutex guard;
  // Held through the copying too, so two threads asking for the same path cannot both make a copy.
  const std::lock_guard lock(guard);
  if (const auto found = copies.Copies.find(path); found != copies.Copies.end()) {
    return found->second;
  }
  std::string folder = "/tmp/tolrep-copy-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Noted before the steps that may throw, so the folder is removed at exit even when the copy
  // fails; Copies gets its entry only once everything has succeeded.
  copies.Folders[path] = folder;
  const std::string copy = folder + "/" + std::filesystem::path(path).filename().string();
  std::filesystem::copy_file(path, copy);
  if (::chmod(folder.c_str(), 0755) != 0 || ::chmod(copy.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot open " + folder + " to everyone");
  }
  return copies.Copies[path] = copy;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // With nothing to insert only the failbit of bytes is set, so an empty file and one that did not
  // open both give an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tolrep::testing
