#include "platform/output_pipe.h"

namespace tolrep {

// A Windows pipe's buffer is fixed when the pipe is made: there is nothing to widen here.
void WidenOutputPipe(int) {}

}  // namespace tolrep
