#include "calls/call_rows.h"

#include <charconv>
#include <cstring>

#include "calls/call_fields.h"
#include "calls/plain_bytes.h"

namespace tolrep {

// The text fields of a row made in one piece hold at most this many bytes together.
constexpr std::size_t PlainRowText = 256;

std::string_view SystemOfRow(RowSystem& cache, const WalkCall& call) {
  // Only a name from a connection line takes work; the others are at hand.
  if (call.NameFrom != SystemName::ConnectionLine) return SystemOf(call);
  if (cache.From != SystemName::ConnectionLine || cache.Line != call.NameText) {
    cache.From = SystemName::ConnectionLine;
    cache.Line.assign(call.NameText);
    cache.Name.assign(SystemOf(call));
  }
  return cache.Name;
}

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
  at = Put(at, isoDate);
  *at++ = ',';
  at = Put(at, IsoTimeOf(call.NumberLine));
  *at++ = ',';
  at = Put(at, system);
  *at++ = ',';
  at = Put(at, number);
  *at++ = ',';
  if (call.Status == CallStatus::Reported) {
    at = PutNumber(at, ChargedMinutesOf(call.Length));
    *at++ = ',';
    at = Put(at, call.ActualText);
    *at++ = ',';
    at = PutNumber(at, SecondsOf(call.Length));
  } else {
    at = Put(at, ",,");
  }
  *at++ = ',';
  at = Put(at, StatusName(call.Status));
  at = Put(at, "\r\n");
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
