// Windows reads the log on the calling thread: no ring is ever started, so the log reader
// never takes a block from one.
#include "platform/read_ahead.h"

namespace tolrep {

struct ReadAhead {};

void ReadAheadStop::operator()(ReadAhead* ahead) const {
  delete ahead;
}

ReadAheadRing StartReadAhead(int, std::size_t) {
  return {};
}

std::size_t TakeReadAheadBlock(ReadAhead&, std::unique_ptr<char[]>&) {
  return 0;
}

}  // namespace tolrep
