// The processor-specific code of the program lives here and nowhere else. The SSE2, AVX2 and
// AVX-512 functions are compiled for their instruction set alone (a target attribute), so the
// rest of the program assumes nothing of the processor; the path is picked once, when first
// asked.
#include "analysis/byte_scan.h"

#include "analysis/line_walk.h"
#include "analysis/log_reader.h"
#include "analysis/markers.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Decides whether the vector paths exist in this build. With 0, the SSE2, AVX2 and AVX-512
// functions and the switches in the public functions drop out, WidestPath can only give Plain, and
// each call goes straight to the plain version.
#define TOLREP_X86_SCANS 1
#include <immintrin.h>
#else
#define TOLREP_X86_SCANS 0
#endif

namespace tolrep {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';

// The two bytes that pick out each marker, and how far apart they stand.
constexpr char ConnectionFirst = ConnectionMarker.front(), ConnectionLast = ConnectionMarker.back();
constexpr char NumberFirst = NumberMarker.front(), NumberLast = NumberMarker.back();
constexpr char ElapsedFirst = ElapsedMarker.front(), ElapsedLast = ElapsedMarker.back();
// Distance from a marker's first byte to its last, so a marker of 10 bytes has a span of 9. The
// mask builders compare only these two bytes; a set bit therefore means a possible marker, with
// the bytes between still unchecked.
constexpr std::size_t ConnectionSpan = ConnectionMarker.size() - 1;
constexpr std::size_t NumberSpan = NumberMarker.size() - 1;
constexpr std::size_t ElapsedSpan = ElapsedMarker.size() - 1;
// The mask builders read the byte at p + i + span for every i of a chunk, so from the last
// position they reach span bytes beyond the chunk. ChunkReadPast has to cover that reach; a longer
// marker stops the build here instead of reading too far.
static_assert(ConnectionSpan < ChunkReadPast && NumberSpan < ChunkReadPast &&
              ElapsedSpan < ChunkReadPast);

// Tests from the widest path down and gives the first whose instructions are all present. The
// result only describes the processor and does not look at a path set through UseScanPath.
ScanPath WidestPath() {
#if TOLREP_X86_SCANS
  // Has to come before the __builtin_cpu_supports calls, which read what it fills in.
  __builtin_cpu_init();
  // popcnt, bmi and bmi2 are asked for along with avx2 because PassLinesAvx2 is compiled for all
  // four; a processor lacking one of them falls back to SSE2.
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  // The library's test also asks whether the system saves the wider registers on a task switch.
  if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    return ScanPath::Avx512;
  if (avx2) return ScanPath::Avx2;
  if (__builtin_cpu_supports("sse2")) return ScanPath::Sse2;
#endif
  return ScanPath::Plain;
}

// The one piece of state the public searches share. The first call sets it from WidestPath; the
// reference lets UseScanPath overwrite it later. Going through a function also means it is ready
// whenever it is first used, even during static initialization.
ScanPath& ChosenPath() {
  static ScanPath path = WidestPath();
  return path;
}

// --- Plain: one byte at a time --------------------------------------------------------------

const char* FindLineBytePlain(const char* p, const char* end) {
  while (p != end && !IsLineByte(*p)) ++p;
  return p;
}

// Gives the first byte that is not NUL, or end if there is none. The vector versions hand their
// last bytes to this one.
const char* SkipNulsPlain(const char* p, const char* end) {
  while (p != end && *p == '\0') ++p;
  return p;
}

const char* FindAnyOfPlain(const char* p, const char* end, char a, char b, char c) {
  while (p != end && *p != a && *p != b && *p != c) ++p;
  return p;
}

// The reference form of the masks: bit i of each mask speaks of byte p[i], so the vector versions
// must set the same bits. It relies on a new ChunkMasks starting with all masks zero, since bits
// are only ever added.
ChunkMasks FindMasksPlain(const char* p) {
  ChunkMasks found;
  for (std::size_t i = 0; i < ChunkBytes; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    // The cast makes the comparison unsigned; with a signed char, bytes from 0x80 up would be
    // negative and count as low.
    if (static_cast<unsigned char>(p[i]) < LowestHighByte) found.LowBytes |= bit;
    if (p[i] == CarriageReturn) found.LineEnds |= bit;
    // Looks one byte ahead, so a CR in the last place of a chunk is still matched with an LF that
    // opens the next one.
    if (p[i] == CarriageReturn && p[i + 1] == LineFeed) found.LineFeedEnds |= bit;
    if (p[i] == ConnectionFirst && p[i + ConnectionSpan] == ConnectionLast)
      found.ConnectionEnds |= bit;
    if (p[i] == NumberFirst && p[i + NumberSpan] == NumberLast) found.NumberEnds |= bit;
    if (p[i] == ElapsedFirst && p[i + ElapsedSpan] == ElapsedLast) found.ElapsedEnds |= bit;
  }
  return found;
}

std::size_t CountBitsPlain(std::uint64_t bits) {
  std::size_t count = 0;
  // Each step clears the lowest set bit, so the loop runs once per set bit: 1011 becomes 1010,
  // then 1000, then 0, which gives 3.
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

// The mask builder and the bit counter are template arguments, so each path gets its own copy of
// the same walk, with direct calls that can be inlined.
void PassLinesPlain(const char* begin, const char* end, LinePass& pass) {
  WalkLines<FindMasksPlain, CountBitsPlain>(begin, end, pass);
}

#if TOLREP_X86_SCANS

// --- SSE2: 16 bytes at a time ----------------------------------------------------------------

#define TOLREP_SSE2 [[gnu::target("sse2")]]

// The unaligned load is needed because p may be any address, and the mask builders also load from
// p + 1 and p + span.
TOLREP_SSE2 __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

TOLREP_SSE2 __m128i Equal16(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

// Packs a comparison result into one bit per byte, the lowest bit for the lowest address, so
// counting trailing zeros gives the offset of the first match.
TOLREP_SSE2 std::uint64_t Bits16(__m128i test) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(test)));
}

