#pragma once
// Bytes held in order for as long as a reader needs them, however many there are: the first
// MemoryBound of them in memory, the rest in an unnamed temporary file (platform/spill_file.h),
// so that the memory a store takes is bounded while the bytes are not. Bytes are appended at
// the end and forgotten from the front; reads go by position from the first byte held.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolrep {

// The bytes a store keeps in memory, unless its user asks for another bound (tests make it
// small, so that a small log fills the file).
inline constexpr std::size_t DefaultMemoryBound = 1 << 20;

// The bytes of the file written or read in one go: the file's pieces in memory are no larger
// (nor larger than the store's bound, so that a small bound puts a small log in the file).
inline constexpr std::size_t SpillPiece = 64 * 1024;

struct ByteStore {
  std::size_t MemoryBound = DefaultMemoryBound;  // set before the first byte is appended
  std::string Memory;                            // the bytes at the positions below MemoryBound
  int File = -1;             // those from MemoryBound on, at file offset 0 on; opened when needed
  std::int64_t Written = 0;  // the file's bytes written so far, from offset 0
  std::string Tail;          // the bytes after them, gathered to be written in one piece
  // The file's bytes at the offsets from WindowAt on that were read last: a read of a few
  // bytes reads a piece. Kept for reads of a store that is not changed by them.
  mutable std::string Window;
  mutable std::int64_t WindowAt = 0;
  std::int64_t Begin = 0;  // the position of the first byte held (those before are forgotten)
  std::int64_t End = 0;    // the position after the last byte held
};

// A temporary file that could not be made, written or read: thrown by the procedures below,
// which end the run. What names the file ("temporary file in /tmp"); Error is errno's reason.
struct StoreFailure {
  std::string What;
  int Error = 0;
};

inline std::int64_t StoreSize(const ByteStore& store) {
  return store.End - store.Begin;
}

// The procedures below for the bytes that reach the file.
void AppendToStoreFile(ByteStore& store, const char* data, std::size_t size);
void ReadFromStoreFile(const ByteStore& store, std::int64_t at, char* data, std::size_t size);
void ClearStoreFile(ByteStore& store);

// Most stores of a listing stay in memory, so that is where these go first.
inline void AppendToStore(ByteStore& store, const char* data, std::size_t size) {
  if (static_cast<std::uint64_t>(store.End) + size <= store.MemoryBound) {
    store.Memory.append(data, size);
    store.End += static_cast<std::int64_t>(size);
    return;
  }
  AppendToStoreFile(store, data, size);
}
// Forgets every byte; the memory and the file are kept for the bytes to come.
inline void ClearStore(ByteStore& store) {
  store.Memory.clear();
  if (store.Written != 0 || !store.Tail.empty()) ClearStoreFile(store);
  store.Begin = 0;
  store.End = 0;
}
// Forgets the first count bytes held (at most all of them).
inline void ForgetStoreFront(ByteStore& store, std::int64_t count) {
  if (count >= StoreSize(store)) {
    ClearStore(store);
    return;
  }
  store.Begin += count;
}
// Reads size bytes, from the one at at (counted from the first byte held) on, into data.
inline void ReadFromStore(const ByteStore& store, std::int64_t at, char* data, std::size_t size) {
  const auto position = static_cast<std::uint64_t>(store.Begin + at);
  if (position + size <= store.Memory.size()) {
    store.Memory.copy(data, size, position);
    return;
  }
  ReadFromStoreFile(store, at, data, size);
}
// Appends size bytes, from the one at at on, to out.
inline void AppendFromStore(const ByteStore& store, std::int64_t at, std::size_t size,
                            std::string& out) {
  const auto position = static_cast<std::uint64_t>(store.Begin + at);
  if (position + size <= store.Memory.size()) {
    out.append(store.Memory, position, size);
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + size);
  ReadFromStoreFile(store, at, out.data() + start, size);
}
// Forgets every byte, gives the memory back and closes the file, which is gone then.
void CloseStore(ByteStore& store);

}  // namespace tolrep
