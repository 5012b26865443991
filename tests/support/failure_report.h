#pragma once
// Finding the failure report the program shows when a run ends through a failure:
// "<message> in module TOLREP   at address SSSS:OOOO", the address in upper-case hex.
#include <optional>
#include <string>

namespace tolrep::testing {

// The message of the failure report that ends output on a line of its own (CR LF before and
// after it); nothing when output does not end with one.
std::optional<std::string> FailureReportAtEnd(const std::string& output);

// The message of a screen row that holds a failure report and nothing after it; nothing when
// the row is no failure report.
std::optional<std::string> FailureReportInRow(const std::string& row);

}  // namespace tolrep::testing