// The same four bytes must be line bytes here and in IsLineByte, because FindLineBytePlain
// finishes the tail of the vector searches; otherwise a byte's meaning would depend on its
// position.
TOLREP_SSE2 __m128i LineBytes16(__m128i bytes) {
  return _mm_or_si128(_mm_or_si128(Equal16(bytes, CarriageReturn), Equal16(bytes, LineFeed)),
                      _mm_or_si128(Equal16(bytes, '\0'), Equal16(bytes, EndOfFileMark)));
}

TOLREP_SSE2 const char* FindLineByteSse2(const char* p, const char* end) {
  // Joins four 16-byte results into one 64-bit word so that there is one branch per 64 bytes. A
  // first hit at byte 37 is bit 5 of the third part, shifted by 32 to bit 37, and the count of
  // trailing zeros gives 37 back.
  while (end - p >= 64) {
    const std::uint64_t found =
        Bits16(LineBytes16(Load16(p))) | Bits16(LineBytes16(Load16(p + 16))) << 16 |
        Bits16(LineBytes16(Load16(p + 32))) << 32 | Bits16(LineBytes16(Load16(p + 48))) << 48;
    // The test for zero must stay in front: __builtin_ctzll is undefined for 0.
    if (found != 0) return p + __builtin_ctzll(found);
    p += 64;
  }
  // Takes the remaining whole 16-byte pieces; the plain search gets the last 15 bytes or fewer, so
  // no load reaches past end.
  while (end - p >= 16) {
    const std::uint64_t found = Bits16(LineBytes16(Load16(p)));
    if (found != 0) return p + __builtin_ctzll(found);
    p += 16;
  }
  return FindLineBytePlain(p, end);
}

TOLREP_SSE2 const char* SkipNulsSse2(const char* p, const char* end) {
  while (end - p >= 16) {
    const std::uint64_t nul = Bits16(Equal16(Load16(p), '\0'));
    // Inverting turns the first byte that is not NUL into the lowest set bit: 0x0007 gives bit 3,
    // so p + 3. The inversion also sets the bits above 15, but they can't win, because at least
    // one of the lower 16 is set here.
    if (nul != 0xFFFF) return p + __builtin_ctzll(~nul);
    p += 16;
  }
  return SkipNulsPlain(p, end);
}

TOLREP_SSE2 const char* FindAnyOfSse2(const char* p, const char* end, char a, char b, char c) {
  while (end - p >= 16) {
    const __m128i bytes = Load16(p);
    const std::uint64_t found =
        Bits16(_mm_or_si128(_mm_or_si128(Equal16(bytes, a), Equal16(bytes, b)), Equal16(bytes, c)));
    if (found != 0) return p + __builtin_ctzll(found);
    p += 16;
  }
  return FindAnyOfPlain(p, end, a, b, c);
}

TOLREP_SSE2 __m128i LowBytes16(__m128i bytes) {
  // SSE2 has no unsigned less-than for bytes. The smaller of a byte and LowestHighByte - 1 equals
  // the byte exactly when the byte is below LowestHighByte.
  return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(LowestHighByte - 1)), bytes);
}

