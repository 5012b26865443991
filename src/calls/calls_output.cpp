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
    if (output.Error == 0) {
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
