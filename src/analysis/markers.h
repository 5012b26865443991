#pragma once
// The markers that make a log line part of a call. Recognition is by substring, anywhere in
// the line, case-sensitive.
#include <cstddef>
#include <string_view>

#include "text/text_rules.h"

namespace tolrep {

inline constexpr std::string_view ConnectionMarker = "Connected with";
inline constexpr std::string_view NumberMarker = "#  : 1";
inline constexpr std::string_view AnyNumberMarker = "#  : ";  // any dialled number
inline constexpr std::string_view ElapsedMarker = "Elapsed";
inline constexpr std::string_view ZeroLengthMarker = "00:00:00";
inline constexpr std::string_view ManualMarker = "Manually";

inline bool LineHas(std::string_view line, std::string_view marker) {
  return FindText(line, marker) != 0;
}

// Which of the three markers the scan acts on a line holds.
struct LineMarkers {
  bool Connection = false;  // "Connected with"
  bool Number = false;      // "#  : 1"
  bool Elapsed = false;     // "Elapsed"
  bool AnyNumber = false;   // "#  : ", the start of any dialled number
};

// The three markers in one pass over the line: the same answers as three LineHas calls.
void FindMarkers(std::string_view line, LineMarkers& found);

// What a connection line holds for its system name.
struct ConnectionParts {
  bool Manual = false;         // "Manually": a connection entered by hand
  std::size_t NameLeadIn = 0;  // position (1-based) of the first "with : ", 0 when none or Manual
};

// The two in one pass: Manual as LineHas(line, ManualMarker); unless Manual, NameLeadIn as
// FindText(line, "with : ").
void FindConnectionParts(std::string_view line, ConnectionParts& parts);

}  // namespace tolrep
