/*
 * Turns a call's number line, length and status into output fields. Log text is first tested for
 * being plain and then copied as it is; other text is converted to UTF-8, given its apostrophe and
 * only then quoted. The Append functions add to the end of the caller's string and leave what it
 * already holds.
 */
#include "calls/call_fields.h"

#include <array>
#include <charconv>
#include <cstring>

#include "analysis/markers.h"
#include "output/cp437.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks nothing: both characters must already be known to be digits.
int TwoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// True when text holds two digits at each of the three places and sep between them.
bool IsThreePairs(std::string_view text, char sep) {
  // The size test comes first, as it keeps the indexing in bounds. Text after the eighth character
  // is ignored, so a whole line can be passed.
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

// Writes no terminating zero, and leaves date untouched when it returns 0.
std::size_t IsoDateInto(std::string_view numberLine, char* date) {
  if (!IsThreePairs(numberLine, '-')) return 0;
  const int yy = TwoDigits(numberLine, 0);
  const int month = TwoDigits(numberLine, 3);
  const int day = TwoDigits(numberLine, 6);
  const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
  constexpr int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes the table, since month 00 would read before its start.
  // February passes with 29 here; the leap test follows.
  if (month < 1 || month > 12 || day < 1 || day > MonthDays[month - 1]) return 0;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (month == 2 && day == 29 && !leap) return 0;
  date[0] = yy >= 80 ? '1' : '2';
  date[1] = yy >= 80 ? '9' : '0';
  // The dashes come along: "20" and "24-03-07" make "2024-03-07".
  std::memcpy(date + 2, numberLine.data(), 8);
  return 10;
}

std::string IsoDateOf(std::string_view numberLine) {
  char date[10];
  return std::string(date, IsoDateInto(numberLine, date));
}

std::string_view DialledNumberOf(std::string_view numberLine, CallStatus status) {
  std::size_t at = numberLine.find(AnyNumberMarker);
  if (at == std::string_view::npos) return {};
  std::size_t after = at + AnyNumberMarker.size();
  // A long-distance call's number is the one after its first "#  : 1", which may come after
  // another lead-in.
  if (status != CallStatus::NotLongDistance &&
      (after >= numberLine.size() || numberLine[after] != NumberMarker.back())) {
    at = numberLine.find(NumberMarker);
    // Adds the size of the shorter lead-in, so that the 1 stays in the number: "#  : 9 #  : 1555"
    // gives "1555". If no such marker is found, the first number stands.
    if (at != std::string_view::npos) after = at + AnyNumberMarker.size();
  }
  return TrimRight(numberLine.substr(after));
}

// Seconds above zero count as a whole minute: 1 h 2 min 5 s gives 2 + 1 + 60 = 63.
std::int64_t ChargedMinutesOf(const CallLength& length) {
  std::int64_t charged = length.Minutes;
  if (length.Seconds > 0) charged += 1;
  if (length.Hours > 0) charged += 60 * static_cast<std::int64_t>(length.Hours);
  return charged;
}

std::int64_t SecondsOf(const CallLength& length) {
  // The casts widen before multiplying, so the products are formed in 64 bits.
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
    // A quote inside the field is doubled: 6" pipe becomes "6"" pipe".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

std::string LogTextOf(std::string_view text, bool formulaSafe) {
  std::string utf8;
  // Tested on the raw bytes; the characters looked for are all ASCII, which the conversion leaves
  // unchanged.
  if (formulaSafe && LooksLikeFormula(text)) utf8.push_back('\'');
  AppendUtf8OfCp437(utf8, text);
  return utf8;
}

namespace {

// The bytes that make a field more than a copy of its text: a byte of 80h and above becomes
// its UTF-8 glyph, and these four need quotes.
constexpr std::array<bool, 256> NeedsCareTable() {
  std::array<bool, 256> table{};
  for (std::size_t byte = 0x80; byte < 256; ++byte) table[byte] = true;
  for (const char c : {',', '"', '\r', '\n'}) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> NeedsCare = NeedsCareTable();

}  // namespace

bool IsPlainLogText(std::string_view text, bool formulaSafe) {
  if (formulaSafe && LooksLikeFormula(text)) return false;
  unsigned char care = 0;
  // Gathers over the whole text without leaving early, which avoids a branch per byte. The inner
  // cast keeps bytes of 80h and above from becoming negative indexes where char is signed.
  for (const char c : text) care |= static_cast<unsigned char>(NeedsCare[static_cast<unsigned char>(c)]);
  return care == 0;
}

void AppendLogTextField(std::string& out, std::string_view text, bool formulaSafe) {
  // Most fields are plain ASCII that needs neither quotes nor an apostrophe.
  if (IsPlainLogText(text, formulaSafe)) {
    out.append(text);
    return;
  }
  // Quoting comes last, so the apostrophe lands inside the quotes: =1,2 becomes "'=1,2".
  AppendCsvField(out, LogTextOf(text, formulaSafe));
}

void AppendNumberField(std::string& out, std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace tolrep
