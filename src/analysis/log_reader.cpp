// The log line reader. Bytes come in large blocks; a scan finds the next byte the line rules
// care about (CR, LF, NUL, Ctrl-Z) and the run before it is copied into the line in one piece.
//
// Details the rules leave to us: a NUL is a byte of the file that is not stored, so it stands
// between a CR and an LF (CR NUL LF does not consume the LF) and between a stored LF and a CR.
// A line longer than MaxTextLength is cut to its first MaxTextLength characters and the rest
// of it is read and dropped under the same line-end rules; the next line is not affected.
#include "analysis/log_reader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "analysis/byte_scan.h"
#include "analysis/markers.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/read_ahead.h"
#include "platform/signals.h"
#include "platform/stream_writes.h"
#include "text/run_end.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char Nul = '\0';

// Appends [from, to) to line as far as the text limit allows.
void AppendCapped(std::string& line, const char* from, const char* to) {
  const std::size_t room = MaxTextLength - line.size();
  const std::size_t count = static_cast<std::size_t>(to - from);
  line.append(from, count < room ? count : room);
}

void AppendCapped(std::string& line, char c) {
  if (line.size() < MaxTextLength) line.push_back(c);
}

// Writes the block's bytes from PassFrom on to PassTo, before the block is read anew.
void PassBlockBytes(LogChannel& log) {
  const std::int64_t blockEnd = log.BlockOffset + static_cast<std::int64_t>(log.Filled);
  if (log.PassFrom >= blockEnd) return;
  const std::int64_t from = log.PassFrom > log.BlockOffset ? log.PassFrom : log.BlockOffset;
  const char* const bytes = log.Block.get() + (from - log.BlockOffset);
  const auto count = static_cast<std::size_t>(blockEnd - from);
  if (log.PassError == 0) log.PassError = WriteStreamBytes(log.PassTo, bytes, count);
  log.LastPassed = bytes[count - 1];
  log.PassFrom = blockEnd;
}

// Bytes looked at one by one before a search is called: the pieces of a damaged line (text
// between NULs, a line of a NUL alone) are short, and a call costs more than they do.
constexpr std::ptrdiff_t ShortPiece = 4;

// FindLineByte, the first few bytes stepped over one by one.
const char* NextLineByte(const char* from, const char* end) {
  const char* const near = end - from > ShortPiece ? from + ShortPiece : end;
  const char* p = from;
  while (p != near && !IsLineByte(*p)) ++p;
  return p == near && near != end ? FindLineByte(near, end) : p;
}

bool IsMarkerFirstByte(char byte) {
  const FirstBytes& first = MarkerFirstBytes;
  return byte == first.Bytes[0] || byte == first.Bytes[1] || byte == first.Bytes[2];
}

// Whether a marker starts at p, the NULs between its bytes dropped as the line rules drop them,
// within [p, end). (One that runs past end is in a line that does too, which is not skipped.)
bool MarkerStartsSkippingNuls(const char* p, const char* end) {
  for (const std::string_view marker : LineMarkerTexts) {
    const char* q = p;
    std::size_t matched = 0;
    for (; matched < marker.size() && q != end; ++q) {
      if (*q == Nul) continue;
      if (*q != marker[matched]) break;
      ++matched;
    }
    if (matched == marker.size()) return true;
  }
  return false;
}

// SkipNuls from a NUL, a lone one without a call.
const char* PastNuls(const char* nul, const char* end) {
  const char* const next = nul + 1;
  return next == end || *next == Nul ? SkipNuls(next, end) : next;
}

// Keeps what is still needed of the block, which is about to be read anew: from KeepFrom or
// the start of the line being read (unless its bytes are passed on), whichever comes first.
void KeepBlockBytes(LogChannel& log) {
  const std::int64_t blockEnd = log.BlockOffset + static_cast<std::int64_t>(log.Filled);
  const std::int64_t lineStart = log.PassTo != nullptr ? NothingToKeep : log.LineStart;
  const std::int64_t need = log.KeepFrom < lineStart ? log.KeepFrom : lineStart;
  if (need >= blockEnd) {
    ClearStore(log.Kept);
    return;
  }
  if (need >= log.BlockOffset || StoreSize(log.Kept) == 0) {
    const std::int64_t from = need > log.BlockOffset ? need : log.BlockOffset;
    ClearStore(log.Kept);
    AppendToStore(log.Kept, log.Block.get() + (from - log.BlockOffset),
                  static_cast<std::size_t>(blockEnd - from));
    log.KeptFrom = from;
    return;
  }
  if (need > log.KeptFrom) {
    ForgetStoreFront(log.Kept, need - log.KeptFrom);
    log.KeptFrom = need;
  }
  AppendToStore(log.Kept, log.Block.get(), log.Filled);
}

}  // namespace

