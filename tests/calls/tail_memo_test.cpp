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

// The row's pair for a call of these lines, and the same worked out afresh from the whole lines.
void ExpectPairOfWholeLines(PairMemo& memo, const WalkCall& call) {
  const std::string system(SystemOf(call));
  const std::string number(DialledNumberOf(call.NumberLine, call.Status));
  const RowPair pair = SystemAndNumberOf(memo, call);
  const bool plain = IsPlainField(system) && IsPlainField(number);
  EXPECT_EQ(pair.Plain, plain);
  if (plain) {
    EXPECT_EQ(std::string(pair.Text), system + "," + number);
  }
}

// Stamps of every kind with every tail, each connection line with number lines of every kind
// and status, twice over in different orders, so that each pair of tails is met both new and
// held, after stamps of other kinds, and many more pairs than the memo holds: each pair equals
// the one worked out afresh.
TEST(TailMemo, PairsEqualThoseWorkedOutFromTheWholeLines) {
  for (const std::string& stamp : Stamps) ASSERT_EQ(stamp.size(), 20u) << stamp;
  const std::vector<std::string> connections = ConnectionTails();
  const std::vector<std::string> dialled = NumberTails();
  const std::size_t count = std::max(connections.size(), dialled.size());
  for (const bool backwardsFirst : {false, true}) {
    PairMemo memo;
    for (const bool backwards : {backwardsFirst, !backwardsFirst}) {
      for (std::size_t t = 0; t < count; ++t) {
        const std::size_t at = backwards ? count - 1 - t : t;
        const std::string& nameTail = connections[at % connections.size()];
        const std::string& numberTail = dialled[at * 7 % dialled.size()];
        // The same tails after stamps of every kind, one after the other.
        for (std::size_t s = 0; s < 2 * Stamps.size(); ++s) {
          const std::string nameLine = Stamps[s % Stamps.size()] + nameTail;
          const std::string numberLine = Stamps[(s * 5 + s / Stamps.size()) % Stamps.size()] + numberTail;
          SCOPED_TRACE("connection line '" + nameLine + "', number line '" + numberLine + "'");
          WalkCall call;
          call.NameFrom = SystemName::ConnectionLine;
          call.NameText = nameLine;
          call.NumberLine = numberLine;
          for (const CallStatus status : Statuses) {
            SCOPED_TRACE(std::string(StatusName(status)));
            call.Status = status;
            ExpectPairOfWholeLines(memo, call);
          }
        }
      }
    }
  }
}

// Names that come from no connection line are the walk's own: a skipped line's name, the
// unknown system, none.
TEST(TailMemo, NamesFromNoConnectionLineAreTheWalks) {
  PairMemo memo;
  struct Case {
    SystemName From;
    std::string Text;
  };
  const std::vector<Case> cases = {{SystemName::Nothing, "Held, Name"},
                                   {SystemName::Nothing, "ACME BBS"},
                                   {SystemName::Unknown, "93-07-01  07:00:00  Connected with : X"},
                                   {SystemName::Nothing, ""}};
  const std::string numberLine = "93-07-01  07:00:00  ++ At phone #  : 1-800-555-1212";
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Text);
      WalkCall call;
      call.NameFrom = c.From;
      call.NameText = c.Text;
      call.NumberLine = numberLine;
      ExpectPairOfWholeLines(memo, call);
    }
  }
}

}  // namespace
}  // namespace tolrep
