#include "platform/dos_names.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/signals.h"
#include "text/run_end.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCasedLetter(x) == UpperCasedLetter(y);
         });
}

// The last name component starts with "." (the POSIX hidden file).
bool IsHiddenName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return !last.empty() && last.front() == '.';
}

// A component that names no entry of its own: the directory itself, its parent, or the empty
// component of a doubled or trailing "/".
bool IsPlaceComponent(std::string_view component) {
  return component.empty() || component == "." || component == "..";
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// The directory a prefix names: the working directory for an empty prefix, else the prefix,
// which ends in "/".
Directory OpenDirectory(const std::string& prefix) {
  return Directory(::opendir(prefix.empty() ? "." : prefix.c_str()));
}

bool EntryExists(const std::string& path) {
  struct stat facts {};
  return ::lstat(path.c_str(), &facts) == 0;
}

// The entry of the prefix's directory that equals name ignoring case, the first in byte order;
// empty when there is none.
std::string EntryInAnyCase(const std::string& prefix, std::string_view name) {
  std::string first;
  const Directory directory = OpenDirectory(prefix);
  if (!directory) return first;
  while (const dirent* entry = ::readdir(directory.get())) {
    StopOnEndSignal();
    const std::string_view candidate = entry->d_name;
    if (EqualIgnoringCase(candidate, name) && (first.empty() || candidate < first)) {
      first = candidate;
    }
  }
  return first;
}

// The spelling under which component is found in the prefix's directory; empty when none.
std::string ComponentInAnyCase(const std::string& prefix, const std::string& component) {
  if (EntryExists(prefix + component)) return component;
  const std::string upper = UpperCased(component);
  if (upper != component && EntryExists(prefix + upper)) return upper;
  return EntryInAnyCase(prefix, component);
}

std::vector<std::string> ComponentsOf(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    components.push_back(path.substr(start, slash - start));
  }
  components.push_back(path.substr(start));
  return components;
}

// An entry the pattern walk goes into: a directory, not a symbolic link to one.
bool IsDirectoryEntry(const dirent& entry, const std::string& path) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat facts {};
  return ::lstat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// True when the components from index on, below the prefix (empty or ending in "/"), reach an
// ordinary visible file. The prefix is extended in place and given back as it came.
bool MatchesFrom(std::string& prefix, const std::vector<std::string>& parts, std::size_t index) {
  const std::string& part = parts[index];
  const bool last = index + 1 == parts.size();
  const std::size_t kept = prefix.size();
  // The component is taken into the prefix; the rest of the pattern is tried below it.
  const auto tryBelow = [&](std::string_view spelled) {
    prefix.append(spelled);
    bool found = false;
    if (last) {
      found = LookUpFile(prefix) == FileLookup::OrdinaryFile;
    } else {
      prefix += '/';
      found = MatchesFrom(prefix, parts, index + 1);
    }
    prefix.resize(kept);
    return found;
  };
  if (!HasWildcard(part)) {
    if (IsPlaceComponent(part)) return tryBelow(part);
    const std::string spelled = ComponentInAnyCase(prefix, part);
    return !spelled.empty() && tryBelow(spelled);
  }
  // A directory the wildcard matches and the ".." after it lead back here, whichever it is:
  // one is enough, so climbing patterns cost no more than the directories they name.
  const bool climbsBack = !last && parts[index + 1] == "..";
  const Directory directory = OpenDirectory(prefix);
  if (!directory) return false;
  while (const dirent* entry = ::readdir(directory.get())) {
    StopOnEndSignal();
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (::fnmatch(part.c_str(), entry->d_name, FNM_PERIOD | FNM_CASEFOLD | FNM_NOESCAPE) != 0) {
      continue;
    }
    if (!last && !IsDirectoryEntry(*entry, prefix + std::string(name))) continue;
    if (climbsBack) return index + 2 < parts.size() && MatchesFrom(prefix, parts, index + 2);
    if (tryBelow(name)) return true;
  }
  return false;
}

}  // namespace

bool NamesMissingDrive(std::string_view name) {
  // There are no drives here.
  return HasDriveDesignator(name);
}

std::string NameAsOpened(std::string_view name) {
  return std::string(name);
}

std::string NameOfPath(const std::filesystem::path& path) {
  return path.native();
}

std::string ShownName(std::string_view name) {
  return std::string(name);
}

std::filesystem::path PathOfName(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::filesystem::path FindNameInAnyCase(const std::filesystem::path& path) {
  std::string found;
  bool lost = false;  // a component was not found: the rest stays as spelled
  const std::vector<std::string> components = ComponentsOf(path.native());
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) found += '/';
    std::string spelled = components[i];
    if (!lost && !IsPlaceComponent(spelled)) {
      spelled = ComponentInAnyCase(found, components[i]);
      lost = spelled.empty();
      if (lost) spelled = components[i];
    }
    found += spelled;
  }
  return found;
}

FileLookup LookUpFile(const std::filesystem::path& path) {
  if (path.empty() || IsHiddenName(path.native())) return FileLookup::Missing;
  struct stat facts {};
  if (::stat(path.c_str(), &facts) == 0) {
    return S_ISREG(facts.st_mode) ? FileLookup::OrdinaryFile : FileLookup::Missing;
  }
  if (errno == EACCES) return FileLookup::AccessRefused;
  if (errno == ENAMETOOLONG) return FileLookup::NameTooLong;
  return FileLookup::Missing;
}

bool PatternMatchesFile(const std::filesystem::path& pattern) {
  if (pattern.empty()) return false;
  std::string prefix;
  return MatchesFrom(prefix, ComponentsOf(pattern.native()), 0);
}

}  // namespace tolrep
