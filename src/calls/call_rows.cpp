#include "calls/call_rows.h"

#include <charconv>
#include <cstring>

#include "calls/call_fields.h"

namespace tolrep {

// The text fields of a row written in one piece hold at most this many bytes together.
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

char* PutNumber(char* at, std::int64_t value) {
  return std::to_chars(at, at + 20, value).ptr;
}

// The row where every text field stands as it is, written in one piece.
void AppendPlainRow(std::string& out, const WalkCall& call, const std::string& isoDate,
                    std::string_view system, std::string_view number) {
  char row[64 + 2 * PlainRowText];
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
  out.append(row, static_cast<std::size_t>(at - row));
}

}  // namespace

void AppendCallRow(std::string& out, const WalkCall& call, const std::string& isoDate) {
  const std::string_view system = SystemOf(call);
  const std::string_view number = DialledNumberOf(call.NumberLine, call.Status);
  // Most rows: short text fields that need no care, written in one piece.
  if (system.size() + number.size() + call.ActualText.size() <= PlainRowText &&
      IsPlainLogText(system, true) && IsPlainLogText(number, true) &&
      IsPlainLogText(call.ActualText, true)) {
    AppendPlainRow(out, call, isoDate, system, number);
    return;
  }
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

}  // namespace tolrep
