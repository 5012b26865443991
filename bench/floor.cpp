// tolrep_floor FILE: the least work any program that gives TOLREP's report must do on FILE,
// timed by scripts/bench as the floor TOLREP's own time is set against. It reads the file in
// blocks of 64 KiB with read() and counts, with a vector loop (AVX2 where the processor has
// it, else SSE2, else byte by byte), the line ends (CR) and the marker candidates: the places
// where the last byte of one of the three markers stands with the marker's first byte as far
// before it as the marker is long. It prints both counts and the loop it took:
//   lines=N
//   candidates=M
//   loop=avx2|sse2|plain
// Exit status 0, or 1 when the file cannot be opened or read.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "analysis/markers.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOLREP_FLOOR_X86 1
#endif

namespace {

constexpr std::size_t BlockSize = 64 * 1024;
// Bytes of the block before kept in front of the next, so that a marker that starts in one
// block and ends in the next is seen: more than the longest marker.
constexpr std::size_t Carry = 16;

struct Marker {
  char First, Last;
  std::size_t Back;  // how far the first byte stands before the last
};

constexpr Marker MarkerOf(std::string_view text) {
  return {text.front(), text.back(), text.size() - 1};
}

constexpr Marker Markers[3] = {MarkerOf(tolrep::ConnectionMarker),
                               MarkerOf(tolrep::NumberMarker),
                               MarkerOf(tolrep::ElapsedMarker)};
static_assert(tolrep::ConnectionMarker.size() <= Carry && tolrep::NumberMarker.size() <= Carry &&
              tolrep::ElapsedMarker.size() <= Carry);

struct Counts {
  std::uint64_t Lines = 0;
  std::uint64_t Candidates = 0;
};

bool CandidateEndsAt(const char* data, std::size_t at) {
  bool found = false;
  for (const Marker& marker : Markers)
    found |= data[at] == marker.Last && data[at - marker.Back] == marker.First;
  return found;
}

// Counts [from, size) of data byte by byte; data[-Carry, 0) may be read.
void CountPlain(const char* data, std::size_t from, std::size_t size, Counts& counts) {
  for (std::size_t at = from; at < size; ++at) {
    counts.Lines += data[at] == '\r';
    counts.Candidates += CandidateEndsAt(data, at);
  }
}

#ifdef TOLREP_FLOOR_X86
void CountSse2(const char* data, std::size_t size, Counts& counts) {
  std::size_t at = 0;
  const __m128i cr = _mm_set1_epi8('\r');
  for (; at + 16 <= size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    counts.Lines += static_cast<unsigned>(
        __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))));
    unsigned ends = 0;
    for (const Marker& marker : Markers) {
      const __m128i before =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at - marker.Back));
      const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(marker.Last)),
                                         _mm_cmpeq_epi8(before, _mm_set1_epi8(marker.First)));
      ends |= static_cast<unsigned>(_mm_movemask_epi8(both));
    }
    counts.Candidates += static_cast<unsigned>(__builtin_popcount(ends));
  }
  CountPlain(data, at, size, counts);
}

[[gnu::target("avx2,popcnt")]] void CountAvx2(const char* data, std::size_t size,
                                              Counts& counts) {
  std::size_t at = 0;
  const __m256i cr = _mm256_set1_epi8('\r');
  for (; at + 32 <= size; at += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    counts.Lines += static_cast<unsigned>(_mm_popcnt_u32(
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, cr)))));
    unsigned ends = 0;
    for (const Marker& marker : Markers) {
      const __m256i before =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at - marker.Back));
      const __m256i both =
          _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(marker.Last)),
                           _mm256_cmpeq_epi8(before, _mm256_set1_epi8(marker.First)));
      ends |= static_cast<unsigned>(_mm256_movemask_epi8(both));
    }
    counts.Candidates += static_cast<unsigned>(_mm_popcnt_u32(ends));
  }
  CountPlain(data, at, size, counts);
}
#endif

enum class Loop { Plain, Sse2, Avx2 };

Loop WidestLoop() {
#ifdef TOLREP_FLOOR_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return Loop::Avx2;
  return Loop::Sse2;
#else
  return Loop::Plain;
#endif
}

void CountBlock(Loop loop, const char* data, std::size_t size, Counts& counts) {
  switch (loop) {
#ifdef TOLREP_FLOOR_X86
    case Loop::Avx2:
      CountAvx2(data, size, counts);
      return;
    case Loop::Sse2:
      CountSse2(data, size, counts);
      return;
#endif
    default:
      CountPlain(data, 0, size, counts);
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolrep_floor FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "tolrep_floor: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  alignas(64) static char buffer[Carry + BlockSize];
  char* const data = buffer + Carry;  // buffer[0, Carry) holds the last bytes of the block before
  const Loop loop = WidestLoop();
  Counts counts;
  for (;;) {
    const ssize_t got = read(fd, data, BlockSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::fprintf(stderr, "tolrep_floor: %s: %s\n", argv[1], std::strerror(errno));
      return 1;
    }
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    CountBlock(loop, data, size, counts);
    // A block shorter than Carry leaves the older bytes' end in front: a marker across it is
    // still seen.
    if (size >= Carry) {
      std::memcpy(buffer, data + size - Carry, Carry);
    } else {
      std::memmove(buffer, buffer + size, Carry - size);
      std::memcpy(buffer + Carry - size, data, size);
    }
  }
  close(fd);
  std::printf("lines=%llu\ncandidates=%llu\nloop=%s\n",
              static_cast<unsigned long long>(counts.Lines),
              static_cast<unsigned long long>(counts.Candidates),
              loop == Loop::Avx2 ? "avx2" : loop == Loop::Sse2 ? "sse2" : "plain");
  return 0;
}
