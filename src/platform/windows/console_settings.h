#pragma once
// The console's settings as the program found them (mode, output code page, cursor), kept when
// the console is first prepared for drawing.

namespace tolrep {

// Puts the console's settings back as they were found and shows the cursor; nothing when the
// console was never prepared.
void PutConsoleSettingsBack();

}  // namespace tolrep
