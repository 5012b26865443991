#pragma once
// Writing into a pipe on a thread of its own. A write into a pipe costs the writer the
// system's copy into the pipe's pages and the wake-up of the reader on another processor; the
// thread takes that off the caller, who makes the next piece meanwhile. One piece is written
// at a time, in the order handed over. Where the system has no such thread (or the descriptor
// is no pipe, or no thread can be had) the caller writes for itself.
#include <memory>
#include <string>

namespace tolrep {

// The platform's thread and what it shares with the caller.
struct PipeWriter;

// Stops the thread once its piece is written and frees it. A thread held in a write that an
// end signal gave up on (a reader that stalls) is left to the program's end instead.
struct PipeWriterStop {
  void operator()(PipeWriter* writer) const;
};
using PipeWriterThread = std::unique_ptr<PipeWriter, PipeWriterStop>;

// A writer of fd when fd is a pipe; empty otherwise and when no thread can be had. The thread
// takes no signal: handlers, and the interruptions they cause, stay with the other threads.
PipeWriterThread StartPipeWriter(int fd);
// The descriptor the writer writes.
int PipeWriterFd(const PipeWriter& writer);
// Waits until the piece before is written, then hands bytes over, to be written as
// WriteToTerminal writes them; bytes is swapped for the empty room of an earlier piece. False
// once a write has failed, and when an end signal ends the wait: the bytes are then dropped,
// as is everything handed over later.
bool HandToPipeWriter(PipeWriter& writer, std::string& bytes);
// Waits until everything handed over is written; false as for HandToPipeWriter.
bool AwaitPipeWriter(PipeWriter& writer);

}  // namespace tolrep
