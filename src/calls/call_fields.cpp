#include "calls/call_fields.h"

#include <charconv>

#include "analysis/markers.h"
#include "output/cp437.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int TwoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// True when text holds two digits at each of the three places and sep between them.
bool IsThreePairs(std::string_view text, char sep) {
  if (text.size() < 8 || text[2] != sep || text[5] != sep) return false;
  for (const std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u}) {
    if (!IsDigit(text[at])) return false;
  }
  return true;
}

bool NeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
         first == '\r';
}

}  // namespace

std::string IsoDateOf(std::string_view numberLine) {
  if (!IsThreePairs(numberLine, '-')) return {};
  const int yy = TwoDigits(numberLine, 0);
  const int month = TwoDigits(numberLine, 3);
  const int day = TwoDigits(numberLine, 6);
  const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
  constexpr int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > MonthDays[month - 1]) return {};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (month == 2 && day == 29 && !leap) return {};
  std::string iso(year >= 2000 ? "20" : "19");
  iso.append(numberLine.substr(0, 2)).push_back('-');
  iso.append(numberLine.substr(3, 2)).push_back('-');
  iso.append(numberLine.substr(6, 2));
  return iso;
}

std::string_view IsoTimeOf(std::string_view numberLine) {
  if (numberLine.size() < 18) return {};
  const std::string_view time = numberLine.substr(10, 8);
  if (!IsThreePairs(time, ':')) return {};
  if (TwoDigits(time, 0) > 23 || TwoDigits(time, 3) > 59 || TwoDigits(time, 6) > 59) return {};
  return time;
}

std::string_view DialledNumberOf(std::string_view numberLine, CallStatus status) {
  const bool longDistance =
      status != CallStatus::NotLongDistance && LineHas(numberLine, NumberMarker);
  const std::size_t at = FindText(numberLine, longDistance ? NumberMarker : AnyNumberMarker);
  if (at == 0) return {};
  return TrimRight(numberLine.substr(at - 1 + AnyNumberMarker.size()));
}

std::int64_t ChargedMinutesOf(const CallLength& length) {
  std::int64_t charged = length.Minutes;
  if (length.Seconds > 0) charged += 1;
  if (length.Hours > 0) charged += 60 * static_cast<std::int64_t>(length.Hours);
  return charged;
}

std::int64_t SecondsOf(const CallLength& length) {
  return 3600 * static_cast<std::int64_t>(length.Hours) +
         60 * static_cast<std::int64_t>(length.Minutes) + length.Seconds;
}

std::string_view StatusName(CallStatus status) {
  switch (status) {
    case CallStatus::Reported:
      return "reported";
    case CallStatus::NoLength:
      return "no-length";
    case CallStatus::ZeroLength:
      return "zero-length";
    case CallStatus::NotLongDistance:
      return "not-long-distance";
    case CallStatus::Skipped:
      break;
  }
  return "skipped";
}

void AppendUtf8OfCp437(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.append(Cp437Glyph(byte));
    }
  }
}

void AppendCsvField(std::string& out, std::string_view text) {
  if (!NeedsQuotes(text)) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

std::string LogTextOf(std::string_view text, bool formulaSafe) {
  std::string utf8;
  if (formulaSafe && LooksLikeFormula(text)) utf8.push_back('\'');
  AppendUtf8OfCp437(utf8, text);
  return utf8;
}

void AppendLogTextField(std::string& out, std::string_view text, bool formulaSafe) {
  // Most fields are plain ASCII that needs neither quotes nor an apostrophe.
  bool plain = !(formulaSafe && LooksLikeFormula(text));
  for (const char c : text) {
    if (!plain) break;
    plain = static_cast<unsigned char>(c) < 0x80 && c != ',' && c != '"' && c != '\r' && c != '\n';
  }
  if (plain) {
    out.append(text);
    return;
  }
  AppendCsvField(out, LogTextOf(text, formulaSafe));
}

void AppendNumberField(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace tolrep
