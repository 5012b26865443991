#include "platform/standard_streams.h"

namespace tolrep {

// Bytes are bytes here: nothing to change.
void UseStandardOutputAsBytes() {}
void UseStandardInputAsBytes() {}

}  // namespace tolrep
