// The command tail and the name rules fed arbitrary arguments, without touching the file
// system.
//
// The input, cut at its NUL bytes, is the argument list. The tail is formed as the run forms
// it, split into the log's and the report's names as the file opening does, the output-name
// rule applied, and both names put through the DOS name checks and the mapping to paths.
// Each step is checked against what the rules say it must give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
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

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The checks on one name, as the rules list them.
void CheckName(std::string_view name) {
  const bool drive = name.size() >= 2 &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
                     name[1] == ':';
  if (HasDriveDesignator(name) != drive) Fault("drive designator misjudged", name);
  const std::string_view rest = drive ? name.substr(2) : name;
  const bool bad = std::any_of(rest.begin(), rest.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 ||
           std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
  });
  if (HasBadNameCharacter(name) != bad) Fault("bad name character misjudged", name);
  const bool wildcard = name.find_first_of("*?") != std::string_view::npos;
  if (HasWildcard(name) != wildcard) Fault("wildcard misjudged", name);

  const std::string path = PathOfName(name).string();
  if (path.size() != name.size()) Fault("the POSIX path changed length", name);
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (path[i] != (name[i] == '\\' ? '/' : name[i])) Fault("the POSIX path differs", name);
  }
  const std::string upper = UpperCased(name);
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (upper.size() != name.size() || upper[i] != Upper(name[i])) Fault("upper case", name);
  }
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
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  RunValues run;
  FormCommandTail(static_cast<int>(words.size()), argv.data(), run);

  // The tail: the arguments joined by single blanks, leading blanks removed, a..z upper-cased.
  std::string joined;
  for (std::size_t i = 1; i < words.size(); ++i) joined += (i > 1 ? " " : "") + words[i];
  const std::string typed(TrimLeft(joined));
  if (run.CommandTail != typed) Fault("typed tail", joined);
  const std::string shown = UpperCased(run.CommandTail);
  if (shown.size() != typed.size()) Fault("tail length", joined);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (shown[i] != Upper(typed[i])) Fault("tail not upper-cased", joined);
  }
  if (!shown.empty() && shown.front() == ' ') Fault("leading blank", joined);

  // The split into the two names.
  const std::string_view whole = TrimLeft(TrimRight(shown));
  const std::size_t blank = FindText(whole, " ");
  if (blank == 0) {
    if (whole.find(' ') != std::string_view::npos) Fault("a blank not found", whole);
    CheckName(whole);
    return 0;
  }
  if (whole[blank - 1] != ' ' || whole.find(' ') != blank - 1) Fault("not the first blank", whole);
  const std::string_view input = LeftPart(whole, blank - 1);
  std::string output(TrimLeft(RightPart(whole, whole.size() - blank)));
  if (input.empty() || input.find(' ') != std::string_view::npos) Fault("input name", whole);
  if (output.empty() || output.front() == ' ' || output.back() == ' ') Fault("output name", whole);

  // The output-name rule never changes the length; it puts TXT after the first "." (or at the
  // start), as far as the name reaches.
  const std::string_view last = RightPart(output, 3);
  if (last == "EXE" || last == "COM") {
    const std::string before = output;
    const std::size_t p = FindText(output, ".") + 1;
    Overwrite(output, p, 3, "TXT");
    if (output.size() != before.size()) Fault("the output-name rule changed the length", before);
    for (std::size_t i = 0; i < output.size(); ++i) {
      const bool replaced = i >= p - 1 && i < p - 1 + 3;
      const char wanted = replaced ? "TXT"[i - (p - 1)] : before[i];
      if (output[i] != wanted) Fault("the output-name rule", before);
    }
  }
  CheckName(input);
  CheckName(output);
  return 0;
}
