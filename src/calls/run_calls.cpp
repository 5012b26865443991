#include "calls/run_calls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "analysis/call_walk.h"
#include "analysis/log_reader.h"
#include "calls/call_fields.h"
#include "calls/call_groups.h"
#include "calls/call_rows.h"
#include "calls/call_slice.h"
#include "calls/calls_options.h"
#include "calls/calls_output.h"
#include "output/console.h"
#include "platform/files.h"
#include "platform/standard_streams.h"
#include "text/run_end.h"

#ifndef TOLREP_VERSION
#define TOLREP_VERSION "unknown"
#endif

namespace tolrep {

namespace {

constexpr char ProgramName[] = "tolrep-calls";

void SayError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
}

// Opens the log, or standard input for "-"; false with the system's reason in message.
bool OpenCallsLog(LogChannel& log, const std::string& name, std::string& message) {
  if (name == "-") {
    UseStandardInputAsBytes();
    log.Block = std::make_unique_for_overwrite<char[]>(log.BlockSize);
    log.Fd = 0;
    return true;
  }
  const std::filesystem::path path(name);
  std::error_code failure;
  if (std::filesystem::is_directory(path, failure)) {
    message = name + ": " + std::strerror(EISDIR);
    return false;
  }
  // The platform's open reports its refusals in the report's words; the system's own reason is
  // asked for first.
  std::FILE* probe = std::fopen(path.string().c_str(), "rb");
  if (probe == nullptr) {
    message = name + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(probe);
  OpenLog(log, path);
  return true;
}

bool InRange(const CallsOptions& options, const std::string& isoDate) {
  if (isoDate.empty()) return false;
  return (options.From.empty() || options.From <= isoDate) &&
         (options.To.empty() || isoDate <= options.To);
}

// Reads the whole log and writes what the options ask for into output.
void ListCalls(const CallsOptions& options, LogChannel& log, CallsOutput& output) {
  // The reader counts the lines on a console that writes nowhere: the count gives line numbers.
  Console console{};
  console.Broken = true;
  console.Fd = -1;
  std::int64_t lineCount = 0;
  log.KeepsBytes = options.Slice;
  CallWalk walk{.Reader{.Log = log,
                        .Progress = console,
                        .LineCount = lineCount,
                        .ElapsedInSearchOnly = true,
                        .ListsAnyNumber = true},
                .ListsEveryNumber = true};
  CallGroups groups;
  // One group for all: its sums are at hand without a key.
  GroupSums* const all = options.By == CallGroup::All ? &groups["all"] : nullptr;
  SliceWriter slice;
  const bool rows = options.By == CallGroup::None && !options.Slice;
  if (rows) AppendCallsHeader(output.Pending);
  const bool ranged = !options.From.empty() || !options.To.empty();
  const bool needsDate = ranged || rows || options.By == CallGroup::Month;
  WalkCall call;
  std::string isoDate;
  char date[10];
  while (ReadCall(walk, call)) {
    if (needsDate) isoDate.assign(date, IsoDateInto(call.NumberLine, date));
    if (!ranged || InRange(options, isoDate)) {
      if (options.Slice) {
        AppendSliceOfCall(output.Pending, slice, log, call);
      } else if (all != nullptr) {
        AddCallSums(*all, call);
      } else if (!rows) {
        AddToGroup(groups, options.By, call, isoDate);
      } else {
        AppendCallRow(output.Pending, call, isoDate);
      }
    }
    if (options.Slice) KeepLogBytesFrom(log, FirstByteStillNeeded(walk));
    WriteCallsOutputIfDue(output);
    if (output.Error != 0) return;
  }
  if (options.By != CallGroup::None) AppendGroupRows(output.Pending, groups);
}

int ListCallsOfLog(const CallsOptions& options) {
  LogChannel log;
  std::string message;
  if (!OpenCallsLog(log, options.LogName, message)) {
    SayError(message);
    return CallsFileFailed;
  }
  CallsOutput output;
  if (!OpenCallsOutput(output, options.OutputName, message)) {
    CloseLog(log);
    SayError(message);
    return CallsFileFailed;
  }
  const std::string logName = options.LogName == "-" ? "standard input" : options.LogName;
  try {
    ListCalls(options, log, output);
  } catch (const RunFailure& failure) {
    // A read the system refused: the message is the reader's.
    AbandonCallsOutput(output);
    CloseLog(log);
    SayError(logName + ": " + failure.Message);
    return CallsFileFailed;
  } catch (const std::bad_alloc&) {
    AbandonCallsOutput(output);
    CloseLog(log);
    SayError(logName + ": " + std::strerror(ENOMEM));
    return CallsFileFailed;
  }
  CloseLog(log);
  if (!FinishCallsOutput(output, message)) {
    SayError(message);
    return CallsFileFailed;
  }
  return CallsSucceeded;
}

}  // namespace

std::string CallsUsageText() {
  return "Usage: tolrep-calls [--by month|system|number|all] [--from YYYY-MM-DD]\n"
         "                    [--to YYYY-MM-DD] [--slice] [-o FILE] LOG\n"
         "       tolrep-calls --help | --version\n"
         "Lists every call of a usage log (LOG, or - for standard input) as CSV: one row per\n"
         "number line, or with --by one row per month, system, number or all together.\n"
         "  --by GROUP     sums per group instead of rows\n"
         "  --from DATE    only calls on or after DATE\n"
         "  --to DATE      only calls on or before DATE\n"
         "  --slice        the log lines of those calls, for tolrep, instead of CSV\n"
         "  -o FILE        write to FILE instead of standard output\n"
         "  --help         show this text\n"
         "  --version      show the version\n";
}

int RunCalls(const std::vector<std::string>& arguments) {
  CallsOptions options;
  std::string message;
  if (!ReadCallsOptions(arguments, options, message)) {
    SayError(message);
    std::fprintf(stderr, "Try 'tolrep-calls --help' for more information.\n");
    return CallsBadCommand;
  }
  if (options.Help) {
    std::fputs(CallsUsageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? CallsSucceeded : CallsFileFailed;
  }
  if (options.Version) {
    std::printf("%s %s\n", ProgramName, TOLREP_VERSION);
    return std::fflush(stdout) == 0 ? CallsSucceeded : CallsFileFailed;
  }
  UseStandardOutputAsBytes();
  return ListCallsOfLog(options);
}

}  // namespace tolrep
