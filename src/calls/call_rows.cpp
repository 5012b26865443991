#include "calls/call_rows.h"

#include "calls/call_fields.h"

namespace tolrep {

void AppendCallsHeader(std::string& out) {
  out.append(
      "row,line,date,time,system,number,charged_minutes,duration,seconds,status\r\n");
}

void AppendCallRow(std::string& out, const WalkCall& call, const std::string& isoDate) {
  const bool row = call.Status == CallStatus::Reported || call.Status == CallStatus::NoLength;
  if (row) AppendNumberField(out, call.Row);
  out.push_back(',');
  AppendNumberField(out, call.LineNumber);
  out.push_back(',');
  out.append(isoDate).push_back(',');
  out.append(IsoTimeOf(call.NumberLine)).push_back(',');
  AppendLogTextField(out, SystemOf(call), true);
  out.push_back(',');
  AppendLogTextField(out, DialledNumberOf(call.NumberLine, call.Status), true);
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
