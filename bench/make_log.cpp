// tolrep_make_log OUTFILE SIZE [SEED]: writes a deterministic usage log of at most SIZE bytes
// (whole connections only, so a little less) and prints what it holds as key=value lines.
// SIZE is a number of bytes, optionally with k, M or G (powers of 1000).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "log_generator.h"

namespace {

// Reads decimal digits with an optional suffix, so "2k" gives 2000. On failure size keeps its
// earlier value.
bool ParseSize(std::string_view text, std::uint64_t& size) {
  std::uint64_t multiplier = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k':
        multiplier = 1000;
        break;
      case 'M':
        multiplier = 1000 * 1000;
        break;
      case 'G':
        multiplier = 1000 * 1000 * 1000;
        break;
      default:
        break;
    }
    if (multiplier != 1) text.remove_suffix(1);
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the parse to reach the end of the text rejects input such as "10kb" or "1.5M", and a
  // suffix with no digits fails as well.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  size = value * multiplier;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t size = 0;
  std::uint64_t seed = 1993;
  // The count is tested first, so argv[2] and argv[3] are read only when present. The seed goes
  // through the same parser, so "2k" means seed 2000.
  if (argc < 3 || argc > 4 || !ParseSize(argv[2], size) ||
      (argc == 4 && !ParseSize(argv[3], seed))) {
    std::fprintf(stderr, "usage: tolrep_make_log OUTFILE SIZE[k|M|G] [SEED]\n");
    return 2;
  }
  // Binary mode keeps the CR LF pairs and the byte count as generated; an existing file is
  // overwritten.
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "tolrep_make_log: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  tolrep::GeneratedLogFacts facts;
  const bool written = tolrep::WriteUsageLog(file, size, seed, facts);
  // fclose comes first in the condition so the file is closed even after a failed write. It also
  // flushes buffered data, so an error that appears only then still counts as a failure.
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "tolrep_make_log: %s: write failed\n", argv[1]);
    return 1;
  }
  // report_rows is the sum of charged and damaged calls: 5 and 1 give 6. charged_minutes covers
  // the charged calls alone.
  std::printf(
      "bytes=%llu\nlines=%llu\nconnections=%llu\nlocal_calls=%llu\nzero_length_calls=%llu\n"
      "charged_calls=%llu\ndamaged_calls=%llu\nreport_rows=%llu\ncharged_minutes=%llu\n",
      static_cast<unsigned long long>(facts.Bytes), static_cast<unsigned long long>(facts.Lines),
      static_cast<unsigned long long>(facts.Connections),
      static_cast<unsigned long long>(facts.LocalCalls),
      static_cast<unsigned long long>(facts.ZeroLengthCalls),
      static_cast<unsigned long long>(facts.ChargedCalls),
      static_cast<unsigned long long>(facts.DamagedCalls),
      static_cast<unsigned long long>(facts.ChargedCalls + facts.DamagedCalls),
      static_cast<unsigned long long>(facts.ChargedMinutes));
  return 0;
}
