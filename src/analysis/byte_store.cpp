#include "analysis/byte_store.h"

#include "platform/spill_file.h"

namespace tolrep {

namespace {

[[noreturn]] void FailStore(int error) {
  throw StoreFailure{"temporary file in " + SpillFolder(), error};
}

// The first position held in the file.
std::int64_t BoundOf(const ByteStore& store) {
  constexpr auto most = static_cast<std::size_t>(INT64_MAX);
  return static_cast<std::int64_t>(store.MemoryBound < most ? store.MemoryBound : most);
}

// The size of the file's pieces in memory.
std::size_t PieceOf(const ByteStore& store) {
  if (store.MemoryBound == 0) return 1;
  return store.MemoryBound < SpillPiece ? store.MemoryBound : SpillPiece;
}

void WriteTail(ByteStore& store) {
  int error = 0;
  if (store.File < 0 && (store.File = OpenSpillFile(error)) < 0) FailStore(error);
  if (!WriteSpillBytes(store.File, store.Written, store.Tail.data(), store.Tail.size(), error)) {
    FailStore(error);
  }
  store.Written += static_cast<std::int64_t>(store.Tail.size());
  store.Tail.clear();
}

// Reads size bytes from the file offset at on, of the file's bytes and the tail's.
void ReadFileBytes(const ByteStore& store, std::int64_t at, char* data, std::size_t size) {
  while (size > 0) {
    std::size_t here = 0;
    const auto windowEnd = store.WindowAt + static_cast<std::int64_t>(store.Window.size());
    if (at >= store.Written) {  // the rest is in the tail
      store.Tail.copy(data, size, static_cast<std::size_t>(at - store.Written));
      return;
    }
    const auto written = static_cast<std::size_t>(store.Written - at);
    if (at >= store.WindowAt && at < windowEnd) {
      here = static_cast<std::size_t>(windowEnd - at);
      if (here > size) here = size;
      store.Window.copy(data, here, static_cast<std::size_t>(at - store.WindowAt));
    } else if (size >= PieceOf(store)) {  // a large read goes straight to data
      here = size < written ? size : written;
      int error = 0;
      if (!ReadSpillBytes(store.File, at, data, here, error)) FailStore(error);
    } else {
      const std::size_t piece = PieceOf(store) < written ? PieceOf(store) : written;
      store.Window.resize(piece);
      store.WindowAt = at;
      int error = 0;
      if (!ReadSpillBytes(store.File, at, store.Window.data(), piece, error)) {
        store.Window.clear();
        FailStore(error);
      }
      continue;
    }
    at += static_cast<std::int64_t>(here);
    data += here;
    size -= here;
  }
}

}  // namespace

void AppendToStoreFile(ByteStore& store, const char* data, std::size_t size) {
  if (size == 0) return;
  const std::int64_t bound = BoundOf(store);
  if (store.End < bound) {
    const std::size_t room = static_cast<std::size_t>(bound - store.End);
    const std::size_t here = size < room ? size : room;
    store.Memory.append(data, here);
    store.End += static_cast<std::int64_t>(here);
    data += here;
    size -= here;
    if (size == 0) return;
  }
  store.Tail.append(data, size);
  store.End += static_cast<std::int64_t>(size);
  if (store.Tail.size() >= PieceOf(store)) WriteTail(store);
}

void ClearStoreFile(ByteStore& store) {
  // A file that grew large (beyond 16 times the memory bound) is closed, which gives its room
  // on the disk back; a small one is kept for the bytes to come.
  if (store.Written / 16 > BoundOf(store)) CloseSpillFile(store.File);
  store.Written = 0;
  store.Tail.clear();
  store.Window.clear();
  store.WindowAt = 0;
}

void ReadFromStoreFile(const ByteStore& store, std::int64_t at, char* data, std::size_t size) {
  const std::int64_t bound = BoundOf(store);
  std::int64_t position = store.Begin + at;
  if (position < bound) {
    const std::size_t room = static_cast<std::size_t>(bound - position);
    const std::size_t here = size < room ? size : room;
    store.Memory.copy(data, here, static_cast<std::size_t>(position));
    position += static_cast<std::int64_t>(here);
    data += here;
    size -= here;
  }
  if (size > 0) ReadFileBytes(store, position - bound, data, size);
}

void CloseStore(ByteStore& store) {
  ClearStore(store);
  std::string().swap(store.Memory);
  std::string().swap(store.Tail);
  std::string().swap(store.Window);
  CloseSpillFile(store.File);
}

}  // namespace tolrep
