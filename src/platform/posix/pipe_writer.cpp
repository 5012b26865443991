// The pipe's writer thread. The caller and the thread share one piece: the caller hands it
// over once the thread has written the one before (Handed one more than Written), and makes
// the next one while the thread writes; the thread gives it back empty. Each side sleeps on a
// futex only when it must wait; the caller's waits are cut into short ones, so that an end
// signal is seen however long a reader stalls. (A futex, not a condition variable: the tests'
// preloaded clocks stop or move the clocks a timed wait on a condition would go by.)
#include "platform/pipe_writer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <new>

#include "platform/posix/helper_thread.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace tolrep {

namespace {

// How often a waiting caller looks at the end signals.
constexpr long SignalLookNanoseconds = 50 * 1000 * 1000;
// The processors the process may run on for the thread to be started.
constexpr int ProcessorsForWriter = 3;
// The thread calls write and little else.
constexpr std::size_t ThreadStackBytes = 256 * 1024;

}  // namespace

struct PipeWriter {
  int Fd = -1;
  std::string Bytes;  // the piece handed over; the thread's while Written < Handed
  pthread_t Thread{};
  std::atomic<std::uint32_t> Handed{0};   // pieces handed over, by the caller
  std::atomic<std::uint32_t> Written{0};  // pieces written (or dropped), by the thread
  std::atomic<std::uint32_t> Failed{0};   // a write failed or a wait was given up
  std::atomic<std::uint32_t> Stop{0};
  std::atomic<std::uint32_t> Bell{0};  // rung by the caller after a piece or the stop
};

namespace {

using posix::FutexWait;
using posix::FutexWake;

void RingBell(PipeWriter& writer) {
  writer.Bell.fetch_add(1, std::memory_order_seq_cst);
  FutexWake(writer.Bell);
}

// The thread: each piece handed over written, or dropped once a write failed, until stopped.
// Signals are blocked here, so an EINTR can only be a write that a signal did not cut short.
void* WritePieces(void* argument) {
  PipeWriter& writer = *static_cast<PipeWriter*>(argument);
  for (std::uint32_t written = 0;;) {
    const std::uint32_t bell = writer.Bell.load(std::memory_order_seq_cst);
    if (writer.Handed.load(std::memory_order_seq_cst) == written) {
      if (writer.Stop.load(std::memory_order_seq_cst) != 0) return nullptr;
      FutexWait(writer.Bell, bell, nullptr);
      continue;
    }
    if (writer.Failed.load(std::memory_order_seq_cst) == 0 &&
        !WriteToTerminal(writer.Fd, writer.Bytes.data(), writer.Bytes.size()))
      writer.Failed.store(1, std::memory_order_seq_cst);
    writer.Bytes.clear();
    writer.Written.store(++written, std::memory_order_seq_cst);
    FutexWake(writer.Written);
  }
}

// Waits until the thread has no piece; false once nothing is written any more. After an end
// signal a pipe is not waited for (as WriteToTerminal does not wait for one): the piece under
// way is given up.
bool AwaitIdle(PipeWriter& writer) {
  const std::uint32_t handed = writer.Handed.load(std::memory_order_relaxed);
  for (;;) {
    const std::uint32_t written = writer.Written.load(std::memory_order_seq_cst);
    if (written == handed) break;
    if (EndSignalArrived() != 0) {
      writer.Failed.store(1, std::memory_order_seq_cst);
      return false;
    }
    const timespec wait{0, SignalLookNanoseconds};
    FutexWait(writer.Written, written, &wait);
  }
  return writer.Failed.load(std::memory_order_seq_cst) == 0;
}

// The thread pays only where it can run beside the program's own threads and the pipe's
// reader; on two processors shared with other work it was slower than writing in the caller.
bool ProcessorsEnough() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (::sched_getaffinity(0, sizeof usable, &usable) != 0) return true;
  return CPU_COUNT(&usable) >= ProcessorsForWriter;
}

bool StartThread(PipeWriter& writer) {
  return posix::StartHelperThread(writer.Thread, WritePieces, &writer, ThreadStackBytes);
}

}  // namespace

void PipeWriterStop::operator()(PipeWriter* writer) const {
  if (writer == nullptr) return;
  AwaitIdle(*writer);
  if (writer->Written.load(std::memory_order_seq_cst) !=
      writer->Handed.load(std::memory_order_relaxed)) {
    // Only a wait given up leaves a piece under way: its write may never end.
    pthread_detach(writer->Thread);
    return;  // the thread's to the program's end
  }
  writer->Stop.store(1, std::memory_order_seq_cst);
  RingBell(*writer);
  pthread_join(writer->Thread, nullptr);
  delete writer;
}

PipeWriterThread StartPipeWriter(int fd) {
  struct stat facts {};
  if (fd < 0 || ::fstat(fd, &facts) != 0 || !S_ISFIFO(facts.st_mode)) return {};
  if (!ProcessorsEnough()) return {};
  // Short of memory, the caller writes for itself instead of the run's new-handler ending it.
  const std::new_handler handler = std::set_new_handler(nullptr);
  PipeWriter* const writer = new (std::nothrow) PipeWriter;
  std::set_new_handler(handler);
  if (writer == nullptr) return {};
  writer->Fd = fd;
  if (!StartThread(*writer)) {
    delete writer;
    return {};
  }
  return PipeWriterThread(writer);
}

int PipeWriterFd(const PipeWriter& writer) {
  return writer.Fd;
}

bool HandToPipeWriter(PipeWriter& writer, std::string& bytes) {
  if (!AwaitIdle(writer)) {
    bytes.clear();
    return false;
  }
  // The thread's empty string, with its room, becomes the one filled next.
  writer.Bytes.swap(bytes);
  writer.Handed.fetch_add(1, std::memory_order_seq_cst);
  RingBell(writer);
  return true;
}

bool AwaitPipeWriter(PipeWriter& writer) {
  return AwaitIdle(writer);
}

}  // namespace tolrep
