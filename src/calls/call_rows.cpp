#include "calls/call_rows.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "calls/call_fields.h"
#include "calls/plain_bytes.h"
#include "calls/short_moves.h"

namespace tolrep {

void AppendCallsHeader(std::string& out) {
  out.append(
      "row,line,date,time,system,number,charged_minutes,duration,seconds,status\r\n");
}

namespace {

// Put for the short texts of a row (at most PlainFieldMost bytes). Reads only text's bytes.
inline char* PutShort(char* at, std::string_view text) {
  static_assert(PlainFieldMost <= 32);
  return PutShortBytes<16>(at, text.data(), text.size());
}

// "00" to "99", two characters each.
constexpr auto DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// value in decimal; below 10^8 (every line number of a log of gigabytes) two digits a step
// from a table, and to_chars for the others.
inline char* PutNumber(char* at, std::int64_t value) {
  if (value < 0 || value >= 100000000) return std::to_chars(at, at + 20, value).ptr;
  auto rest = static_cast<std::uint32_t>(value);
  // The digits from the bits: 1233 / 4096 is a little above log10(2), so guess is the number of
  // digits or one less (0 for 0 to 7), and one comparison tells which.
  static constexpr std::uint32_t Powers[] = {0,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
  const auto guess = static_cast<std::size_t>((std::bit_width(rest) * 1233u) >> 12);
  const std::size_t digits = guess + (rest >= Powers[guess] ? 1 : 0);
  char* end = at + digits;
  char* p = end;
  while (rest >= 100) {
    p -= 2;
    std::memcpy(p, &DigitPairs[2 * (rest % 100)], 2);
    rest /= 100;
  }
  if (rest >= 10) {
    std::memcpy(p - 2, &DigitPairs[2 * rest], 2);
  } else {
    p[-1] = static_cast<char>('0' + rest);
  }
  return end;
}

// The status as the status column writes it, followed by CR LF, in 24 bytes (the longest is 19).
inline char* PutStatusEnd(char* at, CallStatus status) {
  static constexpr char Ends[][24] = {"reported\r\n", "no-length\r\n", "zero-length\r\n",
                                      "not-long-distance\r\n", "skipped\r\n"};
  static constexpr std::uint8_t Sizes[] = {10, 11, 13, 19, 9};
  const auto kind = static_cast<std::size_t>(status);
  std::memcpy(at, Ends[kind], 24);
  return at + Sizes[kind];
}

}  // namespace

// Four numbers of up to 20 digits and their commas, the date's move, the time, the pair's move
// and its comma, the duration and its comma, the last comma and the status's move.
static_assert(CallRowRoom >= 4 * 21 + 17 + 9 + PairRoom + 1 + PlainFieldMost + 1 + 1 + 24);

char* PutPlainCallRow(char* at, const WalkCall& call, std::string_view isoDate,
                      std::string_view time, std::string_view pair) {
  if (call.Status == CallStatus::Reported || call.Status == CallStatus::NoLength) {
    at = PutNumber(at, call.Row);
  }
  *at++ = ',';
  at = PutNumber(at, call.LineNumber);
  *at++ = ',';
  std::memcpy(at, isoDate.data(), 16);
  at += isoDate.size();
  *at++ = ',';
  if (!time.empty()) std::memcpy(at, time.data(), 8);
  at += time.size();
  *at++ = ',';
  std::memcpy(at, pair.data(), PairRoom);
  at += pair.size();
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
  return PutStatusEnd(at, call.Status);
}

namespace {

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
  if ((isoDate.empty() || isoDate.size() == 10) && IsPlainField(system) &&
      IsPlainField(number) && IsPlainField(call.ActualText)) {
    // The texts where the moves of a fixed size may read them.
    char date[16] = {};
    char pair[PairRoom] = {};
    PutShort(date, isoDate);
    PutShort(pair, system);
    pair[system.size()] = ',';
    PutShort(pair + system.size() + 1, number);
    char row[CallRowRoom];
    const char* const end = PutPlainCallRow(row, call, {date, isoDate.size()},
                                            IsoTimeOf(call.NumberLine),
                                            {pair, system.size() + 1 + number.size()});
    out.append(row, static_cast<std::size_t>(end - row));
    return;
  }
  AppendCaredRow(out, call, isoDate, system, number);
}

}  // namespace tolrep
