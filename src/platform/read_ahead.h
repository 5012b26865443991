#pragma once
// Reading a file ahead on a thread of its own: the thread copies the file's next blocks out of
// the system's cache into a fixed ring while the caller works on the blocks before, and hands
// them over in file order. Where the system has no such thread (or the file is no regular
// file, or the thread or its blocks cannot be had) the caller reads for itself.
#include <cstddef>
#include <memory>

namespace tolrep {

// The platform's ring, its thread and what they share.
struct ReadAhead;

// Stops the thread and frees the ring (StopReadAhead): a channel's ring never outlives it.
struct ReadAheadStop {
  void operator()(ReadAhead* ahead) const;
};
using ReadAheadRing = std::unique_ptr<ReadAhead, ReadAheadStop>;

// Starts reading the regular file open on fd from its current offset, blocks of blockSize
// bytes each. The thread makes the very read calls, in the same order, that a caller reading
// blocks of blockSize with ReadFileBytes makes until one gives no bytes or fails; then it
// reads no more. Empty, quietly, for a file that is not a regular one and when the thread or
// the ring cannot be had (a process or memory limit): the caller then reads itself. The thread
// takes no signal: handlers, and the interruptions they cause, stay with the other threads.
ReadAheadRing StartReadAhead(int fd, std::size_t blockSize);

// The next block in file order: block (blockSize bytes, from new[]) is swapped for it, and its
// byte count returned, 0 at the end of the file. The block handed back stays the caller's until
// the next call. Where the read of this block failed, the run fails here with the message
// ReadFileBytes gives for it, and block is not touched; an end signal that arrives while the
// block is awaited ends the run (SignalEnd).
std::size_t TakeReadAheadBlock(ReadAhead& ahead, std::unique_ptr<char[]>& block);

}  // namespace tolrep
