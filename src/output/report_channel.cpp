#include "output/report_channel.h"

#include <algorithm>

#include "output/integer_item.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "text/run_end.h"

namespace tolrep {

namespace {
// Report bytes are gathered in a large buffer and written in one call when it fills.
constexpr std::size_t ReportBufferSize = 64 * 1024;

// Writes what is buffered; a refused write fails the run with the platform's message.
void FlushReport(ReportChannel& report) {
  if (report.Fd < 0 || report.Buffer.empty()) return;
  try {
    WriteFileBytes(report.Fd, report.Buffer.data(), report.Buffer.size());
  } catch (...) {
    // Bytes the file refused are not offered again when the failure path closes it.
    report.Buffer.clear();
    throw;
  }
  report.Buffer.clear();
}

void Emit(ReportChannel& report, std::string_view bytes) {
  if (report.Buffer.size() + bytes.size() > ReportBufferSize) FlushReport(report);
  report.Buffer.append(bytes);
}

// Bytes below 20h do not advance the column; a CR starts it again.
void Advance(ReportChannel& report, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r') {
      report.Column = 1;
    } else if (byte >= 0x20) {
      ++report.Column;
    }
  }
}
}  // namespace

void CreateReport(ReportChannel& report, const std::filesystem::path& path, int logFd) {
  const std::string name = NameOfPath(path);
  // A drive that is not there is a path DOS cannot reach.
  if (NamesMissingDrive(name)) FailRun("Path not found");
  if (HasBadNameCharacter(name) || HasWildcard(name)) FailRun("Bad file name");
  OpenReport(report, CreateFileForWriting(FindNameInAnyCase(path), logFd));
}

void OpenReport(ReportChannel& report, int fd) {
  report.Fd = fd;
  report.Buffer.clear();
  report.Buffer.reserve(ReportBufferSize);
  report.Column = 1;
}

void PrintText(ReportChannel& report, std::string_view text) {
  Emit(report, text);
  Advance(report, text);
}

void PrintInteger(ReportChannel& report, std::int64_t value) {
  IntegerItem item;
  SetIntegerItem(item, value);
  PrintText(report, IntegerItemText(item));
}

void PrintColumnStop(ReportChannel& report, std::int64_t stop) {
  const std::int64_t target = stop < 1 ? 1 : stop;  // the report has no width to reduce by
  if (report.Column > target) {
    PrintLineEnd(report);
  }
  static constexpr char Blanks[] =
      "                                                                ";
  while (report.Column < target) {
    const auto run = std::min<std::int64_t>(target - report.Column, sizeof Blanks - 1);
    PrintText(report, std::string_view(Blanks, static_cast<std::size_t>(run)));
  }
}

void PrintLineEnd(ReportChannel& report) {
  PrintText(report, "\r\n");
}

void CloseReport(ReportChannel& report) {
  if (report.Fd < 0) return;
  try {
    FlushReport(report);
  } catch (...) {
    CloseFile(report.Fd);
    throw;
  }
  CloseWrittenFile(report.Fd);
}

}  // namespace tolrep
