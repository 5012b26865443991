/*
 * Reads the command line from left to right into CallsOptions and stops at the first argument it
 * cannot accept, with a message. ReadCallsOptions splits an option into name and value, TakesValue
 * decides whether the name is known, and SetValue checks the value and stores it. Rules about the
 * line as a whole wait until after the loop. On failure the options may already hold values from
 * earlier arguments.
 */
#include "calls/calls_options.h"

#include <string_view>

namespace tolrep {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Expects digits only and few enough for an int; IsIsoDate checks its characters before calling.
int DigitsValue(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool ReadGroup(const std::string& value, CallGroup& by) {
  if (value == "month") {
    by = CallGroup::Month;
  } else if (value == "system") {
    by = CallGroup::System;
  } else if (value == "number") {
    by = CallGroup::Number;
  } else if (value == "all") {
    by = CallGroup::All;
  } else {
    return false;
  }
  return true;
}

// The options that take a value, long ("--by") or short ("-o").
bool TakesValue(std::string_view name) {
  return name == "--by" || name == "--from" || name == "--to" || name == "-o" ||
         name == "--output";
}

bool SetValue(std::string_view name, const std::string& value, CallsOptions& options,
              std::string& message) {
  if (name == "--by") {
    if (ReadGroup(value, options.By)) return true;
    message = "invalid value for --by: '" + value + "' (month, system, number or all)";
    return false;
  }
  if (name == "--from" || name == "--to") {
    if (!IsIsoDate(value)) {
      message = "invalid date for " + std::string(name) + ": '" + value + "' (YYYY-MM-DD)";
      return false;
    }
    (name == "--from" ? options.From : options.To) = value;
    return true;
  }
  // Only -o and --output get this far, since TakesValue lets no other name through.
  if (value.empty()) {
    message = "empty file name for " + std::string(name);
    return false;
  }
  // A repeated option overwrites the earlier value, so the last one counts.
  options.OutputName = value;
  return true;
}

}  // namespace

// Checks the shape first, then the calendar, so 2023-02-29 fails although it is well formed.
bool IsIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (!IsDigit(text[at])) return false;
  }
  const std::string_view view = text;
  const int year = DigitsValue(view.substr(0, 4));
  const int month = DigitsValue(view.substr(5, 2));
  const int day = DigitsValue(view.substr(8, 2));
  if (month < 1 || month > 12 || day < 1) return false;
  // February has 29 here and the line for common years cuts it to 28. 1900 divides by 100 but not
  // by 400, so it is common; 2000 is a leap year.
  constexpr int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && !leap) return day <= 28;
  return day <= MonthDays[month - 1];
}

bool ReadCallsOptions(const std::vector<std::string>& arguments, CallsOptions& options,
                      std::string& message) {
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // A lone dash and an empty argument count as names, as does everything after a bare double
    // dash.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      names.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help") {
      options.Help = true;
      continue;
    }
    if (argument == "--version") {
      options.Version = true;
      continue;
    }
    if (argument == "--slice") {
      options.Slice = true;
      continue;
    }
    // --name=value, --name value, -oFILE, -o FILE.
    std::string name = argument;
    std::string value;
    bool hasValue = false;
    if (argument.starts_with("--")) {
      // Only the first equals sign splits: --output=a=b names the file a=b.
      const std::size_t equals = argument.find('=');
      if (equals != std::string::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
        hasValue = true;
      }
    } else if (argument.size() > 2) {
      // In the short form the value starts right after the letter, so -o=x gives the value =x.
      name = argument.substr(0, 2);
      value = argument.substr(2);
      hasValue = true;
    }
    // Flags given a value end here too: --slice=1 has the name --slice, which takes none.
    if (!TakesValue(name)) {
      message = "unrecognised option '" + argument + "'";
      return false;
    }
    if (!hasValue) {
      if (at + 1 == arguments.size()) {
        message = "option '" + name + "' needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, so --output --slice names a file
      // --slice. Moving at forward keeps it from being read again as an option.
      value = arguments[++at];
    }
    if (!SetValue(name, value, options, message)) return false;
  }
  // Help and version need no log, so the checks below are passed over and LogName stays as it was.
  if (options.Help || options.Version) return true;
  if (options.Slice && options.By != CallGroup::None) {
    message = "--slice and --by cannot be used together";
    return false;
  }
  if (names.size() != 1) {
    message = names.empty() ? "no log named" : "more than one log named";
    return false;
  }
  options.LogName = names.front();
  return true;
}

}  // namespace tolrep
