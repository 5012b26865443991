#pragma once
// The log as the scan reads it: every line is counted, and only the lines that hold a marker
// are handed out. Whole lines of a block are taken in bulk
// (analysis/line_pass.h); a line the pass does not take is read by the line rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/call_search.h"
#include "analysis/line_pass.h"
#include "analysis/log_reader.h"
#include "analysis/markers.h"
#include "output/console.h"
#include "output/progress_display.h"
#include "text/text_rules.h"

namespace tolrep {

// A line the scan keeps while the reader reads on: a piece of the block, copied only when
// the block is about to be read anew.
struct HeldLine {
  std::string_view Text;
  std::string Copy;
};

inline constexpr std::size_t HeldLineSlots = 2;

struct MarkedLineReader {
  LogChannel& Log;
  // Where the lines read are shown, if anywhere: the counter (which starts at 0 with the
  // reader) catches up with LinesRead before each read of the file, in ShowLinesRead and at
  // the end of the log, so the console shows the same bytes as counting every line at once.
  Console* Progress = nullptr;
  LineCounter* Counter = nullptr;
  std::int64_t LinesRead = 0;  // the lines read so far, those handed out and those passed over
  LinePass Pass{};
  std::size_t PassStart = 0;  // the block offset the pass started at
  std::size_t NextMark = 0;   // the pass's next mark to hand out
  std::size_t PassLinesRead = 0;
  bool PassOpen = false;
  // The line rules read on, without a pass, while the lines they read are ones a pass would
  // stop at (damaged lines: a NUL, a lone LF): a pass that stops at once costs more than the
  // line it leaves to the rules.
  bool OnRules = false;
  // For a reader of call searches (analysis/call_search.h): where no search runs, a line whose
  // only marker is the elapsed one may be left out, and the elapsed marker missing, and so may
  // a connection line that the next connection line outdates.
  bool ElapsedInSearchOnly = false;
  bool SearchMayRun = false;  // a search may run at the next line to read
  // Also hand out every line with the number lead-in (AnyNumberMarker), in and out of call
  // searches, AnyNumber among its markers; when false, AnyNumber is never set.
  bool ListsAnyNumber = false;
  // Set while a call search reads: a line the line rules read is counted before its read, as
  // the search counts, not after it, as the scan counts elsewhere; a read that fails inside
  // the line leaves it counted in a search only.
  bool CountsBeforeRead = false;
  std::string RuleLine{};  // a line read by the line rules
  std::int64_t RuleLineStart = 0;  // the file offset of its first byte
  HeldLine Held[HeldLineSlots]{};
};

struct MarkedLine {
  std::string_view Text;  // valid until the next read
  LineMarkers Markers;
};

// For the tests: whether readers with ElapsedInSearchOnly leave out what a call search does not
// look at; on unless switched off. Off, every reader hands out every marked line, and the scan
// gives the same report and console bytes.
void PruneCallSearches(bool on);
bool CallSearchesPruned();

// ReadMarkedLine where the open pass has no line at hand.
bool ReadMarkedLineOnwards(MarkedLineReader& reader, MarkedLine& line);

// Hands out the pass's next mark as line, the lines up to it read.
inline void TakeNextMark(MarkedLineReader& reader, MarkedLine& line) {
  const PassMark& mark = reader.Pass.Marks[reader.NextMark++];
  reader.LinesRead += static_cast<std::int64_t>(mark.Index + 1 - reader.PassLinesRead);
  reader.PassLinesRead = mark.Index + 1;
  const char* const pass = reader.Log.Block.get() + reader.PassStart;
  reader.Log.Position = reader.PassStart + mark.End + (pass[mark.End + 1] == '\n' ? 2 : 1);
  line.Text = {pass + mark.Start, mark.End - mark.Start};
  line.Markers = mark.Markers;
}

// The next line that holds a marker, with its markers, read as ReadLogLine would read it;
// false at the end of the log, when every line read has been counted. With
// ElapsedInSearchOnly, outside a call search the elapsed marker may be missing from a line's
// markers, and a line whose only marker it is may be passed over (it is still counted), as
// may a connection line without a number marker when the next line handed out holds the
// connection marker too.
inline bool ReadMarkedLine(MarkedLineReader& reader, MarkedLine& line) {
  if (reader.NextMark < reader.Pass.MarkCount) {
    const PassMark& mark = reader.Pass.Marks[reader.NextMark];
    if (mark.End - mark.Start <= MaxTextLength) {
      TakeNextMark(reader, line);
      return true;
    }
  }
  return ReadMarkedLineOnwards(reader, line);
}

// Keeps text (a line handed out, or any text that outlives the reader's next read) in a slot
// below HeldLineSlots until the slot is given another; HeldText gives it back.
inline void HoldLine(MarkedLineReader& reader, std::size_t slot, std::string_view text) {
  reader.Held[slot].Text = text;
}
inline std::string_view HeldText(const MarkedLineReader& reader, std::size_t slot) {
  return reader.Held[slot].Text;
}
// Shows the lines read so far on the counter, where it has not caught up yet.
void ShowLinesRead(MarkedLineReader& reader);
// MarkedLogAtEnd where the block is used up.
bool MarkedLogAtBlockEnd(MarkedLineReader& reader);
// LogAtEnd after the line last handed out (the lines read are counted first when this reads
// the next block).
inline bool MarkedLogAtEnd(MarkedLineReader& reader) {
  if (reader.Log.Position >= reader.Log.Filled) return MarkedLogAtBlockEnd(reader);
  return LogAtEnd(reader.Log);
}

}  // namespace tolrep
