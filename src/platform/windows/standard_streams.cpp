/*
 * Binary mode stops the C runtime translating line ends or ending input at 1Ah.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace tolrep {

void UseStandardOutputAsBytes() { _setmode(_fileno(stdout), _O_BINARY); }
void UseStandardInputAsBytes() { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace tolrep
