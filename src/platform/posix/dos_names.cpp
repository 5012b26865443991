#include "platform/dos_names.h"

#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "text/text_rules.h"

namespace tolrep {

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The last name component starts with "." (the POSIX hidden file).
bool IsHiddenName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return !last.empty() && last.front() == '.';
}

}  // namespace

bool HasDriveDesignator(std::string_view name) {
  return name.size() >= 2 && IsLetter(name[0]) && name[1] == ':';
}

bool HasBadNameCharacter(std::string_view name) {
  static constexpr std::string_view Refused = "\"+,:;<=>[]|";
  if (HasDriveDesignator(name)) name.remove_prefix(2);
  return std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || Refused.find(c) != std::string_view::npos;
  });
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string PosixPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::vector<std::string> LogSpellings(std::string_view posixPath) {
  std::vector<std::string> spellings{std::string(posixPath)};
  const auto slash = posixPath.find_last_of('/');
  const std::size_t lastStart = slash == std::string_view::npos ? 0 : slash + 1;
  std::string lastUpper(posixPath.substr(0, lastStart));
  lastUpper += UpperCased(posixPath.substr(lastStart));
  for (std::string candidate : {lastUpper, UpperCased(posixPath)}) {
    if (std::find(spellings.begin(), spellings.end(), candidate) == spellings.end()) {
      spellings.push_back(std::move(candidate));
    }
  }
  return spellings;
}

FileLookup LookUpFile(const std::string& path) {
  if (path.empty() || IsHiddenName(path)) return FileLookup::Missing;
  struct stat facts {};
  if (::stat(path.c_str(), &facts) == 0) {
    return S_ISREG(facts.st_mode) ? FileLookup::OrdinaryFile : FileLookup::Missing;
  }
  if (errno == EACCES) return FileLookup::AccessRefused;
  if (errno == ENAMETOOLONG) return FileLookup::NameTooLong;
  return FileLookup::Missing;
}

bool PatternMatchesFile(const std::string& pattern) {
  glob_t matches{};
  const int outcome = ::glob(pattern.c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &matches);
  bool found = false;
  if (outcome == 0) {
    for (std::size_t i = 0; i < matches.gl_pathc && !found; ++i) {
      found = LookUpFile(matches.gl_pathv[i]) == FileLookup::OrdinaryFile;
    }
  }
  ::globfree(&matches);
  return found;
}

}  // namespace tolrep