TOLREP_SSE2 ChunkMasks ChunkMasks16(const char* p) {
  const __m128i bytes = Load16(p);
  ChunkMasks masks;
  const __m128i carriageReturns = Equal16(bytes, CarriageReturn);
  masks.LineEnds = Bits16(carriageReturns);
  // The second load is shifted by one byte, so lane i holds p[i + 1] and the AND keeps the CRs
  // followed directly by an LF. The marker masks below use the same trick with a shift of span.
  masks.LineFeedEnds = Bits16(_mm_and_si128(carriageReturns, Equal16(Load16(p + 1), LineFeed)));
  masks.LowBytes = Bits16(LowBytes16(bytes));
  masks.ConnectionEnds = Bits16(_mm_and_si128(Equal16(bytes, ConnectionFirst),
                                              Equal16(Load16(p + ConnectionSpan), ConnectionLast)));
  masks.NumberEnds = Bits16(
      _mm_and_si128(Equal16(bytes, NumberFirst), Equal16(Load16(p + NumberSpan), NumberLast)));
  masks.ElapsedEnds = Bits16(
      _mm_and_si128(Equal16(bytes, ElapsedFirst), Equal16(Load16(p + ElapsedSpan), ElapsedLast)));
  return masks;
}

// Builds the 64-bit masks from four 16-byte pieces; bit 3 of the third piece, for example, becomes
// bit 35. Like the plain form, it needs the masks to start at zero.
TOLREP_SSE2 ChunkMasks FindMasksSse2(const char* p) {
  ChunkMasks found;
  for (unsigned part = 0; part < 4; ++part) {
    const ChunkMasks piece = ChunkMasks16(p + 16 * part);
    found.LineEnds |= piece.LineEnds << (16 * part);
    found.LineFeedEnds |= piece.LineFeedEnds << (16 * part);
    found.LowBytes |= piece.LowBytes << (16 * part);
    found.ConnectionEnds |= piece.ConnectionEnds << (16 * part);
    found.NumberEnds |= piece.NumberEnds << (16 * part);
    found.ElapsedEnds |= piece.ElapsedEnds << (16 * part);
  }
  return found;
}

// WalkLines has no target attribute of its own. flatten pulls it and the helpers into this
// function, so the whole loop is compiled for SSE2 without a call per chunk. Bits are counted the
// plain way because SSE2 does not imply popcnt.
[[gnu::target("sse2"), gnu::flatten]] void PassLinesSse2(const char* begin, const char* end,
                                                         LinePass& pass) {
  WalkLines<FindMasksSse2, CountBitsPlain>(begin, end, pass);
}

// --- AVX2: 32 bytes at a time ----------------------------------------------------------------

#define TOLREP_AVX2 [[gnu::target("avx2")]]

TOLREP_AVX2 __m256i Load32(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

TOLREP_AVX2 __m256i Equal32(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

TOLREP_AVX2 std::uint64_t Bits32(__m256i test) {
  // The step through uint32_t matters: a match in byte 31 makes the int negative, and widening it
  // directly would set bits 32 to 63 as well, spoiling the half that is ORed in.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(test)));
}

TOLREP_AVX2 __m256i LineBytes32(__m256i bytes) {
  return _mm256_or_si256(_mm256_or_si256(Equal32(bytes, CarriageReturn), Equal32(bytes, LineFeed)),
                         _mm256_or_si256(Equal32(bytes, '\0'), Equal32(bytes, EndOfFileMark)));
}

TOLREP_AVX2 const char* FindLineByteAvx2(const char* p, const char* end) {
  while (end - p >= 64) {
    const std::uint64_t found = Bits32(LineBytes32(Load32(p))) | Bits32(LineBytes32(Load32(p + 32)))
                                                                     << 32;
    if (found != 0) return p + __builtin_ctzll(found);
    p += 64;
  }
  while (end - p >= 32) {
    const std::uint64_t found = Bits32(LineBytes32(Load32(p)));
    if (found != 0) return p + __builtin_ctzll(found);
    p += 32;
  }
  return FindLineBytePlain(p, end);
}

TOLREP_AVX2 const char* SkipNulsAvx2(const char* p, const char* end) {
  while (end - p >= 32) {
    const std::uint64_t nul = Bits32(Equal32(Load32(p), '\0'));
    // The comparison is with 32 set bits, a whole register of NULs; the inversion then works as in
    // the SSE2 version.
    if (nul != 0xFFFFFFFFu) return p + __builtin_ctzll(~nul);
    p += 32;
  }
  return SkipNulsPlain(p, end);
}

TOLREP_AVX2 const char* FindAnyOfAvx2(const char* p, const char* end, char a, char b, char c) {
  while (end - p >= 32) {
    const __m256i bytes = Load32(p);
    const std::uint64_t found = Bits32(
        _mm256_or_si256(_mm256_or_si256(Equal32(bytes, a), Equal32(bytes, b)), Equal32(bytes, c)));
    if (found != 0) return p + __builtin_ctzll(found);
    p += 32;
  }
  return FindAnyOfPlain(p, end, a, b, c);
}

TOLREP_AVX2 __m256i LowBytes32(__m256i bytes) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(LowestHighByte - 1)), bytes);
}

