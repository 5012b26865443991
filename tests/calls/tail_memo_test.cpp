#include "calls/tail_memo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calls/call_fields.h"

namespace tolrep {
namespace {

// Stamps of every kind: the usual one, and ones holding the first letters of the texts the
// fields are found by ('M', 'w', '#'), blanks, or those texts themselves.
// Each is 20 characters, as long as a stamp.
const std::vector<std::string> Stamps = {
    "93-07-01  07:00:00  ", "93-07-02  19:14:02  ", "Mw-07-01  07:00:00  ",
    "93-07-01  07:00:#0  ", "                    ", "93-07 with : ab     ",
    "Manually  07:00:00  ", "x #  : 1-800-555-12 ", "x #  : 5 #  : 1-212 ",
};

std::vector<std::string> ConnectionTails() {
  std::vector<std::string> tails = {
      "Connected with : ACME BBS",
      "Connected with : ACME BBS      ",
      "Connected with : Manually",
      "Connected with : A system name much longer than eighteen",
      "Connected with : Smith, Jones BBS",
      "Connected with : =CMD Board",
      "Connected with : Caf\x82 Net",
      "Connected with : The \"Best\" BBS",
      "Connected with :",
      "Connected with : ",
      "Connected with : " + std::string(70, 'L'),
      "Connected without a name",
      "no marker at all in it",
      "        ",
      "",
      "Connected with : x",
  };
  // Many more than the memo holds, so that tails are put out of it and come back.
  for (int i = 0; i < 150; ++i) tails.push_back("Connected with : System " + std::to_string(i));
  return tails;
}

std::vector<std::string> NumberTails() {
  std::vector<std::string> tails = {
      "++ At phone #  : 1-800-555-1212",
      "++ At phone #  : 1-800-555-1212   ",
      "++ At phone #  : 555-0163",
      "++ At phone #  : 9,555-1212 #  : 1-800-555-1212",
      "++ At phone #  : *70,1-800-555-1212",
      "++ At phone #  : 1-800-\"5\"",
      "++ At phone #  : +1 800 555",
      "++ At phone #  : ",
      "++ At phone #  :",
      "++ At phone #  : 1-" + std::string(60, '5'),
      "no number marker in it",
      "        ",
      "",
  };
  for (int i = 0; i < 150; ++i) {
    tails.push_back("++ At phone #  : 1-800-555-" + std::to_string(i));
    // A number that is another for a long-distance call than for a local one.
    tails.push_back("++ At phone #  : 5 #  : 1-800-555-" + std::to_string(i));
  }
  return tails;
}

constexpr CallStatus Statuses[] = {CallStatus::Reported, CallStatus::NoLength,
                                   CallStatus::ZeroLength, CallStatus::NotLongDistance,
                                   CallStatus::Skipped};

// Every stamp with every tail, twice over in different orders, so that each tail is met both
// new and held, after stamps of other kinds: each field equals the one worked out afresh.
TEST(TailMemo, FieldsEqualThoseWorkedOutFromTheWholeLine) {
  for (const std::string& stamp : Stamps) ASSERT_EQ(stamp.size(), 20u) << stamp;
  const std::vector<std::string> connections = ConnectionTails();
  const std::vector<std::string> dialled = NumberTails();
  const std::size_t count = std::max(connections.size(), dialled.size());
  for (const bool backwardsFirst : {false, true}) {
    TailMemo names;
    TailMemo numbers;
    for (const bool backwards : {backwardsFirst, !backwardsFirst}) {
      for (std::size_t t = 0; t < count; ++t) {
        const std::size_t at = backwards ? count - 1 - t : t;
        for (const std::string& stamp : Stamps) {
          if (at < connections.size()) {
            const std::string line = stamp + connections[at];
            SCOPED_TRACE("connection line '" + line + "'");
            WalkCall call;
            call.NameFrom = SystemName::ConnectionLine;
            call.NameText = line;
            const std::string expected(SystemOf(call));
            const RowField field = ShownSystemOf(names, call);
            EXPECT_EQ(std::string(field.Text), expected);
            EXPECT_EQ(field.Plain, IsPlainField(expected));
          }
          if (at < dialled.size()) {
            const std::string line = stamp + dialled[at];
            for (const CallStatus status : Statuses) {
              SCOPED_TRACE("number line '" + line + "', status " +
                           std::string(StatusName(status)));
              WalkCall call;
              call.Status = status;
              call.NumberLine = line;
              const std::string expected(DialledNumberOf(line, status));
              const RowField field = DialledNumberFrom(numbers, call);
              EXPECT_EQ(std::string(field.Text), expected);
              EXPECT_EQ(field.Plain, IsPlainField(expected));
            }
          }
        }
      }
    }
  }
}

// Names that come from no connection line are the walk's own: a skipped line's name, the
// unknown system, none.
TEST(TailMemo, NamesFromNoConnectionLineAreTheWalks) {
  TailMemo names;
  struct Case {
    SystemName From;
    std::string Text;
  };
  const std::vector<Case> cases = {{SystemName::Nothing, "Held, Name"},
                                   {SystemName::Nothing, "ACME BBS"},
                                   {SystemName::Unknown, "93-07-01  07:00:00  Connected with : X"},
                                   {SystemName::Nothing, ""}};
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Text);
      WalkCall call;
      call.NameFrom = c.From;
      call.NameText = c.Text;
      const RowField field = ShownSystemOf(names, call);
      EXPECT_EQ(field.Text, SystemOf(call));
      EXPECT_EQ(field.Plain, IsPlainField(SystemOf(call)));
    }
  }
}

}  // namespace
}  // namespace tolrep
