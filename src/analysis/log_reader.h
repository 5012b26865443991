#pragma once
// The log line reader: CR, CR LF and the LF rules, NUL dropped, Ctrl-Z ends everything.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/byte_store.h"
#include "platform/read_ahead.h"

namespace tolrep {

// Bytes per read of the file, unless a channel asks for others (BlockSize).
inline constexpr std::size_t LogBlockSize = 64 * 1024;

// Ctrl-Z, the DOS end-of-file mark: nothing behind the first one is read.
inline constexpr char EndOfFileMark = '\x1a';

// The bytes the line rules act on: CR and LF end lines, NUL is dropped, Ctrl-Z ends the log.
inline constexpr bool IsLineByte(char c) {
  return c == '\r' || c == '\n' || c == '\0' || c == EndOfFileMark;
}

// A file offset beyond every file: no byte is to be kept.
inline constexpr std::int64_t NothingToKeep = INT64_MAX;

struct LogChannel {
  int Fd = -1;
  std::size_t BlockSize = LogBlockSize;  // bytes per read; tests make it small
  std::unique_ptr<char[]> Block;         // BlockSize bytes
  std::size_t Position = 0;              // next unread byte in Block
  std::size_t Filled = 0;                // bytes of Block holding file data
  bool PhysicalEnd = false;              // the file has no more bytes beyond Block
  bool CtrlZSeen = false;
  std::int64_t BlockOffset = 0;          // the file offset of Block[0]
  // For a reader that needs lines as they stand in the file (AppendLogBytes): with KeepsBytes,
  // before a block is read anew, its bytes from the file offset KeepFrom on are kept, and so are
  // those of a line that ReadLogLine is reading across the block's end (from LineStart on):
  // Kept holds the file's bytes from KeptFrom up to BlockOffset. However many they are (a
  // search of millions of lines, a line of a gigabyte), Kept's memory stays within its bound:
  // the rest is in its temporary file (analysis/byte_store.h).
  bool KeepsBytes = false;
  std::int64_t KeepFrom = NothingToKeep;
  std::int64_t LineStart = NothingToKeep;
  std::int64_t KeptFrom = 0;
  ByteStore Kept;
  // For a reader that writes a stretch of the file on as it reads it (the slice, a call's
  // search): with PassTo set, before a block is read anew, its bytes from PassFrom on are
  // written to PassTo and PassFrom moves to the block's end, and a line read across the
  // block's end is not kept (its bytes are written on instead). A failed write leaves its
  // errno in PassError, and nothing more is written. PassTo holds no buffered bytes of its own
  // (it is unbuffered): the bytes go straight out with WriteStreamBytes, which an end signal
  // stops.
  std::FILE* PassTo = nullptr;
  std::int64_t PassFrom = NothingToKeep;
  int PassError = 0;
  char LastPassed = '\0';  // the last byte written to PassTo
  // The file's blocks read ahead on a thread of its own (platform/read_ahead.h), where the file
  // allows it: FillLogBlock then takes the next block from the ring instead of reading it, with
  // the same bytes, the same block ends and a failed read's error at the same block. Unset,
  // OpenLog reads on the calling thread (a test of that way).
  bool ReadsAhead = true;
  ReadAheadRing Ahead;
};

// True when the typed name denotes at least one ordinary visible file, found in any letter case
// (see the name mapping in platform/dos_names.h); a name with a wildcard is a pattern. Fails
// the run with "Device unavailable" for a drive this system lacks and "Bad file name". On
// true, foundPath is the path to open.
bool LogExists(std::string_view name, std::filesystem::path& foundPath);
// Opens the file for reading and makes it the input channel; fails the run on refusal, with
// "Bad file name" for a wildcard.
void OpenLog(LogChannel& log, const std::filesystem::path& path);
// Makes at least one unread byte available in the block, reading the next block when this
// one is used up; false at the physical end of the file.
bool FillLogBlock(LogChannel& log);
// True when no byte is left, the next byte is Ctrl-Z, or a Ctrl-Z was already met; reads the
// next block when this one is used up, and leaves the position as it is.
inline bool LogAtEnd(LogChannel& log) {
  if (log.CtrlZSeen) return true;
  if (log.Position >= log.Filled && !FillLogBlock(log)) return true;
  if (log.Block[log.Position] == EndOfFileMark) log.CtrlZSeen = true;
  return log.CtrlZSeen;
}
// The next line into line (its buffer reused). Call only when LogAtEnd is false. Lines longer
// than MaxTextLength are cut to it; the rest of such a line is skipped.
void ReadLogLine(LogChannel& log, std::string& line);
// Keeps the bytes from the file offset from on (see KeepsBytes), forgetting those before it.
void KeepLogBytesFrom(LogChannel& log, std::int64_t from);
// Appends the file's bytes [from, to) to bytes, at most most of them: they must be kept or in
// the block. Gives the file offset after the last byte appended, to go on from.
std::int64_t AppendLogBytes(const LogChannel& log, std::int64_t from, std::int64_t to,
                            std::string& bytes, std::size_t most = SIZE_MAX);
// Appends the file's bytes [from, to) to store, as AppendLogBytes does, piece by piece.
void StoreLogBytes(const LogChannel& log, std::int64_t from, std::int64_t to, ByteStore& store);
// ReadLogLine where the line ends inside the block at hand (at a line end whose next byte is
// in the block too, or at a Ctrl-Z), so that the file is not read and no end signal looked
// at: true, with the line read. False where the line needs the next block; the position is
// then as it was, and line holds nothing of use.
bool ReadLogLineInBlock(LogChannel& log, std::string& line);
// Steps over the lines from the position on that ReadLogLineInBlock would read as damaged ones
// (a NUL dropped or an LF stored in them) holding no marker of LineMarkerTexts
// (analysis/markers.h), without storing them; gives how many. Stops at the start of the first
// other line: a clean one, one that may hold a marker, one ending at or after the block's last
// byte, or one a Ctrl-Z cuts. Lines without a marker's first byte or a stored LF are taken in
// bulk (SkipDamagedLineRun), the others one byte at a time.
std::size_t SkipDamagedUnmarkedLines(LogChannel& log);
// The bulk part alone: steps over the lines from the position on that SkipDamagedRun
// (analysis/byte_scan.h) takes within the block; gives how many.
std::size_t SkipDamagedLineRun(LogChannel& log);
// Closes the log; does nothing when it is not open.
void CloseLog(LogChannel& log);

}  // namespace tolrep
