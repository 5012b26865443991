#include "run/run_program.h"

#include <memory>
#include <new>

#include "analysis/log_reader.h"
#include "analysis/scan_log.h"
#include "output/console.h"
#include "output/report_channel.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/terminal_facts.h"
#include "run/banner.h"
#include "run/failure_report.h"
#include "run/open_files.h"
#include "run/out_of_memory.h"
#include "run/run_timing.h"
#include "run/scan_path_choice.h"
#include "text/run_end.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

constexpr int FailureStatus = 255;

// The objects of one run.
struct RunObjects {
  TerminalFacts Facts;
  Console TheConsole;
  RunValues Run;
  LogChannel Log;
  ReportChannel Report;
};

void ShowClosingLine(Console& console, const RunValues& run) {
  PrintText(console, run.OutputName.Shown);
  PrintText(console, " Compiled In ");
  PrintText(console, run.RunSeconds);
  PrintText(console, " Seconds!");
  PrintLineEnd(console);
}

// The normal sequence, up to the closing line.
void RunSequence(std::string_view commandTail, RunValues& run, Console& console, LogChannel& log,
                 ReportChannel& report) {
  ClearConsole(console);
  ShowBanner(console);
  FormCommandTail(commandTail, run);
  if (run.CommandTail.empty()) ShowUsage(console);
  OpenFiles(run, console, log, report);
  // On a terminal the reading notice is seen before the first read, however long that takes.
  if (console.Mode.Smart) DrawConsole(console);
  ScanLog(console, log, report, run.Counter);
  TakeEndTime(run);
  ComputeRunSeconds(run);
  // The report reaches the disk before the closing line claims success.
  CloseReport(report);
  ShowClosingLine(console, run);
}

// Closes both files on a way out that already failed or was cut short; a further refusal
// cannot be reported any more and is not allowed to mask the first.
void CloseAfterEnd(LogChannel& log, ReportChannel& report) {
  try {
    CloseReport(report);
  } catch (const RunFailure&) {
  }
  CloseLog(log);
}

// The failure report, the files closed so the report keeps what was written, and the key wait
// when a person is at the terminal.
void EndThroughFailure(const RunFailure& failure, const TerminalFacts& facts, Console& console,
                       LogChannel& log, ReportChannel& report) {
  ShowFailure(console, failure);
  CloseAfterEnd(log, report);
  if (KeyWaitWanted(facts)) AwaitKeyAfterFailure(console);
}

}  // namespace

void FormCommandTail(std::string_view typed, RunValues& run) {
  const auto first = typed.find_first_not_of(' ');
  run.CommandTail = first == std::string_view::npos ? std::string() : typed.substr(first);
}

int RunProgram(std::string_view commandTail) {
  OpenStandardDescriptors();
  ChooseScanPathFromEnvironment();
  IgnoreBreakKeys();
  // Off the stack, which a limit may keep small (the console holds the screen twice); the
  // program's first new-handler ends the run in order should even this fail.
  const auto objects = std::make_unique<RunObjects>();
  TerminalFacts& facts = objects->Facts;
  Console& console = objects->TheConsole;
  RunValues& run = objects->Run;
  LogChannel& log = objects->Log;
  ReportChannel& report = objects->Report;
  EndRunWhenMemoryRunsOut(console, report, facts);

  int status = 0;
  int endSignal = 0;
  try {
    WatchEndSignals();
    facts = ReadTerminalFacts();
    StartConsole(console, DecideConsoleMode(facts));
    RunSequence(commandTail, run, console, log, report);
  } catch (const EarlyEnd&) {
  } catch (const SignalEnd& end) {
    endSignal = end.Signal;
  } catch (const RunFailure& failure) {
    status = FailureStatus;
    EndThroughFailure(failure, facts, console, log, report);
  } catch (const std::bad_alloc&) {  // an array size beyond reach; memory running out ends above
    status = FailureStatus;
    EndThroughFailure(RunFailure{"Out of memory", 0, 0}, facts, console, log, report);
  }
  CloseAfterEnd(log, report);
  RestoreConsole(console);
  if (endSignal == 0) endSignal = EndSignalArrived();
  if (endSignal != 0) FinishBySignal(endSignal);
  return status;
}

}  // namespace tolrep
