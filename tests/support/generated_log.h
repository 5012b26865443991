#pragma once
// Usage logs made for the fault and stress runs: every call takes exactly CallBytes bytes, so
// the log's read blocks end exactly at the end of a call and a fault in the k-th read leaves a
// known number of whole calls behind it; and the pieces of a report such runs compare.
#include <cstddef>
#include <cstdio>
#include <string>

namespace tolrep::testing {

inline constexpr std::size_t CallBytes = 256;

// Call number i (from 0): connection, long-distance number, a transfer line padded to size,
// and an elapsed time of 1 to 9 minutes and 0 to 58 seconds.
inline std::string GeneratedCall(std::size_t i) {
  char connect[64];
  char elapsed[64];
  std::snprintf(connect, sizeof connect, "93-07-02  19:13:02  Connected with : BBS %05zu\r\n",
                i % 100000);
  std::snprintf(elapsed, sizeof elapsed, "93-07-02  19:31:01  Elapsed time   : 00:0%zu:%02zu\r\n",
                1 + i % 9, (i * 7) % 59);
  const std::string dial = "93-07-02  19:13:02  ++ At phone #  : 1-800-555-1212\r\n";
  std::string call = std::string(connect) + dial;
  std::string transfer = "93-07-02  19:22:01  Upload         : Zmodem  REPLY.QWK";
  const std::size_t used = call.size() + std::string(elapsed).size() + 2;
  transfer.resize(CallBytes - used, ' ');
  call += transfer + "\r\n" + elapsed;
  return call;
}

// calls whole calls, in order.
inline std::string GeneratedLog(std::size_t calls) {
  std::string log;
  log.reserve(calls * CallBytes);
  for (std::size_t i = 0; i < calls; ++i) log += GeneratedCall(i);
  return log;
}

// The report's head: three title lines, an empty line, the column header, an empty line.
inline constexpr std::size_t ReportHeadLines = 6;

// The bytes of report up to and including its line number lines (CR LF ended), or all of it.
inline std::string FirstReportLines(const std::string& report, std::size_t lines) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t found = report.find("\r\n", end);
    if (found == std::string::npos) return report;
    end = found + 2;
  }
  return report.substr(0, end);
}

// The report without its third line (the date), for comparing runs that may straddle
// midnight or cannot have the clock fixed.
inline std::string WithoutDateLine(const std::string& report) {
  return FirstReportLines(report, 2) + report.substr(FirstReportLines(report, 3).size());
}

}  // namespace tolrep::testing
