#pragma once
// The usage text the program shows when the files are not both named.
#include <string>
#include <vector>

namespace tolrep::testing {

// Its rows as a screen shows them.
const std::vector<std::string>& UsageRows();

// Its bytes as written: every row ended by CR LF.
std::string UsageText();

}  // namespace tolrep::testing
