#pragma once
// How the DOS file names of the command line map onto POSIX paths: a backslash separates
// directories, a drive designator names a drive that does not exist here, the characters DOS
// refuses are refused, and an "ordinary visible file" is a regular file whose name does not
// start with ".". The README's "File names and errors" describes the whole mapping.
#include <string>
#include <string_view>
#include <vector>

namespace tolrep {

// A letter and ":" at the start of the name.
bool HasDriveDesignator(std::string_view name);
// A double quote, one of + , : ; < = > [ ] | or a control character (below 20h); the colon of
// a drive designator does not count.
bool HasBadNameCharacter(std::string_view name);
// A wildcard character, * or ?.
bool HasWildcard(std::string_view name);

// The POSIX path of a DOS name: every backslash becomes "/"; nothing else changes.
std::string PosixPath(std::string_view name);
// The spellings under which a log is looked up, in order and without repeats: as typed, with
// its last component upper-cased, and wholly upper-cased.
std::vector<std::string> LogSpellings(std::string_view posixPath);

enum class FileLookup {
  Missing,        // nothing there, a missing directory, or not an ordinary visible file
  OrdinaryFile,   // a regular file (symbolic links followed) with a visible name
  AccessRefused,  // a directory of the path may not be searched: opening it will tell
  NameTooLong,    // the path or one of its components is longer than the system allows
};
// What path denotes, for the log's existence test.
FileLookup LookUpFile(const std::string& path);
// True when the wildcard pattern (POSIX glob rules; DOS names cannot hold "[") matches at
// least one ordinary visible file.
bool PatternMatchesFile(const std::string& pattern);

}  // namespace tolrep
