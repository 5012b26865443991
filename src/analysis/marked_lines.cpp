#include "analysis/marked_lines.h"

#include "analysis/byte_scan.h"
#include "analysis/call_search.h"
#include "output/progress_display.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

bool& Pruning() {
  static bool on = true;
  return on;
}

// Copies the held lines that stand in the block or the rule line: both are about to change.
void KeepHeldLines(MarkedLineReader& reader) {
  for (HeldLine& held : reader.Held) {
    if (held.Text.data() == held.Copy.data()) continue;
    held.Copy.assign(held.Text);
    held.Text = held.Copy;
  }
}

// Room for the longest line in the rule line and the held lines' copies, taken once with the
// count caught up first, as before anything that can fail: from then on neither keeping the
// held lines nor a rule read inside the block takes memory, and neither can fail.
void ReserveRuleLines(MarkedLineReader& reader) {
  if (reader.RuleLine.capacity() >= MaxTextLength) return;
  ShowLinesRead(reader);
  reader.RuleLine.reserve(MaxTextLength);
  for (HeldLine& held : reader.Held) {
    const bool copied = held.Text.data() == held.Copy.data();
    held.Copy.reserve(MaxTextLength);
    if (copied) held.Text = held.Copy;
  }
}

// The longest damaged line (in bytes of the file) after which the next ones are stepped over.
constexpr std::size_t ShortDamagedLine = 32;

// Whether a pass would have taken the line the rules just read from start on in the block, as
// text: its bytes are its text, then a CR and maybe an LF (no NUL dropped, no LF stored). A
// line cut to the text limit counts as one.
bool PassWouldTake(const LogChannel& log, std::size_t start, std::string_view text) {
  const std::size_t bytes = log.Position - start;
  if (text.size() >= MaxTextLength) return true;
  const bool pairEnd = bytes >= 2 && log.Block[log.Position - 1] == '\n';
  return bytes == text.size() + 1 + (pairEnd ? 1 : 0) && text.find('\n') == std::string_view::npos;
}

// The markers of a line the line rules read or cut, as the pass gives them: FindMarkers, with
// the number lead-in only where it is listed. True when the line is handed out.
bool TakeMarkersOf(const MarkedLineReader& reader, std::string_view text, LineMarkers& markers) {
  FindMarkers(text, markers);
  markers.AnyNumber = markers.AnyNumber && reader.ListsAnyNumber;
  return markers.Connection || markers.Number || markers.Elapsed || markers.AnyNumber;
}

// Counts the rest of the open pass's lines and moves the log to where the pass stopped.
void ClosePass(MarkedLineReader& reader) {
  reader.LinesRead += static_cast<std::int64_t>(reader.Pass.Lines - reader.PassLinesRead);
  reader.Log.Position = reader.PassStart + reader.Pass.Stop;
  reader.SearchMayRun = reader.Pass.SearchAtStop;
  reader.PassOpen = false;
}

// The next listed line of the open pass, or false when the pass is used up (and closed).
bool TakePassMark(MarkedLineReader& reader, MarkedLine& line) {
  while (reader.NextMark < reader.Pass.MarkCount) {
    TakeNextMark(reader, line);
    if (line.Text.size() <= MaxTextLength) return true;
    // The line rules keep only the first MaxTextLength characters of a line.
    line.Text = line.Text.substr(0, MaxTextLength);
    if (TakeMarkersOf(reader, line.Text, line.Markers)) return true;
  }
  ClosePass(reader);
  return false;
}

}  // namespace

void PruneCallSearches(bool on) {
  Pruning() = on;
}

bool CallSearchesPruned() {
  return Pruning();
}

namespace {

// The line the pass stopped at, read by the rules, and on while the lines read are damaged ones
// within the block that hold no marker; true when the last one read is to be handed out. The
// count catches up first only where a read needs the next block, which may fail: the lines
// of a run of damaged lines inside one block are counted in one step.
bool ReadRuleLines(MarkedLineReader& reader, MarkedLine& line) {
  LogChannel& log = reader.Log;
  ReserveRuleLines(reader);
  KeepHeldLines(reader);  // from here on the held lines are copies: reads do not touch them
  for (;;) {
    if (reader.CountsBeforeRead) ++reader.LinesRead;
    const std::size_t start = log.Position;
    reader.RuleLineStart = log.BlockOffset + static_cast<std::int64_t>(start);
    if (ReadLogLineInBlock(log, reader.RuleLine)) {
      reader.OnRules = !PassWouldTake(log, start, reader.RuleLine);
    } else {
      ShowLinesRead(reader);
      ReadLogLine(log, reader.RuleLine);
      reader.OnRules = false;
    }
    if (!reader.CountsBeforeRead) ++reader.LinesRead;
    const bool marked = TakeMarkersOf(reader, reader.RuleLine, line.Markers);
    reader.SearchMayRun = SearchMayRunAfter(line.Markers, reader.SearchMayRun, false);
    if (marked) {
      line.Text = reader.RuleLine;
      return true;
    }
    // At the block's end the outer loop reads on (LogAtEnd would read the file here).
    if (!reader.OnRules || log.Position >= log.Filled || LogAtEnd(log)) return false;
    // The damaged lines after it that cannot hold a marker are only counted: in bulk those
    // without a marker's first byte, and after a short damaged line also those without a
    // marker, byte by byte (longer ones the rules read faster than a byte loop looks at them).
    const bool shortLine = log.Position - start <= ShortDamagedLine;
    reader.LinesRead += static_cast<std::int64_t>(shortLine ? SkipDamagedUnmarkedLines(log)
                                                            : SkipDamagedLineRun(log));
    if (log.Position >= log.Filled || LogAtEnd(log)) return false;
  }
}

}  // namespace

bool ReadMarkedLineOnwards(MarkedLineReader& reader, MarkedLine& line) {
  LogChannel& log = reader.Log;
  for (;;) {
    bool tookNothing = false;
    if (reader.PassOpen) {
      if (TakePassMark(reader, line)) return true;
      tookNothing = reader.Pass.Lines == 0;
    }
    if (MarkedLogAtEnd(reader)) {
      ShowLinesRead(reader);
      return false;
    }
    if (tookNothing || reader.OnRules) {
      if (ReadRuleLines(reader, line)) return true;
      continue;
    }
    const char* const block = log.Block.get();
    reader.Pass.ElapsedInSearchOnly = reader.ElapsedInSearchOnly && Pruning();
    reader.Pass.SearchAtStart = reader.SearchMayRun;
    reader.Pass.ListsAnyNumber = reader.ListsAnyNumber;
    PassLines(block + log.Position, block + log.Filled, reader.Pass);
    reader.PassStart = log.Position;
    reader.NextMark = 0;
    reader.PassLinesRead = 0;
    reader.PassOpen = true;
  }
}

void ShowLinesRead(MarkedLineReader& reader) {
  if (reader.Counter == nullptr) return;
  CountLines(*reader.Progress, *reader.Counter, reader.LinesRead - reader.Counter->LineCount);
}

bool MarkedLogAtBlockEnd(MarkedLineReader& reader) {
  // The block is used up, and so is an open pass (it ends where the block does). The next
  // block is read now, which may fail: the count catches up first.
  if (reader.PassOpen) ClosePass(reader);
  ShowLinesRead(reader);
  KeepHeldLines(reader);
  return LogAtEnd(reader.Log);
}

}  // namespace tolrep
