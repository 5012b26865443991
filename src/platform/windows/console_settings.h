#pragma once
// The console's settings as the program found them (mode, output code page, cursor), kept when
// the console is first prepared for drawing.

namespace tolrep {

// Puts the console's settings back as they were found, colours reset (where it runs VT
// sequences) and the cursor shown; nothing when the console was never prepared. Allocates
// nothing, so it serves the way out when memory has run out too.
void PutConsoleSettingsBack();

}  // namespace tolrep