TOLREP_AVX2 ChunkMasks ChunkMasks32(const char* p) {
  const __m256i bytes = Load32(p);
  ChunkMasks masks;
  masks.ConnectionEnds = Bits32(_mm256_and_si256(
      Equal32(bytes, ConnectionFirst), Equal32(Load32(p + ConnectionSpan), ConnectionLast)));
  masks.NumberEnds = Bits32(
      _mm256_and_si256(Equal32(bytes, NumberFirst), Equal32(Load32(p + NumberSpan), NumberLast)));
  masks.ElapsedEnds = Bits32(_mm256_and_si256(Equal32(bytes, ElapsedFirst),
                                              Equal32(Load32(p + ElapsedSpan), ElapsedLast)));
  const __m256i carriageReturns = Equal32(bytes, CarriageReturn);
  masks.LineEnds = Bits32(carriageReturns);
  masks.LineFeedEnds = Bits32(_mm256_and_si256(carriageReturns, Equal32(Load32(p + 1), LineFeed)));
  masks.LowBytes = Bits32(LowBytes32(bytes));
  return masks;
}

#define TOLREP_AVX2_PASS [[gnu::target("avx2,popcnt,bmi,bmi2")]]

TOLREP_AVX2 ChunkMasks FindMasksAvx2(const char* p) {
  const ChunkMasks low = ChunkMasks32(p);
  const ChunkMasks high = ChunkMasks32(p + 32);
  // The values are given by position, so their order must follow the fields of ChunkMasks. As all
  // are 64-bit masks, a changed field order would compile and mix them up silently.
  return {low.LineEnds | high.LineEnds << 32,     low.LineFeedEnds | high.LineFeedEnds << 32,
          low.LowBytes | high.LowBytes << 32,     low.ConnectionEnds | high.ConnectionEnds << 32,
          low.NumberEnds | high.NumberEnds << 32, low.ElapsedEnds | high.ElapsedEnds << 32};
}

// Needs the popcnt target to become a single instruction, which is why it has the wider attribute
// that WidestPath checks for.
TOLREP_AVX2_PASS std::size_t CountBitsAvx2(std::uint64_t bits) {
  return static_cast<std::size_t>(__builtin_popcountll(bits));
}

[[gnu::target("avx2,popcnt,bmi,bmi2"), gnu::flatten]] void PassLinesAvx2(const char* begin,
                                                                         const char* end,
                                                                         LinePass& pass) {
  WalkLines<FindMasksAvx2, CountBitsAvx2>(begin, end, pass);
}

// --- AVX-512: 64 bytes at a time, the tests straight into mask registers -----------------------
// The line-byte, NUL and any-of searches of this path are those of the AVX2 path.

#define TOLREP_AVX512 [[gnu::target("avx512f,avx512bw,avx2,popcnt,bmi,bmi2")]]

TOLREP_AVX512 __m512i Load64(const char* p) {
  return _mm512_loadu_si512(p);
}

TOLREP_AVX512 __m512i Bytes64(char c) {
  return _mm512_set1_epi8(c);
}

// The bytes equal to last at span, where the bytes equal to first stand (a mask of those).
TOLREP_AVX512 std::uint64_t FirstAndLast64(__m512i bytes, const char* p, char first,
                                           std::size_t span, char last) {
  // The first comparison serves as the mask of the second, so a bit is set only where both bytes
  // match; no separate AND is needed.
  return _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(bytes, Bytes64(first)),
                                     Load64(p + span), Bytes64(last));
}

TOLREP_AVX512 ChunkMasks FindMasksAvx512(const char* p) {
  const __m512i bytes = Load64(p);
  ChunkMasks masks;
  const __mmask64 lineEnds = _mm512_cmpeq_epi8_mask(bytes, Bytes64(CarriageReturn));
  masks.LineEnds = lineEnds;
  masks.LineFeedEnds = _mm512_mask_cmpeq_epi8_mask(lineEnds, Load64(p + 1), Bytes64(LineFeed));
  // AVX-512 compares unsigned bytes directly, so the minimum trick of the narrower paths isn't
  // needed.
  masks.LowBytes = _mm512_cmple_epu8_mask(bytes, Bytes64(LowestHighByte - 1));
  masks.ConnectionEnds = FirstAndLast64(bytes, p, ConnectionFirst, ConnectionSpan, ConnectionLast);
  masks.NumberEnds = FirstAndLast64(bytes, p, NumberFirst, NumberSpan, NumberLast);
  masks.ElapsedEnds = FirstAndLast64(bytes, p, ElapsedFirst, ElapsedSpan, ElapsedLast);
  return masks;
}

