#include "support/calls_log.h"

#include <cstdio>
#include <random>
#include <vector>

namespace tolrep::testing {

namespace {

// Names as the connection lines give them, with the ones a CSV file or a spreadsheet trips on.
const std::vector<std::string> SystemNames = {
    "ACME BBS",         "Smith, Jones BBS", "The \"Best\" BBS", "=CMD Board",
    "Caf\x82 Net",      "-Minus Line",      "A system name much longer than eighteen",
    "Exec-PC",          "Channel 1 BBS",
};

struct Clock {
  int Year, Month, Day, Seconds;  // seconds of the day
};

int DaysIn(int year, int month) {
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : Days[month - 1];
}

void NextDay(Clock& clock) {
  if (++clock.Day > DaysIn(clock.Year, clock.Month)) {
    clock.Day = 1;
    if (++clock.Month > 12) {
      clock.Month = 1;
      ++clock.Year;
    }
  }
}

// The stamp at the start of every line: yy-mm-dd, two blanks, hh:mm:ss, two blanks.
std::string Stamp(const Clock& clock) {
  Clock at = clock;
  int seconds = at.Seconds;
  while (seconds >= 86400) {
    seconds -= 86400;
    NextDay(at);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d  %02d:%02d:%02d  ", at.Year % 100, at.Month,
                at.Day, seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string Duration(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

struct Writer {
  std::mt19937 Random;
  CallsLog Log;
  Clock Now;

  unsigned Pick(unsigned n) { return static_cast<unsigned>(Random() % n); }
  void Line(const std::string& text) { Log.Bytes += Stamp(Now) + text + "\r\n"; }
  void Connect() {
    if (Pick(8) == 0) {
      Line("Connected with : Manually entered");
    } else {
      Line("Connected with : " + SystemNames[Pick(static_cast<unsigned>(SystemNames.size()))]);
    }
  }
  void Dial(bool longDistance) {
    static const char* const Local[] = {"*70,1-800-555-0199", "9,555-0142", "011 44 20 7946 0000",
                                       "!1-800-555-0111", "555-0100"};
    static const char* const Forms[] = {"1-%03u-555-%04u", "1%03u555%04u", "1-%03u-555%04u"};
    char number[40];
    if (longDistance) {
      std::snprintf(number, sizeof number, Forms[Pick(3)], 200 + Pick(700), Pick(10000));
    } else {
      std::snprintf(number, sizeof number, "%s", Local[Pick(5)]);
    }
    Line(std::string("++ At phone #  : ") + number);
  }
  void Transfers() {
    const unsigned count = Pick(3);
    for (unsigned i = 0; i < count; ++i) {
      Now.Seconds += 60 + static_cast<int>(Pick(300));
      Line(Pick(2) == 0 ? "Download       : Zmodem  LHA213.EXE" : "Upload         : Zmodem  REPLY.QWK");
    }
  }
  // A call with a length: the hang-up and the elapsed line.
  void Ends(int seconds) {
    Now.Seconds += seconds;
    Line("Hangup");
    Line("Elapsed time   : " + Duration(seconds));
  }
  void Reported(int seconds) {
    ++Log.ReportedCalls;
    Log.ChargedMinutes += seconds / 60 % 60 + (seconds % 60 > 0 ? 1 : 0) + 60 * (seconds / 3600);
    Log.Seconds += seconds;
  }
  int Length() { return 1 + static_cast<int>(Pick(1800)) + (Pick(20) == 0 ? 3600 : 0); }

  void Session() {
    switch (Pick(12)) {
      case 0: {  // a connection of no length
        Connect();
        Dial(true);
        Line("Elapsed time   : 00:00:00");
        break;
      }
      case 1: {  // a number that is not long distance, its elapsed line outside any search
        Connect();
        Dial(false);
        Transfers();
        Ends(Length());
        break;
      }
      case 2: {  // a second number read while the first one's length is searched
        Connect();
        Dial(true);
        Dial(Pick(2) == 0);
        Transfers();
        const int seconds = Length();
        Ends(seconds);
        Reported(seconds);
        break;
      }
      case 3: {  // no length: the next connection cuts the search
        Connect();
        Dial(true);
        Transfers();
        Line("Hangup");
        break;
      }
      case 4: {  // a number without a connection line before it: the system is UNKNOWN
        Dial(true);
        const int seconds = Length();
        Ends(seconds);
        Reported(seconds);
        break;
      }
      default: {
        Connect();
        Dial(true);
        Line("++ Settings    : 9600,N,8,1");
        Transfers();
        const int seconds = Length();
        Ends(seconds);
        Reported(seconds);
        break;
      }
    }
  }
};

}  // namespace

CallsLog MakeCallsLog(const CallsLogPlan& plan) {
  Writer writer{std::mt19937(plan.Seed), {}, {plan.FirstYear, plan.FirstMonth, 1, 0}};
  for (int day = 0; day < plan.Days; ++day) {
    for (int session = 0; session < plan.SessionsPerDay; ++session) {
      // The day's sessions from the evening on; the last one of the day may run past midnight.
      writer.Now.Seconds = 17 * 3600 + session * (7 * 3600 / plan.SessionsPerDay) +
                           static_cast<int>(writer.Pick(600));
      writer.Session();
    }
    NextDay(writer.Now);
  }
  if (plan.EndsInASearch) {
    writer.Connect();
    writer.Dial(true);
    writer.Line("Hangup");
  }
  return writer.Log;
}

}  // namespace tolrep::testing
