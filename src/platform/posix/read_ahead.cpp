// The read-ahead thread. The ring is a fixed set of blocks; two counts that only grow (modulo
// 2^32) say which the thread has filled and which the caller has taken, and each side sleeps
// on a futex only when it cannot go on: the caller when the ring is empty, the thread when it
// is full. The thread, once asleep, is woken only when half the ring is free again, so that it
// refills half a ring per wake-up instead of one block.
#include "platform/read_ahead.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/files.h"
#include "platform/posix/helper_thread.h"
#include "platform/signals.h"
#include "text/run_end.h"

namespace tolrep {

namespace {

// The ring holds up to RingBytes, in at least MinRingBlocks and at most MaxRingBlocks blocks (a
// power of two): blocks as small as the tests make them still get a wake-up per many blocks.
constexpr std::size_t RingBytes = 1024 * 1024;
constexpr std::uint32_t MinRingBlocks = 4;
constexpr std::uint32_t MaxRingBlocks = 64;
// How often the caller looks at an empty ring again before it sleeps: the thread is usually
// a read away from filling the block, and a sleep and wake-up cost more than that read.
constexpr int LooksBeforeSleep = 256;
// The thread calls read and little else.
constexpr std::size_t ThreadStackBytes = 256 * 1024;

struct RingBlock {
  char* Bytes = nullptr;  // from new[]; handed to and taken back from the caller by swapping
  std::size_t Size = 0;   // bytes the read gave
  int Error = 0;          // the errno of a read that failed
};

}  // namespace

struct ReadAhead {
  int Fd = -1;
  std::size_t BlockSize = 0;
  std::uint32_t RingBlocks = 0;
  std::uint32_t HalfRing = 0;
  RingBlock Blocks[MaxRingBlocks];
  pthread_t Thread{};
  std::atomic<std::uint32_t> Filled{0};  // blocks filled, by the thread
  std::atomic<std::uint32_t> Taken{0};   // blocks taken, by the caller
  std::atomic<std::uint32_t> Stop{0};
  // A side that is about to sleep says so; the other side wakes it only then.
  std::atomic<std::uint32_t> CallerAsleep{0};  // on Filled
  std::atomic<std::uint32_t> ThreadAsleep{0};  // on ThreadBell
  std::atomic<std::uint32_t> ThreadBell{0};    // rung to wake the thread
};

namespace {

using posix::FutexWait;
using posix::FutexWake;

// A processor's hint that this is a wait loop.
void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The thread's mark may be cleared here: a mark set again meanwhile belongs to a sleep that
// read the bell before this ring, which that sleep then does not wait through.
void RingThreadBell(ReadAhead& ahead) {
  ahead.ThreadAsleep.store(0, std::memory_order_seq_cst);
  ahead.ThreadBell.fetch_add(1, std::memory_order_seq_cst);
  FutexWake(ahead.ThreadBell);
}

// In the thread: true once block filled may be read into, false when the thread is to stop. A
// full ring is waited on until half of it is free.
bool AwaitRoom(ReadAhead& ahead, std::uint32_t filled) {
  if (filled - ahead.Taken.load(std::memory_order_acquire) < ahead.RingBlocks) {
    return ahead.Stop.load(std::memory_order_relaxed) == 0;
  }
  for (;;) {
    const std::uint32_t bell = ahead.ThreadBell.load(std::memory_order_seq_cst);
    ahead.ThreadAsleep.store(1, std::memory_order_seq_cst);
    if (ahead.Stop.load(std::memory_order_seq_cst) != 0) return false;
    if (filled - ahead.Taken.load(std::memory_order_seq_cst) <= ahead.HalfRing) {
      ahead.ThreadAsleep.store(0, std::memory_order_relaxed);
      return true;
    }
    FutexWait(ahead.ThreadBell, bell);
  }
}

// The thread: blocks read in file order until one gives no bytes or fails, or until stopped.
// Signals are blocked here, so an EINTR can only be a read that a signal did not cut short;
// it is read again, as ReadFileBytes does.
void* ReadBlocks(void* argument) {
  ReadAhead& ahead = *static_cast<ReadAhead*>(argument);
  for (std::uint32_t filled = 0;; ++filled) {
    if (!AwaitRoom(ahead, filled)) return nullptr;
    RingBlock& block = ahead.Blocks[filled % ahead.RingBlocks];
    ssize_t got = 0;
    while ((got = ::read(ahead.Fd, block.Bytes, ahead.BlockSize)) < 0 && errno == EINTR) {
    }
    block.Size = got > 0 ? static_cast<std::size_t>(got) : 0;
    block.Error = got < 0 ? errno : 0;
    ahead.Filled.store(filled + 1, std::memory_order_seq_cst);
    if (ahead.CallerAsleep.load(std::memory_order_seq_cst) != 0) FutexWake(ahead.Filled);
    if (got <= 0) return nullptr;
  }
}

void FreeRing(ReadAhead* ahead) {
  if (ahead == nullptr) return;
  for (RingBlock& block : ahead->Blocks) delete[] block.Bytes;
  delete ahead;
}

// The ring taken without the run's new-handler, which would end the run: short of memory, the
// caller reads for itself instead.
ReadAhead* NewRing(std::size_t blockSize) {
  const std::new_handler handler = std::set_new_handler(nullptr);
  ReadAhead* ahead = new (std::nothrow) ReadAhead;
  bool whole = ahead != nullptr;
  if (whole) {
    const std::size_t fit = RingBytes / blockSize;
    ahead->RingBlocks = fit < MinRingBlocks   ? MinRingBlocks
                        : fit > MaxRingBlocks ? MaxRingBlocks
                                              : static_cast<std::uint32_t>(fit);
    // A power of two, so that a block's place stays right when the counts wrap.
    while ((ahead->RingBlocks & (ahead->RingBlocks - 1)) != 0) {
      ahead->RingBlocks &= ahead->RingBlocks - 1;
    }
    ahead->HalfRing = ahead->RingBlocks / 2;
  }
  for (std::uint32_t i = 0; whole && i < ahead->RingBlocks; ++i) {
    ahead->Blocks[i].Bytes = new (std::nothrow) char[blockSize];
    whole = ahead->Blocks[i].Bytes != nullptr;
  }
  std::set_new_handler(handler);
  if (whole) return ahead;
  FreeRing(ahead);
  return nullptr;
}

bool StartThread(ReadAhead& ahead) {
  return posix::StartHelperThread(ahead.Thread, ReadBlocks, &ahead, ThreadStackBytes);
}

}  // namespace

void ReadAheadStop::operator()(ReadAhead* ahead) const {
  if (ahead == nullptr) return;
  ahead->Stop.store(1, std::memory_order_seq_cst);
  RingThreadBell(*ahead);
  // A read under way ends first: of a regular file it waits for the disk at most.
  pthread_join(ahead->Thread, nullptr);
  FreeRing(ahead);
}

ReadAheadRing StartReadAhead(int fd, std::size_t blockSize) {
  struct stat facts {};
  if (fd < 0 || blockSize == 0 || ::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) return {};
  ReadAhead* const ahead = NewRing(blockSize);
  if (ahead == nullptr) return {};
  ahead->Fd = fd;
  ahead->BlockSize = blockSize;
  if (!StartThread(*ahead)) {
    FreeRing(ahead);
    return {};
  }
  return ReadAheadRing(ahead);
}

std::size_t TakeReadAheadBlock(ReadAhead& ahead, std::unique_ptr<char[]>& block) {
  const std::uint32_t taken = ahead.Taken.load(std::memory_order_relaxed);
  for (int look = 0; look < LooksBeforeSleep && ahead.Filled.load(std::memory_order_acquire) == taken; ++look) {
    Pause();
  }
  while (ahead.Filled.load(std::memory_order_acquire) == taken) {
    // Only the caller clears its own mark: the thread wakes it for every block while it is set.
    ahead.CallerAsleep.store(1, std::memory_order_seq_cst);
    const bool empty = ahead.Filled.load(std::memory_order_seq_cst) == taken;
    const bool cut = empty && !FutexWait(ahead.Filled, taken);
    ahead.CallerAsleep.store(0, std::memory_order_relaxed);
    // An end signal cuts the sleep short (its handler does not restart calls).
    if (cut) StopOnEndSignal();
  }
  RingBlock& ring = ahead.Blocks[taken % ahead.RingBlocks];
  if (ring.Error != 0) FailRun(ReadErrorMessage(ring.Error));
  // The end of the file, and a failed read, stay where they are for any later call.
  if (ring.Size == 0) return 0;
  char* const bytes = ring.Bytes;
  ring.Bytes = block.release();
  block.reset(bytes);
  const std::size_t size = ring.Size;
  ahead.Taken.store(taken + 1, std::memory_order_seq_cst);
  if (ahead.ThreadAsleep.load(std::memory_order_seq_cst) != 0 &&
      ahead.Filled.load(std::memory_order_relaxed) - (taken + 1) <= ahead.HalfRing) {
    RingThreadBell(ahead);
  }
  return size;
}

}  // namespace tolrep
