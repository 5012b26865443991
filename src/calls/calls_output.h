#pragma once
// Where tolrep-calls writes: standard output, or a named file that is written under a
// temporary name beside it and renamed over it only when everything was written, so that a
// failed run leaves nothing half-written under the name.
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "calls/call_records.h"

namespace tolrep {

// Bytes are gathered and written in pieces of this size.
inline constexpr std::size_t CallsOutputPiece = 256 * 1024;

// The second thread that writes the pieces of a long listing while the next piece is made.
struct CallsWriter {
  std::mutex Lock;
  std::condition_variable_any Turn;  // Writing set, or cleared once the bytes are written
  std::string Bytes;                 // the piece handed over; the writer's while Writing
  CallRecords Records;  // handed over with Bytes: their rows are made and written after Bytes
  RowMaker Rows;        // the writer's own
  bool Writing = false;
  int Error = 0;  // the writer's first write error (errno); the bytes handed after it are dropped
  std::jthread Thread;  // last, so that it is stopped and joined before the rest goes
};

struct CallsOutput {
  std::FILE* File = nullptr;
  bool ToStandardOutput = true;
  std::string Name;  // as typed, for messages
  std::filesystem::path Final;      // the file replaced (a link's target)
  std::filesystem::path Temporary;  // empty where Final is written in place (no regular file)
  std::string Pending;
  int Error = 0;  // the first write error (errno), 0 while none; the writer's, once it is seen
  // Set by WritePiecesAhead: full pieces go to a second thread (Writer, started with the first
  // one), which writes them while the next is made. Unset, every piece is written before
  // WriteCallsOutputIfDue returns.
  bool WritesAhead = false;
  bool WritesDirectly = false;  // set by WritePiecesDirectly
  std::unique_ptr<CallsWriter> Writer;
  bool WriterLeftRunning = false;  // detached after an end signal, perhaps still in a write
  std::unique_ptr<RowMaker> Rows;  // where no writer thread can be had, the rows are made here
};

// Opens the output: standard output for an empty name, else a new temporary file beside name
// (beside the file a link names); a name that is a device or a FIFO is written directly.
// False with errno's reason in message when it cannot be created.
bool OpenCallsOutput(CallsOutput& output, const std::string& name, std::string& message);
// Writes everything, closes and (for a named file) renames the temporary file over the name.
// False with the reason in message; the temporary file is then removed.
bool FinishCallsOutput(CallsOutput& output, std::string& message);
// Closes and removes the temporary file of a run that failed; standard output is left alone.
void AbandonCallsOutput(CallsOutput& output);

// For a listing of many pieces, before anything is written: the pieces go to the file through
// a second thread, each in one write (the stream's own buffer would only split them).
void WritePiecesAhead(CallsOutput& output);
// For a slice, before anything is written: each piece goes to the file in one write of this
// thread, and so do the log's bytes (LogChannel::PassTo), so that an end signal stops a write
// to a reader that stalls (a stream's own writes would go on after it).
void WritePiecesDirectly(CallsOutput& output);
// Writes out the pending bytes, after those handed to the writer; a failed write is kept in
// Error and the bytes after it are dropped. Everything is in the file when it returns.
void WriteCallsPending(CallsOutput& output);
// Hands the pending bytes to the writer (started here the first time), once it has written the
// piece before; Error then holds the writer's error, if it had one.
void HandCallsPending(CallsOutput& output);
// HandCallsPending with records: after the pending bytes, the writer makes the rows of the
// records (AppendRowsOfRecords) and writes them; records get the writer's empty ones back
// (which may have no room yet: MakeRecordRoom). A listing of rows hands its last records before
// it finishes the output.
void HandCallRecords(CallsOutput& output, CallRecords& records);
// Writes out (or with WritesAhead hands over) the pending bytes once they fill a piece.
inline void WriteCallsOutputIfDue(CallsOutput& output) {
  if (output.Pending.size() < CallsOutputPiece) return;
  if (output.WritesAhead) {
    HandCallsPending(output);
  } else {
    WriteCallsPending(output);
  }
}

}  // namespace tolrep
