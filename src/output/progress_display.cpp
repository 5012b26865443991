#include "output/progress_display.h"

#include "text/text_rules.h"

namespace tolrep {

void CountLine(Console& console, ProgressDisplay& display, std::int64_t& lineCount) {
  ++lineCount;
  // The count is kept as the item's characters, made ready one count ahead: bumping its last
  // digits right before they are copied out would make the copy wait for the bump's stores.
  IntegerItem& item = display.CounterItem;
  if (item.Start == 0 || item.Value != lineCount) SetIntegerItem(item, lineCount);
  PlaceCursor(console, 8, 23);
  SetColours(console, 7, 0);
  PrintGlyphsLine(console, IntegerItemText(item));  // the fit rule as for the integer item
  StepIntegerItem(item);
  RefreshConsole(console);
}

void ShowLogError(Console& console) {
  SetColours(console, 20, 0);
  PrintText(console, "Error(s) Detected In Log File");
  PrintLineEnd(console);
}

void ShowSummary(Console& console, std::int64_t errorCount) {
  if (errorCount < 1) {
    PrintText(console, "No Apparent Errors Detected.");
  } else {
    PrintText(console, TrimLeft(NumberText(errorCount)));
    PrintText(console, " Or More Possible Errors In Log File!");
  }
  PrintLineEnd(console);
}

}  // namespace tolrep
