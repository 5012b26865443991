// Windows writes the console on the calling thread: no writer is ever started, so the console
// never hands a piece to one.
#include "platform/pipe_writer.h"

namespace tolrep {

struct PipeWriter {};

void PipeWriterStop::operator()(PipeWriter* writer) const {
  delete writer;
}

PipeWriterThread StartPipeWriter(int) {
  return {};
}

int PipeWriterFd(const PipeWriter&) {
  return -1;
}

bool HandToPipeWriter(PipeWriter&, std::string&) {
  return false;
}

bool AwaitPipeWriter(PipeWriter&) {
  return false;
}

}  // namespace tolrep
