// One tree's line walk, built into the comparison program (see scripts/bench-walk): this file
// is compiled once per tree, with that tree's src/ first on the include path and the
// program's namespace renamed (-Dtolrep=...), so both walks live side by side in one process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/byte_scan.cpp"

// TOLREP_WALK_PATH, a path's name as scripts/bench prints it (plain, SSE2, AVX2 or AVX-512),
// picks the path the walk takes; unset, the widest the processor has.
static void ChooseWalkPath() {
  using namespace tolrep;
  static const bool chosen = [] {
    const char* const name = std::getenv("TOLREP_WALK_PATH");
    if (name == nullptr || *name == '\0') return true;
    for (const ScanPath path : {ScanPath::Plain, ScanPath::Sse2, ScanPath::Avx2, ScanPath::Avx512})
      if (std::strcmp(name, ScanPathName(path)) == 0 && UseScanPath(path)) return true;
    std::fprintf(stderr,
                 "TOLREP_WALK_PATH: plain, SSE2, AVX2 or AVX-512, one this processor has\n");
    std::exit(2);
  }();
  (void)chosen;
}

// Walks text as the scan's reader does: blocks of the reader's size, each copied into one
// buffer first (as read() leaves it, in the nearer caches), the call-search state carried from
// pass to pass, a line across a block's end passed over. Gives the lines taken and, when asked
// for, a fingerprint of every mark listed (its place, line and markers, in order), otherwise
// the number of marks; seconds is the time taken by the passes alone.
std::size_t WALK_NAME(const std::string& text, std::size_t& marks, bool fingerprint,
                      double& seconds) {
  using namespace tolrep;
  ChooseWalkPath();
  static LinePass pass;
  static char block[LogBlockSize];
  std::size_t blockStart = ~std::size_t{0};
  std::chrono::steady_clock::duration walked{};
  std::size_t lines = 0;
  bool search = false;
  marks = 0;
  std::size_t at = 0;
  const std::size_t size = text.size();
  while (at < size) {
    const std::size_t blockEnd = std::min(size, (at / LogBlockSize + 1) * LogBlockSize);
    if (at / LogBlockSize * LogBlockSize != blockStart) {
      blockStart = at / LogBlockSize * LogBlockSize;
      std::memcpy(block, text.data() + blockStart, blockEnd - blockStart);
    }
    pass.ElapsedInSearchOnly = true;
    pass.SearchAtStart = search;
    const auto started = std::chrono::steady_clock::now();
    PassLines(block + (at - blockStart), block + (blockEnd - blockStart), pass);
    walked += std::chrono::steady_clock::now() - started;
    if (!fingerprint) marks += pass.MarkCount;
    for (std::size_t i = 0; fingerprint && i < pass.MarkCount; ++i) {
      const PassMark& mark = pass.Marks[i];
      const std::size_t fields[] = {at + mark.Start, at + mark.End, lines + mark.Index,
                                    std::size_t{mark.Markers.Connection} |
                                        std::size_t{mark.Markers.Number} << 1 |
                                        std::size_t{mark.Markers.Elapsed} << 2};
      for (const std::size_t field : fields) marks = (marks ^ field) * 0x100000001b3;
    }
    lines += pass.Lines;
    search = pass.SearchAtStop;
    if (pass.Lines != 0) {
      at += pass.Stop;
      continue;
    }
    const std::size_t lineEnd = text.find("\r\n", at);
    if (lineEnd == std::string::npos) break;
    at = lineEnd + 2;
    ++lines;
  }
  seconds = std::chrono::duration<double>(walked).count();
  return lines;
}
