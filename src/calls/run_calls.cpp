#include "calls/run_calls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "analysis/byte_store.h"
#include "analysis/log_reader.h"
#include "calls/calls_options.h"
#include "calls/calls_out_of_memory.h"
#include "calls/list_calls.h"
#include "calls/calls_output.h"
#include "platform/files.h"
#include "platform/signals.h"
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

// True when the output's name is the log's file: renaming the output over it would lose the log.
bool OutputReplacesLog(const CallsOptions& options) {
  if (options.OutputName.empty() || options.LogName == "-") return false;
  std::error_code failure;
  return std::filesystem::equivalent(options.LogName, options.OutputName, failure) && !failure;
}

int ListCallsOfLog(const CallsOptions& options) {
  if (OutputReplacesLog(options)) {
    SayError(options.OutputName + ": is the log itself; it is not replaced");
    return CallsFileFailed;
  }
  const std::string logName = options.LogName == "-" ? "standard input" : options.LogName;
  LogChannel log;
  CallsOutput output;
  EndCallsWhenMemoryRunsOut({.LogName = &logName, .Temporary = &output.Temporary});
  std::string message;
  try {
    // The shared open refuses a log that is no regular file (a device, a FIFO) by a failure.
    if (!OpenCallsLog(log, options.LogName, message)) {
      SayError(message);
      return CallsFileFailed;
    }
    if (!OpenCallsOutput(output, options.OutputName, message)) {
      CloseLog(log);
      SayError(message);
      return CallsFileFailed;
    }
    // The temporary file is removed however the run is asked to end; standard output and a
    // device written in place keep SIGPIPE's own ending.
    if (!output.Temporary.empty()) WatchBrokenPipes();
    ListCalls(options, log, output);
  } catch (const RunFailure& failure) {
    // A read the system refused: the message is the reader's.
    AbandonCallsOutput(output);
    CloseLog(log);
    SayError(logName + ": " + failure.Message);
    return CallsFileFailed;
  } catch (const StoreFailure& failure) {
    // A temporary file for what the listing holds could not be made, written or read.
    AbandonCallsOutput(output);
    CloseLog(log);
    SayError(failure.What + ": " + std::strerror(failure.Error));
    return CallsFileFailed;
  } catch (const std::bad_alloc&) {
    // A size beyond reach (memory running out ends the run at once, see EndCallsWhenMemoryRunsOut).
    AbandonCallsOutput(output);
    CloseLog(log);
    SayError(logName + ": " + std::strerror(ENOMEM));
    return CallsFileFailed;
  } catch (const SignalEnd& end) {
    // Asked to end: nothing half-written stays under the output's name.
    AbandonCallsOutput(output);
    CloseLog(log);
    FinishBySignal(end.Signal);
  }
  CloseLog(log);
  if (const int signal = EndSignalArrived()) {
    AbandonCallsOutput(output);
    FinishBySignal(signal);
  }
  if (!FinishCallsOutput(output, message)) {
    // Cut short by an end signal while the last pieces were written.
    if (const int signal = EndSignalArrived()) FinishBySignal(signal);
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
  // An end signal (SIGTERM, Ctrl-C and the others) is noticed before each block of the log is
  // read; the run then removes its temporary file and ends by that signal.
  WatchEndSignals();
  WatchBreakKeys();
  return ListCallsOfLog(options);
}

}  // namespace tolrep
