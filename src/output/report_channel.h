#pragma once
// The report channel: print items into the report file through a buffer. The column counts
// bytes of 20h and above since the last CR; width is unlimited; lines end in CR LF.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolrep {

struct ReportChannel {
  int Fd = -1;
  std::string Buffer;
  std::int64_t Column = 1;
};

// Creates the report under path, or empties it when it exists, and makes it the report
// channel, with the log open on logFd at hand. Fails the run before anything is created or
// emptied: "Path not found" for a drive this system lacks, "Bad file name" for a refused
// character or a wildcard, "File already open" when it is the log, and the other refusals
// of the system (platform/files.h).
void CreateReport(ReportChannel& report, const std::filesystem::path& path, int logFd);
// Makes an open, empty file descriptor the report channel.
void OpenReport(ReportChannel& report, int fd);
// Print items, written into the buffer: text as given; integer item (sign place, digits,
// trailing blank); column stop (blanks up to the stop, a new line first when it is passed);
// line end (CR LF).
void PrintText(ReportChannel& report, std::string_view text);
void PrintInteger(ReportChannel& report, std::int64_t value);
void PrintColumnStop(ReportChannel& report, std::int64_t stop);
void PrintLineEnd(ReportChannel& report);
// Flushes and closes; does nothing when the channel is not open.
void CloseReport(ReportChannel& report);

}  // namespace tolrep