bool LogExists(std::string_view name, std::filesystem::path& foundPath) {
  if (NamesMissingDrive(name)) FailRun("Device unavailable");
  if (HasBadNameCharacter(name)) FailRun("Bad file name");
  if (HasWildcard(name)) {
    foundPath = PathOfName(name);
    return PatternMatchesFile(foundPath);
  }
  foundPath = FindNameInAnyCase(PathOfName(name));
  switch (LookUpFile(foundPath)) {
    case FileLookup::NameTooLong:
      FailRun("Bad file name");
    case FileLookup::OrdinaryFile:
    case FileLookup::AccessRefused:  // opening it tells what the refusal is
      return true;
    case FileLookup::Missing:
      break;
  }
  return false;
}

void OpenLog(LogChannel& log, const std::filesystem::path& path) {
  if (HasWildcard(NameOfPath(path))) FailRun("Bad file name");
  CloseLog(log);
  if (log.BlockSize == 0) log.BlockSize = LogBlockSize;
  log.Block = std::make_unique_for_overwrite<char[]>(log.BlockSize);
  log.Fd = OpenFileForReading(path);
  if (log.ReadsAhead) log.Ahead = StartReadAhead(log.Fd, log.BlockSize);
}

bool FillLogBlock(LogChannel& log) {
  if (log.Position < log.Filled) return true;
  if (log.PhysicalEnd || !log.Block || log.Fd < 0) return false;
  // Once per block: a line or run of NUL bytes may span many blocks.
  StopOnEndSignal();
  if (log.PassTo != nullptr) PassBlockBytes(log);
  if (log.KeepsBytes) KeepBlockBytes(log);
  log.BlockOffset += static_cast<std::int64_t>(log.Filled);
  log.Position = 0;
  log.Filled = log.Ahead ? TakeReadAheadBlock(*log.Ahead, log.Block)
                         : ReadFileBytes(log.Fd, log.Block.get(), log.BlockSize);
  if (log.Filled == 0) log.PhysicalEnd = true;
  return log.Filled != 0;
}

namespace {

// ReadLogLine's rules. With inBlockOnly the next block is never read: a line that would need
// it leaves the position where it was, and the answer is false.
bool ReadLine(LogChannel& log, std::string& line, bool inBlockOnly) {
  line.clear();
  if (log.CtrlZSeen) return true;
  const std::size_t start = log.Position;
  bool afterStoredLineFeed = false;  // the byte just before is an LF stored in the line
  while (inBlockOnly ? log.Position < log.Filled : FillLogBlock(log)) {
    const char* const block = log.Block.get();
    const char* const from = block + log.Position;
    const char* const end = block + log.Filled;
    const char* const special = NextLineByte(from, end);
    if (special != from) {
      AppendCapped(line, from, special);
      afterStoredLineFeed = false;
    }
    log.Position = static_cast<std::size_t>(special - block);
    if (special == end) continue;
    switch (*special) {
      case CarriageReturn:
        ++log.Position;
        if (afterStoredLineFeed) {
          AppendCapped(line, CarriageReturn);
          afterStoredLineFeed = false;
          break;
        }
        if (inBlockOnly && log.Position == log.Filled) {
          log.Position = start;  // whether an LF follows is in the next block
          return false;
        }
        if ((log.Position < log.Filled || FillLogBlock(log)) && log.Block[log.Position] == LineFeed)
          ++log.Position;
        return true;
      case LineFeed:
        ++log.Position;
        AppendCapped(line, LineFeed);
        afterStoredLineFeed = true;
        break;
      case Nul: {  // dropped, and so is the rest of a run of them, in one go
        const char* p = PastNuls(special, end);
        // Text with a NUL after each byte (a log saved as UTF-16) goes on here, pair by pair.
        char text[64];
        std::size_t kept = 0;
        while (end - p >= 2 && !IsLineByte(p[0]) && p[1] == Nul) {
          text[kept++] = p[0];
          p += 2;
          if (kept == sizeof text) {
            AppendCapped(line, text, text + kept);
            kept = 0;
          }
        }
        if (kept != 0) AppendCapped(line, text, text + kept);
        log.Position = static_cast<std::size_t>(p - block);
        afterStoredLineFeed = false;
        break;
      }
      default:  // Ctrl-Z: the line ends here and nothing behind it is ever read
        log.CtrlZSeen = true;
        return true;
    }
  }
  if (!inBlockOnly) return true;
  log.Position = start;
  return false;
}

}  // namespace

void ReadLogLine(LogChannel& log, std::string& line) {
  // A line that goes on in the next block is kept whole for a reader that keeps bytes.
  log.LineStart = log.BlockOffset + static_cast<std::int64_t>(log.Position);
  ReadLine(log, line, false);
  log.LineStart = NothingToKeep;
}

