#include "calls/call_rows.h"

#include <charconv>
#include <cstring>

#include "calls/call_fields.h"
#include "calls/plain_bytes.h"

namespace tolrep {

// The text fields of a row made in one piece hold at most this many bytes together.
constexpr std::size_t PlainRowText = 256;

void AppendCallsHeader(std::string& out) {
  out.append(
      "row,line,date,time,system,number,charged_minutes,duration,seconds,status\r\n");
}

namespace {

char* Put(char* at, std::string_view text) {
  if (text.empty()) return at;  // an empty view may have no bytes behind it at all
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Put for the short texts of a row, in moves of a fixed size that may overlap: a call of
// memcpy for each small field cost more than the row's other work. Reads only text's bytes.
char* PutShort(char* at, std::string_view text) {
  const char* const from = text.data();
  const std::size_t size = text.size();
  if (size >= 16 && size <= 32) {
    std::memcpy(at, from, 16);
    std::memcpy(at + size - 16, from + size - 16, 16);
  } else if (size >= 8 && size < 16) {
    std::memcpy(at, from, 8);
    std::memcpy(at + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(at, from, 4);
    std::memcpy(at + size - 4, from + size - 4, 4);
  } else if (size < 4) {
    for (std::size_t i = 0; i < size; ++i) at[i] = from[i];
  } else {
    return Put(at, text);
  }
  return at + size;
}

char* PutNumber(char* at, std::int64_t value) {
  return std::to_chars(at, at + 20, value).ptr;
}

bool LooksLikeFormula(char first) {
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
         first == '\r';
}

// A text field that stands in the row as it is: it needs neither conversion, quotes nor an
// apostrophe.
bool IsPlainField(std::string_view text) {
  return text.empty() || (!LooksLikeFormula(text.front()) && IsPlainSpan(text.data(), text.size()));
}

// The row made in place in row (room for 128 bytes and PlainRowText of text), its length
// returned.
std::size_t MakePlainRow(char* row, const WalkCall& call, std::string_view isoDate,
                         std::string_view system, std::string_view number) {
  char* at = row;
  if (call.Status == CallStatus::Reported || call.Status == CallStatus::NoLength) {
    at = PutNumber(at, call.Row);
  }
  *at++ = ',';
  at = PutNumber(at, call.LineNumber);
  *at++ = ',';
  at = PutShort(at, isoDate);
  *at++ = ',';
  at = PutShort(at, IsoTimeOf(call.NumberLine));
  *at++ = ',';
  at = PutShort(at, system);
  *at++ = ',';
  at = PutShort(at, number);
  *at++ = ',';
  if (call.Status == CallStatus::Reported) {
    at = PutNumber(at, ChargedMinutesOf(call.Length));
    *at++ = ',';
    at = PutShort(at, call.ActualText);
    *at++ = ',';
    at = PutNumber(at, SecondsOf(call.Length));
  } else {
    *at++ = ',';
    *at++ = ',';
  }
  *at++ = ',';
  at = PutShort(at, StatusName(call.Status));
  *at++ = '\r';
  *at++ = '\n';
  return static_cast<std::size_t>(at - row);
}

// The row field by field, each text converted and quoted as it needs.
void AppendCaredRow(std::string& out, const WalkCall& call, std::string_view isoDate,
                    std::string_view system, std::string_view number) {
  const bool row = call.Status == CallStatus::Reported || call.Status == CallStatus::NoLength;
  if (row) AppendNumberField(out, call.Row);
  out.push_back(',');
  AppendNumberField(out, call.LineNumber);
  out.push_back(',');
  out.append(isoDate).push_back(',');
  out.append(IsoTimeOf(call.NumberLine)).push_back(',');
  AppendLogTextField(out, system, true);
  out.push_back(',');
  AppendLogTextField(out, number, true);
  out.push_back(',');
  if (call.Status == CallStatus::Reported) {
    AppendNumberField(out, ChargedMinutesOf(call.Length));
    out.push_back(',');
    AppendLogTextField(out, call.ActualText, true);
    out.push_back(',');
    AppendNumberField(out, SecondsOf(call.Length));
  } else {
    out.append(",,");
  }
  out.push_back(',');
  out.append(StatusName(call.Status)).append("\r\n");
}

}  // namespace

void AppendCallRow(std::string& out, const WalkCall& call, std::string_view isoDate,
                   std::string_view system) {
  const std::string_view number = DialledNumberOf(call.NumberLine, call.Status);
  // Most rows: short text fields that need no care, made in one piece.
  if (system.size() + number.size() + call.ActualText.size() <= PlainRowText &&
      IsPlainField(system) && IsPlainField(number) && IsPlainField(call.ActualText)) {
    char row[128 + PlainRowText];
    out.append(row, MakePlainRow(row, call, isoDate, system, number));
    return;
  }
  AppendCaredRow(out, call, isoDate, system, number);
}

}  // namespace tolrep
