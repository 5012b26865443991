/*
 * Produces a repeatable usage log, one connection at a time, from a seeded random sequence.
 * StartLogGenerator turns the planned size into a chance of charged calls; AppendConnection then
 * rolls a kind and a length, finds a place in the day, writes the lines and updates the facts.
 * Clock, date, random state and totals live in the LogGenerator passed from call to call. Each
 * draw moves the random state, so adding, dropping or reordering draws changes the bytes that
 * follow. WriteUsageLog runs the same steps into a file with a hard size limit.
 */
#include "log_generator.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tolrep {

namespace {

struct Destination {
  std::string_view Name;
  std::string_view Number;
};

// Long-distance numbers in the three spellings real logs have: grouped, partly grouped, bare.
constexpr std::array<Destination, 7> LongDistance{{
    {"ACME BBS", "1-800-555-1212"},
    {"The Software Exchange", "1-212-555-0100"},
    {"Exec-PC", "1-414-555-0181"},
    {"Tech Support Line", "1-408-555-0137"},
    {"Channel 1 BBS", "1-617-5550177"},
    {"Prairie Net", "13165552231"},
    {"Blue Ridge PCBoard", "1-704-555-0148"},
}};

constexpr std::array<Destination, 4> LocalNumbers{{
    {"Night Owl RBBS", "555-0142"},
    {"Local Library", "555-7788"},
    {"Lakeside Fidonet Node", "555-0163"},
    {"County Weather Line", "555-0110"},
}};

constexpr std::array<std::string_view, 4> Settings{
    {"2400,N,8,1", "9600,N,8,1", "14400,N,8,1", "2400,E,7,1"}};

constexpr std::array<std::string_view, 7> Files{{"DOOM10.ZIP", "LHA213.EXE", "NEWFILES.ZIP",
                                                 "PKZ204G.EXE", "QMODEM.ZIP", "REPLY.QWK",
                                                 "TLX322-1.ZIP"}};

// Calls are placed between these times of day, so no line is ever stamped at midnight.
constexpr int FirstCallSecond = 7 * 3600;
constexpr int LastEndSecond = 23 * 3600 + 50 * 60;

constexpr std::uint64_t Million = 1000000;
constexpr std::uint64_t ZeroLengthPerMillion = 400000;  // busy lines and unanswered calls
constexpr std::uint64_t DamagedPerMillion = 250;        // a number line with no elapsed time
constexpr std::uint64_t MaxChargedPerMillion = 300000;  // small logs look like the sample
// Measured on generated logs: bytes per connection and charged minutes per charged call.
constexpr std::uint64_t BytesPerConnection = 255;
constexpr double MinutesPerChargedCall = 14.5;

enum class CallKind { Local, ZeroLength, Charged, Damaged };

template <std::size_t N>
const Destination& Pick(SplitMix64& random, const std::array<Destination, N>& from) {
  return from[RandomBelow(random, N)];
}

void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

void AppendClock(std::string& out, int seconds) {
  AppendTwoDigits(out, seconds / 3600);
  out += ':';
  AppendTwoDigits(out, seconds / 60 % 60);
  out += ':';
  AppendTwoDigits(out, seconds % 60);
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> Days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : Days[static_cast<std::size_t>(month - 1)];
}

// Carries into month and year: 1993-12-31 becomes 1994-01-01.
void AdvanceDay(LogGenerator& generator) {
  if (++generator.Day <= DaysInMonth(generator.Year, generator.Month)) return;
  generator.Day = 1;
  if (++generator.Month > 12) {
    generator.Month = 1;
    ++generator.Year;
  }
}

// One log line: "yy-mm-dd  hh:mm:ss  " then the entry, then CR LF.
struct LineWriter {
  // Out and Lines refer to the caller's string and line total, which must outlive the writer. The
  // date is a copy, so all lines of one connection carry the same day.
  std::string& Out;
  int Year, Month, Day;
  std::uint64_t& Lines;
};

void AppendLine(LineWriter& writer, int second, std::string_view entry, std::string_view value) {
  std::string& out = writer.Out;
  AppendTwoDigits(out, writer.Year % 100);
  out += '-';
  AppendTwoDigits(out, writer.Month);
  out += '-';
  AppendTwoDigits(out, writer.Day);
  out += "  ";
  AppendClock(out, second);
  out += "  ";
  out += entry;
  out += value;
  out += "\r\n";
  ++writer.Lines;
}

void AppendElapsed(LineWriter& writer, int second, int length) {
  std::string value;
  AppendClock(value, length);
  AppendLine(writer, second, "Elapsed time   : ", value);
}

// Download and upload lines spread over the call.
void AppendTransfers(LineWriter& writer, SplitMix64& random, int start, int length) {
  const auto count = static_cast<int>(RandomBelow(random, 4));
  for (int i = 1; i <= count; ++i) {
    const bool upload = RandomBelow(random, 3) == 0;
    std::string value = "Zmodem  ";
    value += Files[RandomBelow(random, Files.size())];
    // Multiplying before dividing spaces the lines evenly inside the call: 3 transfers in 600
    // seconds fall at 150, 300 and 450.
    AppendLine(writer, start + length * i / (count + 1),
               upload ? "Upload         : " : "Download       : ", value);
  }
}

// One roll is held against ranges laid end to end. With a charged chance of 300000, rolls below
// 300000 are charged, below 700000 zero length, below 700250 damaged, and the rest local.
CallKind PickKind(LogGenerator& generator) {
  const std::uint64_t roll = RandomBelow(generator.Random, Million);
  if (roll < generator.ChargedPerMillion) return CallKind::Charged;
  if (roll < generator.ChargedPerMillion + ZeroLengthPerMillion) return CallKind::ZeroLength;
  if (roll < generator.ChargedPerMillion + ZeroLengthPerMillion + DamagedPerMillion)
    return CallKind::Damaged;
  return CallKind::Local;
}

// Lengths in seconds: one charged call in 40 lasts 3600 to 5399, the others 20 to 1499, and local
// calls 60 to 2399. The remaining kinds get 0 without a draw.
int PickLength(SplitMix64& random, CallKind kind) {
  switch (kind) {
    case CallKind::Charged:
      if (RandomBelow(random, 40) == 0) return 3600 + static_cast<int>(RandomBelow(random, 1800));
      return 20 + static_cast<int>(RandomBelow(random, 1480));
    case CallKind::Local:
      return 60 + static_cast<int>(RandomBelow(random, 2340));
    default:
      return 0;
  }
}

// Every started minute is charged.
std::uint64_t ChargedMinutesOf(int length) {
  // Adding 59 rounds up: 60 seconds give 1 minute, 61 give 2, and 0 stays 0.
  return static_cast<std::uint64_t>((length + 59) / 60);
}

}  // namespace