bool ReadLogLineInBlock(LogChannel& log, std::string& line) {
  return ReadLine(log, line, true);
}

namespace {

// The damaged line from p on that holds no marker (the NULs in it dropped), stepped over one
// byte at a time: where the next line starts, or nullptr where it is not such a line within
// the block.
const char* PastDamagedUnmarkedLine(const char* p, const char* end) {
  bool damaged = false;
  bool afterStoredLineFeed = false;
  for (;; ++p) {
    if (p == end) return nullptr;
    const char byte = *p;
    if (byte == CarriageReturn && !afterStoredLineFeed) break;
    if (byte == EndOfFileMark || (IsMarkerFirstByte(byte) && MarkerStartsSkippingNuls(p, end)))
      return nullptr;
    damaged = damaged || byte == LineFeed || byte == Nul;
    afterStoredLineFeed = byte == LineFeed;
  }
  // p is the CR that ends the line; whether an LF follows must be in the block.
  if (!damaged || end - p < 2) return nullptr;
  return p + (p[1] == LineFeed ? 2 : 1);
}

}  // namespace

std::size_t SkipDamagedLineRun(LogChannel& log) {
  if (log.CtrlZSeen) return 0;
  const char* const block = log.Block.get();
  const char* next = nullptr;
  const std::size_t lines = SkipDamagedRun(block + log.Position, block + log.Filled, next);
  log.Position = static_cast<std::size_t>(next - block);
  return lines;
}

std::size_t SkipDamagedUnmarkedLines(LogChannel& log) {
  if (log.CtrlZSeen) return 0;
  const char* const block = log.Block.get();
  const char* const end = block + log.Filled;
  std::size_t lines = 0;
  for (;;) {
    // Lines without a marker's first byte in bulk, then one that may hold one byte by byte.
    lines += SkipDamagedLineRun(log);
    const char* const next = PastDamagedUnmarkedLine(block + log.Position, end);
    if (next == nullptr) return lines;
    log.Position = static_cast<std::size_t>(next - block);
    ++lines;
  }
}

void KeepLogBytesFrom(LogChannel& log, std::int64_t from) {
  log.KeepFrom = from;
  if (StoreSize(log.Kept) == 0) return;
  if (from >= log.BlockOffset) {
    ClearStore(log.Kept);
  } else if (from > log.KeptFrom) {
    ForgetStoreFront(log.Kept, from - log.KeptFrom);
    log.KeptFrom = from;
  }
}

std::int64_t AppendLogBytes(const LogChannel& log, std::int64_t from, std::int64_t to,
                            std::string& bytes, std::size_t most) {
  if (from >= to) return from;
  if (from < log.BlockOffset) {
    const std::int64_t keptEnd = to < log.BlockOffset ? to : log.BlockOffset;
    if (from >= log.KeptFrom && StoreSize(log.Kept) != 0) {
      const auto kept = static_cast<std::size_t>(keptEnd - from);
      const std::size_t count = kept < most ? kept : most;
      AppendFromStore(log.Kept, from - log.KeptFrom, count, bytes);
      most -= count;
      if (count < kept) return from + static_cast<std::int64_t>(count);
    }
    from = keptEnd;
  }
  if (from < to && most > 0) {
    const auto count = static_cast<std::size_t>(to - from) < most
                           ? static_cast<std::size_t>(to - from)
                           : most;
    bytes.append(log.Block.get() + (from - log.BlockOffset), count);
    from += static_cast<std::int64_t>(count);
  }
  return from;
}

void StoreLogBytes(const LogChannel& log, std::int64_t from, std::int64_t to, ByteStore& store) {
  if (from >= to) return;
  if (from >= log.BlockOffset) {  // most lines: in the block at hand
    AppendToStore(store, log.Block.get() + (from - log.BlockOffset),
                  static_cast<std::size_t>(to - from));
    return;
  }
  constexpr std::size_t Piece = 64 * 1024;
  std::string piece;
  while (from < to) {
    piece.clear();
    from = AppendLogBytes(log, from, to, piece, Piece);
    AppendToStore(store, piece.data(), piece.size());
  }
}

void CloseLog(LogChannel& log) {
  log.Ahead.reset();  // the thread reads the descriptor: it stops first
  CloseFile(log.Fd);
  log.Block.reset();
  log.Position = 0;
  log.Filled = 0;
  log.PhysicalEnd = false;
  log.CtrlZSeen = false;
  log.BlockOffset = 0;
  log.KeepFrom = NothingToKeep;
  log.LineStart = NothingToKeep;
  CloseStore(log.Kept);
  log.PassTo = nullptr;
  log.PassFrom = NothingToKeep;
}

}  // namespace tolrep
