#include "calls/calls_output.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <system_error>
#include <utility>

#include "platform/signals.h"
#include "platform/stream_writes.h"

namespace tolrep {

namespace {

// A name beside final that no file has: the final name, a dot and random hexadecimal digits.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& final, unsigned salt) {
  std::filesystem::path name = final;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", salt);
  name += suffix;
  return name;
}

std::string ReasonOf(int error) { return std::strerror(error); }

}  // namespace

bool OpenCallsOutput(CallsOutput& output, const std::string& name, std::string& message) {
  output.Pending.reserve(CallsOutputPiece + 4096);
  if (name.empty()) {
    output.ToStandardOutput = true;
    output.Name = "standard output";
    output.File = stdout;
    return true;
  }
  output.ToStandardOutput = false;
  output.Name = name;
  output.Final = std::filesystem::path(name);
  std::error_code failure;
  // A link is followed: the file it names is replaced, and the link stays.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(output.Final, failure))) {
    const std::filesystem::path target = std::filesystem::canonical(output.Final, failure);
    if (!failure) output.Final = target;
  }
  // A name that is there but is no regular file (a device, a FIFO) is written in place:
  // renaming over it would put a file where the device was.
  const std::filesystem::file_status status = std::filesystem::status(output.Final, failure);
  if (!failure && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    output.File = std::fopen(output.Final.string().c_str(), "wb");
    if (output.File != nullptr) return true;
    // A FIFO's open waits for its reader; an end signal cuts it short.
    if (errno == EINTR) StopOnEndSignal();
    message = name + ": " + ReasonOf(errno);
    return false;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    output.Temporary = TemporaryNameBeside(output.Final, random());
    // "x": created here, never an existing file of that name.
    output.File = CreateStreamFile(output.Temporary);
    if (output.File != nullptr) return true;
    if (errno != EEXIST) break;
  }
  message = name + ": " + ReasonOf(errno);
  return false;
}

namespace {

// The error of writing bytes out (0 for none). A stream of pieces written ahead or directly
// holds no buffered bytes of its own: each piece goes to its file in one write.
int WriteErrorOf(std::FILE* file, bool direct, const std::string& bytes) {
  if (bytes.empty()) return 0;
  if (direct) return WriteStreamBytes(file, bytes.data(), bytes.size());
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return 0;
  return errno != 0 ? errno : EIO;
}

// The writer's loop: each piece handed over is written (or dropped after a failed write) and
// given back empty, until the output stops the thread.
void WriteHandedPieces(std::stop_token stop, CallsWriter& writer, std::FILE* file) {
  std::unique_lock lock(writer.Lock);
  while (writer.Turn.wait(lock, stop, [&writer] { return writer.Writing; })) {
    const bool failedBefore = writer.Error != 0;
    lock.unlock();
    int error = 0;
    if (!failedBefore) {
      if (writer.Records.Used != 0) AppendRowsOfRecords(writer.Rows, writer.Records, writer.Bytes);
      error = WriteErrorOf(file, true, writer.Bytes);
    }
    writer.Bytes.clear();
    writer.Records.Used = 0;
    lock.lock();
    if (!failedBefore) writer.Error = error;
    writer.Writing = false;
    writer.Turn.notify_all();
  }
}

// Waits until the writer has written what it was handed, and takes its error. A writer whose
// reader stalls may never be done: an end signal that arrives meanwhile ends the wait, with
// EINTR for the error.
void AwaitWriter(CallsOutput& output) {
  if (!output.Writer) return;
  CallsWriter& writer = *output.Writer;
  std::unique_lock lock(writer.Lock);
  while (!writer.Turn.wait_for(lock, std::chrono::milliseconds(50),
                               [&writer] { return !writer.Writing; })) {
    if (EndSignalArrived() != 0) {
      if (output.Error == 0) output.Error = EINTR;
      return;
    }
  }
  if (output.Error == 0) output.Error = writer.Error;
}

// Stops the writer after the piece it writes, if any, and waits for its end. Once an end
// signal has arrived, the writer may be held in a write to a reader that stalls: it is left to
// the end of the program, which the signal brings, and not waited for; true then, and the
// file stays the writer's (it may be in a write to it): it is never closed under it.
bool StopWriter(CallsOutput& output) {
  if (output.Writer && EndSignalArrived() != 0) {
    output.Writer->Thread.detach();
    (void)output.Writer.release();  // still the detached writer's
    output.WriterLeftRunning = true;
    return true;
  }
  output.Writer.reset();
  return output.WriterLeftRunning;
}

}  // namespace

