#include "analysis/field_conversions.h"

#include "text/digits.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// The rounded value of a piece of a field.
std::int16_t ValueOfPiece(std::string_view piece) {
  return RoundHalfEven(ValueOf(piece));
}

// True when h is exactly two digits and lies from first to last, e.g. "13" to "21".
bool IsTwoDigitsBetween(std::string_view h, std::string_view first, std::string_view last) {
  return h.size() == 2 && IsDigit(h[0]) && IsDigit(h[1]) && h >= first && h <= last;
}

}  // namespace

std::string FormatDate(std::string_view raw) {
  std::string date;
  date.reserve(8);
  date += MidPart(raw, 4, 2);
  date += '/';
  date += RightPart(raw, 2);
  date += '/';
  date += LeftPart(raw, 2);
  return date;
}

std::string FormatTime(std::string_view raw) {
  const std::string_view h = LeftPart(raw, 2);
  std::string hour;
  bool morning = false;
  if (h == "00") {
    hour = " 12";
    morning = true;
  } else if (IsTwoDigitsBetween(h, "01", "09")) {
    hour = "  ";
    hour += h[1];
    morning = true;
  } else if (h == "10" || h == "11") {
    hour = " ";
    hour += h;
    morning = true;
  } else if (h == "12") {
    hour = " 12";
  } else if (IsTwoDigitsBetween(h, "13", "21")) {
    hour = " " + NumberText(ValueOfPiece(h) - 12);
  } else {
    hour = NumberText(ValueOfPiece(h) - 12);
  }
  std::string time = hour;
  time += ':';
  time += MidPart(raw, 4, 2);
  time += morning ? " AM" : " PM";
  return time;
}

std::string FormatNumber(std::string_view raw) {
  std::string_view rest = raw;
  if (LeftPart(rest, 1) == "1") rest.remove_prefix(1);
  if (LeftPart(rest, 1) == "-") rest.remove_prefix(1);
  if (rest.size() < 3) return {};  // no whole area code: nothing sensible to show
  const std::string_view area = LeftPart(rest, 3);
  rest.remove_prefix(3);
  if (LeftPart(rest, 1) == "-") rest.remove_prefix(1);
  std::string number;
  number.reserve(12);
  number += area;
  number += ' ';
  number += LeftPart(rest, 3);
  number += '-';
  number += RightPart(rest, 4);
  return number;
}

CallLength ChargedMinutes(std::string_view duration) {
  CallLength length;
  length.Seconds = ValueOfPiece(RightPart(duration, 2));
  length.Minutes = ValueOfPiece(MidPart(duration, 4, 2));
  length.Hours = ValueOfPiece(LeftPart(duration, 2));
  // Every started minute counts; the sums wrap at 16 bits like the rest of the arithmetic.
  length.Charged = length.Minutes;
  if (length.Seconds > 0) length.Charged = static_cast<std::int16_t>(length.Minutes + 1);
  if (length.Hours > 0)
    length.Charged = static_cast<std::int16_t>(length.Charged + 60 * length.Hours);
  return length;
}

}  // namespace tolrep
