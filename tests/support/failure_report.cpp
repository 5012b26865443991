/*
 * Recognises a failure report by its fixed location text and returns the message before it, from
 * raw output or from a screen row.
 */
#include "support/failure_report.h"

#include <regex>

namespace tolrep::testing {

namespace {
const std::string Location = " in module TOLREP   at address [0-9A-F]{4}:[0-9A-F]{4}";
}  // namespace

std::optional<std::string> FailureReportAtEnd(const std::string& output) {
  static const std::regex report("\r\n([^\r\n]*)" + Location + "\r\n$");
  std::smatch found;
  if (!std::regex_search(output, found, report)) return std::nullopt;
  return found[1].str();
}

std::optional<std::string> FailureReportInRow(const std::string& row) {
  static const std::regex report("(.*)" + Location);
  std::smatch found;
  // The whole row must match, so even trailing blanks after the address give nothing.
  if (!std::regex_match(row, found, report)) return std::nullopt;
  return found[1].str();
}

}  // namespace tolrep::testing