std::uint64_t NextRandom(SplitMix64& random) {
  // Unsigned arithmetic wraps modulo 2^64, which the algorithm relies on. The state only advances
  // by a constant; the lines below scramble a copy of it.
  std::uint64_t z = (random.State += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t RandomBelow(SplitMix64& random, std::uint64_t bound) {
  return NextRandom(random) % bound;
}

LogGenerator StartLogGenerator(std::uint64_t seed, std::uint64_t plannedBytes) {
  LogGenerator generator;
  generator.Random.State = seed;
  // Counting at least one connection keeps the division below from dividing by zero when few bytes
  // are planned.
  const double connections =
      static_cast<double>(std::max<std::uint64_t>(plannedBytes / BytesPerConnection, 1));
  // Aim at 70% of the ceiling; the ceiling itself is enforced call by call.
  const double perMillion = 0.7 * static_cast<double>(ChargedMinutesCeiling) /
                            MinutesPerChargedCall / connections * static_cast<double>(Million);
  // 16,000,000 planned bytes make 62,745 connections and a chance of about 23,080 per million. At
  // 100,000 bytes the formula exceeds a million, so the cap of 300,000 applies. The lower bound of
  // 1 keeps charged calls possible in huge logs.
  generator.ChargedPerMillion = std::min(
      MaxChargedPerMillion, std::max<std::uint64_t>(static_cast<std::uint64_t>(perMillion), 1));
  return generator;
}

void AppendConnection(LogGenerator& generator, std::string& out) {
  SplitMix64& random = generator.Random;
  GeneratedLogFacts& facts = generator.Facts;
  const std::size_t before = out.size();

  CallKind kind = PickKind(generator);
  const int length = PickLength(random, kind);
  // A charged call that would push the total past the ceiling becomes a zero-length one; reaching
  // exactly 30000 is still allowed. length keeps its drawn value, so the code below must go by
  // kind.
  if (kind == CallKind::Charged &&
      facts.ChargedMinutes + ChargedMinutesOf(length) > ChargedMinutesCeiling)
    kind = CallKind::ZeroLength;

  // A call that would end after 23:50:00 moves to the next morning, between 7:00:00 and 7:29:59.
  // Damaged calls have length 0 here, yet their transfers reach at most 450 seconds past the
  // start, so the latest stamp is 23:57:30, still before midnight.
  if (generator.SecondOfDay + length > LastEndSecond) {
    AdvanceDay(generator);
    generator.SecondOfDay = FirstCallSecond + static_cast<int>(RandomBelow(random, 1800));
  }
  const int start = generator.SecondOfDay;
  const int end = kind == CallKind::ZeroLength ? start : start + length;
  LineWriter writer{out, generator.Year, generator.Month, generator.Day, facts.Lines};

  const bool longDistance = kind != CallKind::Local;
  const Destination& to = longDistance ? Pick(random, LongDistance) : Pick(random, LocalNumbers);
  // The draw is made for long-distance calls only, one in 100 of which is named "Manually" but
  // keeps the picked number.
  const bool manual = longDistance && RandomBelow(random, 100) == 0;
  AppendLine(writer, start, "Connected with : ", manual ? "Manually" : to.Name);
  AppendLine(writer, start, "++ At phone #  : ", to.Number);
  AppendLine(writer, start, "++ Settings    : ", Settings[RandomBelow(random, Settings.size())]);

  switch (kind) {
    case CallKind::ZeroLength:
      AppendElapsed(writer, start, 0);
      ++facts.ZeroLengthCalls;
      break;
    case CallKind::Damaged:
      AppendTransfers(writer, random, start, 600);  // the call's end never made it to the log
      ++facts.DamagedCalls;
      break;
    case CallKind::Charged:
    case CallKind::Local:
      AppendTransfers(writer, random, start, length);
      AppendLine(writer, end, "Hangup", "");
      AppendElapsed(writer, end, length);
      if (kind == CallKind::Charged) {
        ++facts.ChargedCalls;
        facts.ChargedMinutes += ChargedMinutesOf(length);
      } else {
        ++facts.LocalCalls;
      }
      break;
  }
  ++facts.Connections;
  // Measured as growth of out, so the text already in it is not counted again.
  facts.Bytes += out.size() - before;
  // Leaves a gap of 60 to 1799 seconds. The result may lie past midnight; the day check of the
  // next connection corrects it before any line is stamped.
  generator.SecondOfDay = end + 60 + static_cast<int>(RandomBelow(random, 1740));
}

bool WriteUsageLog(std::FILE* file, std::uint64_t size, std::uint64_t seed,
                   GeneratedLogFacts& facts) {
  LogGenerator generator = StartLogGenerator(seed, size);
  std::string chunk;
  constexpr std::size_t ChunkBytes = 1 << 20;
  chunk.reserve(ChunkBytes + 4096);
  std::string connection;
  for (;;) {
    // AppendConnection updates the facts before it is known whether the connection fits, so a copy
    // is kept to go back to. Building the text in its own string lets it be dropped as easily.
    const GeneratedLogFacts before = generator.Facts;
    connection.clear();
    AppendConnection(generator, connection);
    if (generator.Facts.Bytes > size) {
      generator.Facts = before;  // the connection does not fit: the log ends before it
      break;
    }
    chunk += connection;
    // The chunk takes whole connections and may run slightly past ChunkBytes, which the extra 4096
    // reserved bytes absorb.
    if (chunk.size() >= ChunkBytes) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) return false;
      chunk.clear();
    }
  }
  if (!chunk.empty() && std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size())
    return false;
  // Set only on success; after a write error the caller's facts are unchanged.
  facts = generator.Facts;
  return true;
}

}  // namespace tolrep
