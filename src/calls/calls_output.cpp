#include "calls/calls_output.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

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
    message = name + ": " + ReasonOf(errno);
    return false;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    output.Temporary = TemporaryNameBeside(output.Final, random());
    // "x": created here, never an existing file of that name.
    output.File = std::fopen(output.Temporary.string().c_str(), "wbx");
    if (output.File != nullptr) return true;
    if (errno != EEXIST) break;
  }
  message = name + ": " + ReasonOf(errno);
  return false;
}

void WriteCallsPending(CallsOutput& output) {
  if (output.Error == 0 && !output.Pending.empty() &&
      std::fwrite(output.Pending.data(), 1, output.Pending.size(), output.File) !=
          output.Pending.size()) {
    output.Error = errno != 0 ? errno : EIO;
  }
  output.Pending.clear();
}

bool FinishCallsOutput(CallsOutput& output, std::string& message) {
  WriteCallsPending(output);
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
  if (output.ToStandardOutput) return;
  if (output.File != nullptr) std::fclose(output.File);
  output.File = nullptr;
  std::error_code ignored;
  if (!output.Temporary.empty()) std::filesystem::remove(output.Temporary, ignored);
}

}  // namespace tolrep
