#include "run/open_files.h"

#include <string>
#include <string_view>

#include "ending/run_end.h"
#include "platform/clock.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/banner.h"
#include "text/clock_text.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// The part of typed at the place where part stands in whole; the typed tail holds the same
// characters as the upper-cased one apart from case, so positions carry over.
std::string TypedPart(std::string_view whole, std::string_view part, std::string_view typed) {
  return std::string(
      typed.substr(static_cast<std::size_t>(part.data() - whole.data()), part.size()));
}

// "TXT" in the case of the characters it replaces from position p on, so report.exe
// becomes report.txt and REPORT.EXE becomes REPORT.TXT.
std::string TxtInCaseOf(std::string_view name, std::size_t p) {
  std::string txt = "TXT";
  for (std::size_t i = 0; i < txt.size() && p - 1 + i < name.size(); ++i) {
    const char typed = name[p - 1 + i];
    if (typed >= 'a' && typed <= 'z') txt[i] = static_cast<char>(txt[i] - 'A' + 'a');
  }
  return txt;
}

// The output-name rule on the shown name, repeated on the typed name at the same place.
void ApplyOutputNameRule(std::string& shown, std::string& typed) {
  const std::string_view last = RightPart(shown, 3);
  if (last != "EXE" && last != "COM") return;
  const std::size_t p = FindText(shown, ".") + 1;
  const std::string typedTxt = TxtInCaseOf(typed, p);
  Overwrite(shown, p, 3, "TXT");
  Overwrite(typed, p, 3, typedTxt);
}

// Creates the report after the checks that must come before anything is created or emptied.
int CreateReportFile(const std::string& typedName, const LogChannel& log) {
  if (HasDriveDesignator(typedName)) FailRun("Path not found");
  if (HasBadNameCharacter(typedName) || HasWildcard(typedName)) FailRun("Bad file name");
  const std::string path = PosixPath(typedName);
  if (NamesOpenFile(path, log.Fd)) FailRun("File already open");
  return CreateFileForWriting(path);
}

}  // namespace

void OpenFiles(RunValues& run, Console& console, LogChannel& log, ReportChannel& report) {
  run.StartTime = TimeText(ReadClock());

  const std::string_view tail = run.CommandTail;
  // A tail handed in without its typed form of the same length stands for both.
  const std::string_view typedTail = run.TypedTail.size() == tail.size() ? run.TypedTail : tail;
  const std::string_view words = TrimLeft(TrimRight(tail));
  const std::size_t blank = FindText(words, " ");
  if (blank == 0) {
    PrintText(console, "Files Not Specified Or Not Found!");
    PrintLineEnd(console);
    PrintLineEnd(console);
    ShowUsage(console);
  }

  const std::string_view inputName = LeftPart(words, blank - 1);
  const std::string_view outputName = TrimLeft(RightPart(words, words.size() - blank));
  const std::string typedInput = TypedPart(tail, inputName, typedTail);
  run.OutputName = std::string(outputName);
  run.OutputPath = TypedPart(tail, outputName, typedTail);
  ApplyOutputNameRule(run.OutputName, run.OutputPath);

  std::string logPath;
  if (!LogExists(typedInput, logPath)) {
    PrintText(console, std::string(inputName) + " Not Found!");
    PrintLineEnd(console);
    throw EarlyEnd{};
  }
  OpenLog(log, logPath);
  OpenReport(report, CreateReportFile(run.OutputPath, log));

  PrintText(console, "Reading ");
  PrintText(console, inputName);
  PrintLineEnd(console);
  PrintLineEnd(console);
  PrintText(console, "Analyzing Line Number: ");
  PrintLineEnd(console);
}

}  // namespace tolrep
