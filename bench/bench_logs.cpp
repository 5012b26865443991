/*
 * Supplies the benchmarks with generated logs in memory, as separate lines or as temporary files,
 * and with a console that writes to /dev/null. The generator's seed is fixed, so equal sizes give
 * equal text on every run. Paths of temporary files gather in one list, which an exit handler
 * walks to unlink them.
 */
#include "bench_logs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace tolrep {

namespace {

// Temporary files made by TemporaryLogFile, removed at exit.
std::vector<std::string>& MadeFiles() {
  static std::vector<std::string> files;
  return files;
}

void RemoveMadeFiles() {
  for (const std::string& path : MadeFiles()) unlink(path.c_str());
}

}  // namespace

BenchLog MakeBenchLog(std::uint64_t bytes) {
  BenchLog log;
  LogGenerator generator = StartLogGenerator(1993, bytes);
  // The loop overshoots by part of a connection, which is at most 9 lines of up to 60 bytes.
  log.Text.reserve(bytes + 1024);
  while (log.Text.size() < bytes) AppendConnection(generator, log.Text);
  log.Facts = generator.Facts;
  return log;
}

std::vector<std::string> SplitBenchLog(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, from, end - from);
    from = end + 2;
  }
  return lines;
}

std::string TemporaryLogFile(const std::string& text) {
  const char* directory = std::getenv("TMPDIR");
  std::string path = std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
                     "/tolrep-bench-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  // The call to MadeFiles builds the list before the handler is registered, so at exit the handler
  // runs before the list is destroyed.
  if (MadeFiles().empty()) std::atexit(RemoveMadeFiles);
  // Listed before the write, so a file left half written is removed too.
  MadeFiles().push_back(path);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      close(fd);
      return {};
    }
    written += static_cast<std::size_t>(n);
  }
  close(fd);
  return path;
}

int OpenNullDevice() {
  return open("/dev/null", O_WRONLY | O_CLOEXEC);
}

bool StartNullConsole(Console& console, bool smart) {
  console.Fd = OpenNullDevice();
  if (console.Fd < 0) return false;
  StartConsole(console, ConsoleMode{smart, smart});
  return true;
}

}  // namespace tolrep