void WritePiecesAhead(CallsOutput& output) {
  output.WritesAhead = true;
  std::setvbuf(output.File, nullptr, _IONBF, 0);
}

void WritePiecesDirectly(CallsOutput& output) {
  output.WritesDirectly = true;
  std::setvbuf(output.File, nullptr, _IONBF, 0);
}

namespace {

// Starts the writer the first time; false where no thread is to be had (a limit on them).
bool StartWriter(CallsOutput& output) {
  if (output.Writer) return true;
  output.Writer = std::make_unique<CallsWriter>();
  output.Writer->Bytes.reserve(output.Pending.capacity());
  try {
    output.Writer->Thread = std::jthread(WriteHandedPieces, std::ref(*output.Writer), output.File);
  } catch (const std::system_error&) {
    output.Writer.reset();
    return false;
  }
  return true;
}

// Hands the pending bytes, and records (if any) with them, to the writer once it has written the
// piece before.
void HandToWriter(CallsOutput& output, CallRecords* records) {
  AwaitWriter(output);
  if (output.Error != 0) {
    output.Pending.clear();
    if (records != nullptr) records->Used = 0;
    return;
  }
  CallsWriter& writer = *output.Writer;
  {
    const std::lock_guard lock(writer.Lock);
    // The writer's empty string and records, with their room, become the ones filled next.
    writer.Bytes.swap(output.Pending);
    if (records != nullptr) std::swap(writer.Records, *records);
    writer.Writing = true;
  }
  writer.Turn.notify_all();
}

}  // namespace

void HandCallsPending(CallsOutput& output) {
  if (output.Error != 0 || output.Pending.empty()) {
    output.Pending.clear();
    return;
  }
  // Without a thread, the pieces are written here, as they come.
  if (!StartWriter(output)) {
    WriteCallsPending(output);
    return;
  }
  HandToWriter(output, nullptr);
}

void HandCallRecords(CallsOutput& output, CallRecords& records) {
  if (output.Error != 0) {
    output.Pending.clear();
    records.Used = 0;
    return;
  }
  if (records.Used == 0 && output.Pending.empty()) return;
  if (!StartWriter(output)) {
    if (!output.Rows) output.Rows = std::make_unique<RowMaker>();
    if (records.Used != 0) AppendRowsOfRecords(*output.Rows, records, output.Pending);
    records.Used = 0;
    WriteCallsPending(output);
    return;
  }
  HandToWriter(output, &records);
}

void WriteCallsPending(CallsOutput& output) {
  AwaitWriter(output);
  if (output.Error == 0) {
    output.Error =
        WriteErrorOf(output.File, output.WritesAhead || output.WritesDirectly, output.Pending);
  }
  output.Pending.clear();
}

bool FinishCallsOutput(CallsOutput& output, std::string& message) {
  WriteCallsPending(output);
  if (StopWriter(output)) {
    // Cut short by an end signal: the file stays the writer's until the process ends.
    if (output.Error == 0) output.Error = EINTR;
    message = output.Name + ": " + ReasonOf(output.Error);
    AbandonCallsOutput(output);
    return false;
  }
  if (output.Error == 0 && std::fflush(output.File) != 0) output.Error = errno != 0 ? errno : EIO;
  if (!output.ToStandardOutput) {
    if (std::fclose(output.File) != 0 && output.Error == 0) output.Error = errno != 0 ? errno : EIO;
    output.File = nullptr;
    if (output.Error == 0 && !output.Temporary.empty()) {
      std::error_code failure;
      std::filesystem::rename(output.Temporary, output.Final, failure);
      if (failure) output.Error = failure.value();
    }
  }
  if (output.Error == 0) return true;
  message = output.Name + ": " + ReasonOf(output.Error);
  AbandonCallsOutput(output);
  return false;
}

void AbandonCallsOutput(CallsOutput& output) {
  const bool writerRuns = StopWriter(output);
  if (output.ToStandardOutput) return;
  if (output.File != nullptr && !writerRuns) std::fclose(output.File);
  output.File = nullptr;
  std::error_code ignored;
  if (!output.Temporary.empty()) std::filesystem::remove(output.Temporary, ignored);
}

}  // namespace tolrep
