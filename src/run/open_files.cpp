#include "run/open_files.h"

#include <string>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/banner.h"
#include "run/run_timing.h"
#include "text/run_end.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// True when output writes to the regular file that is the log (the one open on log, or the one
// logPath names while none is) or the report (by its name: it is not open yet).
bool WritesToRunFile(int output, const LogChannel& log, const std::filesystem::path& logPath,
                     const std::filesystem::path& reportPath) {
  const bool toLog =
      log.Fd >= 0 ? WritesToFileOf(output, log.Fd) : WritesToFileAt(output, logPath);
  return toLog || WritesToFileAt(output, FindNameInAnyCase(reportPath));
}

// Where standard output is the log or the report, console text would change that file (the log
// would grow with every console byte): it goes to standard error instead, or nowhere when that
// is the log or the report too.
void KeepConsoleOffRunFiles(Console& console, const LogChannel& log,
                            const std::filesystem::path& logPath,
                            const std::filesystem::path& reportPath) {
  if (!WritesToRunFile(StandardOutputFd, log, logPath, reportPath)) return;
  console.Fd = StandardErrorFd;
  if (WritesToRunFile(StandardErrorFd, log, logPath, reportPath)) console.Broken = true;
}

// Opens the log; one that is where standard output goes is refused. When the open itself
// fails, the log is looked for by name, so that the failure report does not land in it.
void OpenLogAlone(Console& console, LogChannel& log, const std::filesystem::path& logPath,
                  const std::filesystem::path& reportPath) {
  try {
    OpenLog(log, logPath);
  } catch (const RunFailure&) {
    KeepConsoleOffRunFiles(console, log, logPath, reportPath);
    throw;
  }
  const bool outputIsLog = WritesToFileOf(StandardOutputFd, log.Fd);
  // Standard output the report is refused when the report is opened, by the open file too.
  KeepConsoleOffRunFiles(console, log, logPath, reportPath);
  if (outputIsLog) FailRun("File already open");
}

}  // namespace

bool SplitCommandTail(std::string_view tail, CommandNames& names) {
  const std::string_view words = TrimLeft(TrimRight(tail));
  std::size_t logEnd = FindText(words, " ");  // one past the log's name; 0: no blank
  std::string_view log = LeftPart(words, logEnd == 0 ? words.size() : logEnd - 1);
  if (words.starts_with('"')) {
    const std::size_t close = words.find('"', 1);
    if (close != std::string_view::npos && (close + 1 == words.size() || words[close + 1] == ' ')) {
      log = words.substr(1, close - 1);
      logEnd = close + 2;
    }
  }
  std::string_view report;
  if (logEnd != 0 && logEnd <= words.size()) report = TrimLeft(words.substr(logEnd - 1));
  if (report.size() >= 2 && report.front() == '"' && report.back() == '"' &&
      report.find('"', 1) == report.size() - 1)
    report = report.substr(1, report.size() - 2);
  names.Log = log;
  names.Report = report;
  return !log.empty() && !report.empty();
}

void ApplyOutputNameRule(std::string& name) {
  const std::string last = UpperCased(RightPart(name, 3));
  if (last != "EXE" && last != "COM") return;
  const std::size_t p = FindText(name, ".") + 1;
  std::string txt = "TXT";
  for (std::size_t i = 0; i < txt.size() && p - 1 + i < name.size(); ++i) {
    if (IsLowerCaseLetter(name[p - 1 + i])) txt[i] = static_cast<char>(txt[i] - 'A' + 'a');
  }
  Overwrite(name, p, 3, txt);
}

void OpenFiles(RunValues& run, Console& console, LogChannel& log, ReportChannel& report) {
  TakeStartTime(run);

  CommandNames names;
  if (!SplitCommandTail(run.CommandTail, names)) {
    PrintText(console, "Files Not Specified Or Not Found!");
    PrintLineEnd(console);
    PrintLineEnd(console);
    ShowUsage(console);
  }

  std::string outputName = NameAsOpened(names.Report);
  ApplyOutputNameRule(outputName);
  run.OutputName = {ShownName(UpperCased(outputName)), PathOfName(outputName)};

  const std::string inputShown = ShownName(UpperCased(names.Log));
  std::filesystem::path logPath;
  if (!LogExists(NameAsOpened(names.Log), logPath)) {
    PrintText(console, inputShown + " Not Found!");
    PrintLineEnd(console);
    throw EarlyEnd{};
  }
  OpenLogAlone(console, log, logPath, run.OutputName.Path);
  CreateReport(report, run.OutputName.Path, log.Fd);

  PrintText(console, "Reading ");
  PrintText(console, inputShown);
  PrintLineEnd(console);
  PrintLineEnd(console);
  PrintText(console, "Analyzing Line Number: ");
  PrintLineEnd(console);
}

}  // namespace tolrep
