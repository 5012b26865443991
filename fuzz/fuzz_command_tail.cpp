// The command tail and the name rules fed arbitrary arguments, without touching the file
// system.
//
// The input, cut at its NUL bytes, is the argument list. The tail is formed as the run forms
// it, split into its two names, and each argument and each name goes through the name rules. Each rule is held to properties that do not restate it: what it keeps (the
// length, the bytes it has no business with), that applying it twice changes nothing more,
// what it leaves no trace of (a backslash, a lower-case letter), and that the name checks
// answer alike for the spellings that name the same file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/arguments.h"
#include "platform/dos_names.h"
#include "run/open_files.h"
#include "run/run_program.h"
#include "run/run_values.h"
#include "text/text_rules.h"

namespace {

using namespace tolrep;

[[noreturn]] void Fault(const char* what, std::string_view about) {
  std::fprintf(stderr, "fuzz_command_tail: %s: \"%.*s\"\n", what, static_cast<int>(about.size()),
               about.data());
  std::abort();
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether after differs from before only where keep says a byte may change.
template <typename MayChange>
bool OnlyChanged(std::string_view before, std::string_view after, MayChange mayChange) {
  if (before.size() != after.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i] && !mayChange(before[i])) return false;
  }
  return true;
}

void CheckUpperCased(std::string_view name) {
  const std::string upper = UpperCased(name);
  if (!OnlyChanged(name, upper, IsLetter)) Fault("upper-casing changed more than letters", name);
  if (upper.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
    Fault("upper-casing left a lower-case letter", name);
  if (UpperCased(upper) != upper) Fault("upper-casing twice changed more", name);
}

void CheckPathOfName(std::string_view name) {
  const std::string path = PathOfName(name).string();
  if (!OnlyChanged(name, path, [](char c) { return c == '\\'; }))
    Fault("the path changed more than the backslashes", name);
  if (path.find('\\') != std::string::npos) Fault("the path kept a backslash", name);
  if (PathOfName(path).string() != path) Fault("the path of the path differs", name);
}

// Case and the kind of separator do not make a name acceptable or refused.
void CheckNameChecks(std::string_view name) {
  const std::string upper = UpperCased(name);
  const std::string path = PathOfName(name).string();
  for (const std::string& same : {upper, path}) {
    if (HasDriveDesignator(same) != HasDriveDesignator(name)) Fault("drive by spelling", name);
    if (NamesMissingDrive(same) != NamesMissingDrive(name))
      Fault("missing drive by spelling", name);
    if (HasBadNameCharacter(same) != HasBadNameCharacter(name)) Fault("bad name by spelling", name);
    if (HasWildcard(same) != HasWildcard(name)) Fault("wildcard by spelling", name);
  }
  if (NamesMissingDrive(name) && !HasDriveDesignator(name)) Fault("a missing drive unnamed", name);
  if (HasDriveDesignator(name) && (name.size() < 2 || name[1] != ':'))
    Fault("a drive without its colon", name);
  // A refused or wildcard character stays one whatever stands around it.
  const std::string longer = "_" + std::string(name) + "_";
  if (HasBadNameCharacter(name) && !HasDriveDesignator(name) && !HasBadNameCharacter(longer))
    Fault("a bad character lost in a longer name", name);
  if (HasWildcard(name) != HasWildcard(longer)) Fault("a wildcard lost in a longer name", name);
}

void CheckOutputNameRule(std::string_view name) {
  std::string once(name);
  ApplyOutputNameRule(once);
  const std::string last = UpperCased(RightPart(name, 3));
  if (last != "EXE" && last != "COM") {
    if (once != name) Fault("the output-name rule changed another name", name);
    return;
  }
  if (once.size() != name.size()) Fault("the output-name rule changed the length", name);
  const std::size_t dot = FindText(name, ".");
  if (LeftPart(once, dot) != LeftPart(name, dot))
    Fault("the output-name rule changed the name before its first dot", name);
  if (FindText(UpperCased(once), "TXT") == 0) Fault("the output-name rule wrote no TXT", name);
  std::string twice = once;
  ApplyOutputNameRule(twice);
  if (twice != once) Fault("the output-name rule twice changed more", name);
  std::string upper = UpperCased(name);
  ApplyOutputNameRule(upper);
  if (upper != UpperCased(once)) Fault("the output-name rule depends on the case", name);
}

void CheckName(std::string_view name) {
  CheckUpperCased(name);
  CheckPathOfName(name);
  CheckNameChecks(name);
  CheckOutputNameRule(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"TOLREP"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  const std::vector<std::string> arguments(words.begin() + 1, words.end());
  RunValues run;
  FormCommandTail(JoinedArguments(arguments), run);

  // The tail starts with no blank, and forming it from itself changes nothing.
  const std::string& tail = run.CommandTail;
  if (!tail.empty() && tail.front() == ' ') Fault("the tail starts with a blank", tail);
  RunValues twice;
  FormCommandTail(tail, twice);
  if (twice.CommandTail != tail) Fault("the tail of the tail differs", tail);

  // Two names the shell handed over whole come out of the split as they went in, blanks and
  // all, as long as neither holds a double quote or starts or ends with a blank.
  CommandNames names;
  const bool split = SplitCommandTail(tail, names);
  const auto plain = [](const std::string& name) {
    return !name.empty() && name.front() != ' ' && name.back() != ' ' &&
           name.find('"') == std::string::npos;
  };
  if (arguments.size() == 2 && plain(arguments[0]) && plain(arguments[1]) &&
      (!split || names.Log != arguments[0] || names.Report != arguments[1]))
    Fault("two whole names did not come back", tail);
  if (split && (names.Log.empty() || names.Report.empty())) Fault("a split name is empty", tail);

  for (const std::string& argument : arguments) CheckName(argument);
  if (split) {
    CheckName(names.Log);
    CheckName(names.Report);
  }
  return 0;
}
