// tolrep_walk_compare LOG ROUNDS: the line walk of two trees (WalkBase, WalkWork) over the
// first 32 MB of LOG, in turns, ROUNDS times each; prints the best time of each (the passes
// alone, over blocks copied into a buffer as read() leaves them) in ns per 64 bytes and their
// ratio, and whether both took the same lines and listed the same marks.
// Taking turns in one process puts both under the same load, which a shared machine varies
// by more than the difference looked for.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

std::size_t WalkBase(const std::string& text, std::size_t& marks, bool fingerprint,
                     double& seconds);
std::size_t WalkWork(const std::string& text, std::size_t& marks, bool fingerprint,
                     double& seconds);

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolrep_walk_compare LOG ROUNDS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text(std::size_t{32} << 20, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const int rounds = std::atoi(argv[2]);
  if (text.empty() || rounds < 1) {
    std::fprintf(stderr, "tolrep_walk_compare: %s\n",
                 text.empty() ? "the log cannot be read or is empty" : "ROUNDS must be 1 or more");
    return 2;
  }
  double best[2] = {1e9, 1e9};
  std::size_t lines[2] = {}, marks[2] = {};
  for (int round = 0; round < rounds; ++round) {
    // Each goes first in every other round, so that neither gains by its place in the turn.
    for (int turn = 0; turn < 2; ++turn) {
      const int which = (round + turn) % 2;
      double took = 0;
      lines[which] = which == 0 ? WalkBase(text, marks[0], false, took)
                                : WalkWork(text, marks[1], false, took);
      best[which] = std::min(best[which], took);
    }
  }
  // The marks themselves are held side by side once, outside the timed rounds.
  double unused = 0;
  lines[0] = WalkBase(text, marks[0], true, unused);
  lines[1] = WalkWork(text, marks[1], true, unused);
  const double chunks = static_cast<double>(text.size()) / 64.0;
  std::printf("base %.2f ns/64B  work %.2f ns/64B  work/base %.3f  %s\n", best[0] * 1e9 / chunks,
              best[1] * 1e9 / chunks, best[1] / best[0],
              lines[0] == lines[1] && marks[0] == marks[1] ? "same lines and marks"
                                                           : "LINES OR MARKS DIFFER");
  return lines[0] == lines[1] && marks[0] == marks[1] ? 0 : 1;
}
