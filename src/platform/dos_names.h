#pragma once
// How the DOS file names of the command line map onto this system's files: the characters
// DOS refuses, the drives there are, the path a name spells, the case rule that finds a name in
// any letter case, and what an "ordinary visible file" is. The README's "File names and
// errors" describes the whole mapping.
#include <filesystem>
#include <string>
#include <string_view>

namespace tolrep {

// A letter and ":" at the start of the name.
bool HasDriveDesignator(std::string_view name);
// A drive designator for a drive this system does not have.
bool NamesMissingDrive(std::string_view name);
// A double quote, one of + , : ; < = > [ ] | or a control character (below 20h); the colon of
// a drive designator does not count.
bool HasBadNameCharacter(std::string_view name);
// A wildcard character, * or ?.
bool HasWildcard(std::string_view name);

// The name as this system will open it, for the name rules to judge. On Windows each component
// loses its trailing dots and blanks, a "." component goes and a ".." takes the folder before
// it away (a name of nothing else stays "."), as the system does before it opens a name, so
// that PROG.EXE. and PROG.EXE\X\.. are PROG.EXE; elsewhere a trailing dot is part of a name,
// the system resolves ".." through the folders that are there, and the name stays as it is.
std::string NameAsOpened(std::string_view name);
// The path of this system that a DOS name spells: a backslash separates directories.
std::filesystem::path PathOfName(std::string_view name);
// The name that path spells, as the run holds names (the inverse of PathOfName but for the
// separators).
std::string NameOfPath(const std::filesystem::path& path);
// A name as the console shows it, in code page 437: where names are the system's bytes, those
// bytes; on Windows each character as its code page 437 character, "?" for one it lacks.
std::string ShownName(std::string_view name);

// The path under which path is found in any letter case. Each component, directories too, is
// taken as spelled when that exists, else upper-cased when that exists, else as the entry of
// its directory that equals it ignoring the case of a to z (the first in byte order when there
// are several). From the first component that none of these finds on, the rest stays as
// spelled, so a missing file keeps the spelling it would be created under.
std::filesystem::path FindNameInAnyCase(const std::filesystem::path& path);

enum class FileLookup {
  Missing,        // nothing there, a missing directory, or not an ordinary visible file
  OrdinaryFile,   // a regular file (symbolic links followed) with a visible name
  AccessRefused,  // a directory of the path may not be searched: opening it will tell
  NameTooLong,    // the path or one of its components is longer than the system allows
};
// What path denotes, for the log's existence test.
FileLookup LookUpFile(const std::filesystem::path& path);
// True when the wildcard pattern (* and ?, letters in any case) matches at least one ordinary
// visible file. The walk stops at the first such file and holds one directory open per
// component; it does not enter symbolic links that a wildcard component matches. An end signal
// that arrives meanwhile ends it with SignalEnd.
bool PatternMatchesFile(const std::filesystem::path& pattern);

}  // namespace tolrep
