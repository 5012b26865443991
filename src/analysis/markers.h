#pragma once
// The markers that make a log line part of a call. Recognition is by substring, anywhere in
// the line, case-sensitive. The markers the line pass looks for are listed here once, by
// kind: the pass's mask builder, its line walk and FindMarkers take their bytes from this list
// on every processor path.
#include <cstddef>
#include <iterator>
#include <string_view>

#include "text/text_rules.h"

namespace tolrep {

inline constexpr std::string_view ConnectionMarker = "Connected with";
inline constexpr std::string_view NumberMarker = "#  : 1";
inline constexpr std::string_view ElapsedMarker = "Elapsed";
// The phone-number lead-in with any number after it; NumberMarker is one of its forms.
inline constexpr std::string_view AnyNumberMarker = "#  : ";
inline constexpr std::string_view ZeroLengthMarker = "00:00:00";
inline constexpr std::string_view ManualMarker = "Manually";

inline bool LineHas(std::string_view line, std::string_view marker) {
  return FindText(line, marker) != 0;
}

// The markers a line can be listed for, as indexes into LineMarkerTexts.
enum class MarkerKind : unsigned { Connection, Number, Elapsed, AnyNumber };
inline constexpr std::string_view LineMarkerTexts[] = {ConnectionMarker, NumberMarker,
                                                       ElapsedMarker, AnyNumberMarker};
inline constexpr std::size_t MarkerKinds = std::size(LineMarkerTexts);

// The markers' distinct first bytes (at most three; the last repeated where fewer): no marker
// starts at any other byte.
struct FirstBytes {
  char Bytes[3] = {};
  std::size_t Count = 0;
};

constexpr FirstBytes FirstBytesOfMarkers() {
  FirstBytes first;
  for (const std::string_view marker : LineMarkerTexts) {
    bool known = false;
    for (std::size_t i = 0; i < first.Count; ++i) known = known || first.Bytes[i] == marker[0];
    if (!known) first.Bytes[first.Count++] = marker[0];  // more than three do not compile
  }
  for (std::size_t i = first.Count; i < 3; ++i) first.Bytes[i] = first.Bytes[first.Count - 1];
  return first;
}

inline constexpr FirstBytes MarkerFirstBytes = FirstBytesOfMarkers();

// Which of the markers a line holds.
struct LineMarkers {
  bool Connection = false;  // "Connected with"
  bool Number = false;      // "#  : 1"
  bool Elapsed = false;     // "Elapsed"
  bool AnyNumber = false;   // "#  : "
};

constexpr bool& MarkerOf(LineMarkers& markers, MarkerKind kind) {
  switch (kind) {
    case MarkerKind::Connection:
      return markers.Connection;
    case MarkerKind::Number:
      return markers.Number;
    case MarkerKind::Elapsed:
      return markers.Elapsed;
    case MarkerKind::AnyNumber:
      break;
  }
  return markers.AnyNumber;
}

constexpr bool HasMarker(LineMarkers markers, MarkerKind kind) {
  return MarkerOf(markers, kind);
}

constexpr std::string_view MarkerText(MarkerKind kind) {
  return LineMarkerTexts[static_cast<unsigned>(kind)];
}

// Every marker of the list in one pass over the line: the same answers as a LineHas call for
// each.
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
