#pragma once
// The fields of a call as tolrep-calls writes them: ISO dates and times, the number as dialled,
// charged minutes and seconds without a 16-bit limit, and the log's text as UTF-8 CSV fields.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/call_walk.h"

namespace tolrep {

// YYYY-MM-DD from the yy-mm-dd at the start of a line (80-99 are 19xx, 00-79 are 20xx), or
// empty when those characters are not a date.
std::string IsoDateOf(std::string_view numberLine);
// The same into date (10 characters); returns its length, 10 or 0.
std::size_t IsoDateInto(std::string_view numberLine, char* date);
// The date of the number lines, worked out again only where a line's first eight characters
// differ from those of the line before: most calls share their day with the one before.
struct LineDate {
  char Prefix[8]{};
  bool HasPrefix = false;
  char Iso[16]{};  // 16 bytes: a row copies the date in one move
  std::size_t Size = 0;
};
// IsoDateOf numberLine, in date's Iso.
inline std::string_view DateOf(LineDate& date, std::string_view numberLine) {
  if (numberLine.size() < 8) return {date.Iso, 0};
  if (!date.HasPrefix || std::memcmp(date.Prefix, numberLine.data(), 8) != 0) {
    std::memcpy(date.Prefix, numberLine.data(), 8);
    date.HasPrefix = true;
    date.Size = IsoDateInto(numberLine, date.Iso);
  }
  return {date.Iso, date.Size};
}
// HH:MM:SS from characters 11-18 of a line, or empty when they are not a time of day.
inline std::string_view IsoTimeOf(std::string_view numberLine) {
  if (numberLine.size() < 18) return {};
  const char* const time = numberLine.data() + 10;
  // Each digit as a number from 0 (a byte that is no digit: 10 or more, as unsigned).
  const auto digit = [time](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(time[at])) - '0';
  };
  const unsigned hours = digit(0) * 10 + digit(1);
  // One test for all: & of numbers rather than && leaves the compiler no branch per character.
  const auto one = [](bool holds) { return static_cast<unsigned>(holds); };
  const unsigned valid = one(time[2] == ':') & one(time[5] == ':') & one(digit(0) <= 2) &
                         one(digit(1) <= 9) & one(hours <= 23) & one(digit(3) <= 5) &
                         one(digit(4) <= 9) & one(digit(6) <= 5) & one(digit(7) <= 9);
  if (valid == 0) return {};
  return {time, 8};
}

// The number as dialled: what follows the line's number marker ("#  : 1" for a long-distance
// call, else the first "#  : "), without trailing blanks.
std::string_view DialledNumberOf(std::string_view numberLine, CallStatus status);
// The charged minutes and the seconds of a call's length, in 64 bits.
std::int64_t ChargedMinutesOf(const CallLength& length);
std::int64_t SecondsOf(const CallLength& length);
// The status as the status column writes it.
std::string_view StatusName(CallStatus status);

// Text from the log (code page 437) in UTF-8; with formulaSafe, a text that a spreadsheet would
// take for a formula (first character =, +, -, @, tab or CR) gets a leading apostrophe.
std::string LogTextOf(std::string_view text, bool formulaSafe);
// True when text from the log stands in its CSV field as it is: ASCII, nothing to quote, and
// (with formulaSafe) not taken for a formula.
bool IsPlainLogText(std::string_view text, bool formulaSafe);
// Appends text from the log (code page 437) as one CSV field in UTF-8: quoted where it holds a
// comma, a double quote, a CR or an LF. With formulaSafe, a field that a spreadsheet would take
// for a formula (first character =, +, -, @, tab or CR) gets a leading apostrophe.
void AppendLogTextField(std::string& out, std::string_view text, bool formulaSafe);
// The UTF-8 text of code page 437 bytes: bytes below 80h as they are, the others as their glyphs.
void AppendUtf8OfCp437(std::string& out, std::string_view text);
// Appends text (UTF-8 already) as one CSV field, quoted where needed.
void AppendCsvField(std::string& out, std::string_view text);
void AppendNumberField(std::string& out, std::int64_t value);

}  // namespace tolrep