[[gnu::target("avx512f,avx512bw,avx2,popcnt,bmi,bmi2"), gnu::flatten]] void PassLinesAvx512(
    const char* begin, const char* end, LinePass& pass) {
  // With the masks in mask registers, the walk has the room to look two chunks ahead.
  WalkLines<FindMasksAvx512, CountBitsAvx2, 2>(begin, end, pass);
}

#endif  // TOLREP_X86_SCANS

}  // namespace

// Asks WidestPath and not ChosenPath, so forcing a narrow path does not hide the wider ones: after
// UseScanPath(ScanPath::Plain), a processor with AVX2 still reports Avx2 as available. A wider
// path implies the narrower ones.
bool ScanPathAvailable(ScanPath path) {
  switch (path) {
    case ScanPath::Plain:
      return true;
    case ScanPath::Sse2:
      return WidestPath() != ScanPath::Plain;
    case ScanPath::Avx2:
      return WidestPath() == ScanPath::Avx2 || WidestPath() == ScanPath::Avx512;
    case ScanPath::Avx512:
      return WidestPath() == ScanPath::Avx512;
  }
  return false;
}

ScanPath CurrentScanPath() {
  return ChosenPath();
}

// Refuses a path the processor lacks and leaves the current one in place; taking it would run
// instructions the processor does not know.
bool UseScanPath(ScanPath path) {
  if (!ScanPathAvailable(path)) return false;
  ChosenPath() = path;
  return true;
}

// Names for display. They differ in spelling from the lower-case ones the fuzz target accepts in
// its environment variable.
const char* ScanPathName(ScanPath path) {
  switch (path) {
    case ScanPath::Plain:
      return "plain";
    case ScanPath::Sse2:
      return "SSE2";
    case ScanPath::Avx2:
      return "AVX2";
    case ScanPath::Avx512:
      return "AVX-512";
  }
  return "?";
}

// Avx512 shares the AVX2 search, which is allowed because WidestPath grants Avx512 only when avx2
// is there too. Plain leaves the switch for the return at the end, which is also the whole body
// when no vector paths are built.
const char* FindLineByte(const char* p, const char* end) {
#if TOLREP_X86_SCANS
  switch (ChosenPath()) {
    case ScanPath::Avx512:
    case ScanPath::Avx2:
      return FindLineByteAvx2(p, end);
    case ScanPath::Sse2:
      return FindLineByteSse2(p, end);
    case ScanPath::Plain:
      break;
  }
#endif
  return FindLineBytePlain(p, end);
}

const char* SkipNuls(const char* p, const char* end) {
#if TOLREP_X86_SCANS
  switch (ChosenPath()) {
    case ScanPath::Avx512:
    case ScanPath::Avx2:
      return SkipNulsAvx2(p, end);
    case ScanPath::Sse2:
      return SkipNulsSse2(p, end);
    case ScanPath::Plain:
      break;
  }
#endif
  return SkipNulsPlain(p, end);
}

const char* FindAnyOf(const char* p, const char* end, char a, char b, char c) {
#if TOLREP_X86_SCANS
  switch (ChosenPath()) {
    case ScanPath::Avx512:
    case ScanPath::Avx2:
      return FindAnyOfAvx2(p, end, a, b, c);
    case ScanPath::Sse2:
      return FindAnyOfSse2(p, end, a, b, c);
    case ScanPath::Plain:
      break;
  }
#endif
  return FindAnyOfPlain(p, end, a, b, c);
}

// The only public function here with an AVX-512 version of its own. The path is looked up once per
// call, not per chunk, so its cost is spread over the whole range.
void PassLines(const char* begin, const char* end, LinePass& pass) {
#if TOLREP_X86_SCANS
  switch (ChosenPath()) {
    case ScanPath::Avx512:
      return PassLinesAvx512(begin, end, pass);
    case ScanPath::Avx2:
      return PassLinesAvx2(begin, end, pass);
    case ScanPath::Sse2:
      return PassLinesSse2(begin, end, pass);
    case ScanPath::Plain:
      break;
  }
#endif
  PassLinesPlain(begin, end, pass);
}

}  // namespace tolrep
