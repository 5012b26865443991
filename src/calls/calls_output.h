#pragma once
// Where tolrep-calls writes: standard output, or a named file that is written under a
// temporary name beside it and renamed over it only when everything was written, so that a
// failed run leaves nothing half-written under the name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolrep {

// Bytes are gathered and written in pieces of this size.
inline constexpr std::size_t CallsOutputPiece = 256 * 1024;

struct CallsOutput {
  std::FILE* File = nullptr;
  bool ToStandardOutput = true;
  std::string Name;  // as typed, for messages
  std::filesystem::path Final;
  std::filesystem::path Temporary;
  std::string Pending;
  int Error = 0;  // the first write error (errno), 0 while none
};

// Opens the output: standard output for an empty name, else a new temporary file beside name.
// False with errno's reason in message when it cannot be created.
bool OpenCallsOutput(CallsOutput& output, const std::string& name, std::string& message);
// Writes everything, closes and (for a named file) renames the temporary file over the name.
// False with the reason in message; the temporary file is then removed.
bool FinishCallsOutput(CallsOutput& output, std::string& message);
// Closes and removes the temporary file of a run that failed; standard output is left alone.
void AbandonCallsOutput(CallsOutput& output);

// Writes out the pending bytes (all of them, or when they fill a piece); a failed write is
// kept in Error and the bytes after it are dropped.
void WriteCallsPending(CallsOutput& output);
inline void WriteCallsOutputIfDue(CallsOutput& output) {
  if (output.Pending.size() >= CallsOutputPiece) WriteCallsPending(output);
}

}  // namespace tolrep
