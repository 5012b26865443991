// The processor-specific code of the program is chosen here: each path is one primitive set
// (analysis/scan_set_*.h) handed to the scans written once; the SSE2, AVX2 and AVX-512 entry
// functions are compiled for their instruction set alone (a target attribute), so the rest of
// the program assumes nothing of the processor. The path is picked once, when first asked.
#include "analysis/byte_scan.h"

#include <utility>

#include "analysis/scan_entries.h"
#include "analysis/scan_set_plain.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TOLREP_X86_SCANS 1
#include "analysis/scan_set_avx2.h"
#include "analysis/scan_set_avx512.h"
#include "analysis/scan_set_sse2.h"
#else
// Defined as 0 instead of being left out, because the later tests read its value with #if. The
// SSE2, AVX2 and AVX-512 sets are included only where it is 1.
#define TOLREP_X86_SCANS 0
#endif

#if TOLREP_SCAN_EMULATION
#include "analysis/emulated_scans.h"
#endif

namespace tolrep {

namespace {

// Asks from the widest path down and gives the first one the processor can run, so the order of
// the tests matters: a processor with AVX-512 would also pass the AVX2 and SSE2 tests.
ScanPath WidestPath() {
#if TOLREP_X86_SCANS
  __builtin_cpu_init();
  // The AVX2 entries are compiled with popcnt, bmi and bmi2 allowed as well, so all four must be
  // present. With one missing, a scan could stop on an illegal instruction.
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

struct ScanChoice {
  ScanPath Path = WidestPath();
  bool Emulated = false;
};

// The local static is set up on the first call, which makes the widest native path the default.
// Later calls hand out the same object, so an assignment through the reference changes the path
// for every scan after it.
ScanChoice& Chosen() {
  static ScanChoice choice;
  return choice;
}

TOLREP_SCAN_ENTRIES(Plain, plain_set::Plain, )
#if TOLREP_X86_SCANS
TOLREP_SCAN_ENTRIES(Sse2, native_sets::Sse2, [[gnu::target("sse2")]])
TOLREP_SCAN_ENTRIES(Avx2, native_sets::Avx2, [[gnu::target("avx2,popcnt,bmi,bmi2")]])
TOLREP_SCAN_ENTRIES(Avx512, native_sets::Avx512,
                    [[gnu::target("avx512f,avx512bw,avx2,popcnt,bmi,bmi2")]])
#endif

// The entry of the chosen path: native, or emulated where the tests asked for it.
#if TOLREP_X86_SCANS && TOLREP_SCAN_EMULATION
#define TOLREP_ENTRY(Name, Path, ...) \
  (Chosen().Emulated ? emulated::Name##Path(__VA_ARGS__) : Name##Path(__VA_ARGS__))
#elif TOLREP_SCAN_EMULATION
#define TOLREP_ENTRY(Name, Path, ...) emulated::Name##Path(__VA_ARGS__)
#else
#define TOLREP_ENTRY(Name, Path, ...) Name##Path(__VA_ARGS__)
#endif

#if TOLREP_X86_SCANS || TOLREP_SCAN_EMULATION
#define TOLREP_DISPATCH(Name, ...)                    \
  switch (Chosen().Path) {                            \
    case ScanPath::Avx512:                            \
      return TOLREP_ENTRY(Name, Avx512, __VA_ARGS__); \
    case ScanPath::Avx2:                              \
      return TOLREP_ENTRY(Name, Avx2, __VA_ARGS__);   \
    case ScanPath::Sse2:                              \
      return TOLREP_ENTRY(Name, Sse2, __VA_ARGS__);   \
    case ScanPath::Plain:                             \
      break;                                          \
  }                                                   \
  return Name##Plain(__VA_ARGS__)
#else
#define TOLREP_DISPATCH(Name, ...) return Name##Plain(__VA_ARGS__)
#endif

}  // namespace

bool ScanPathAvailable(ScanPath path) {
  // Relies on ScanPath being listed from narrowest to widest. With Avx2 (2) the widest, Sse2 gives
  // 1 <= 2, true, and Avx512 gives 3 <= 2, false. A new path must keep that order.
  return static_cast<int>(path) <= static_cast<int>(WidestPath());
}

bool ScanPathEmulable(ScanPath path) {
#if TOLREP_SCAN_EMULATION
  // Plain has no emulated form, as it needs no special instructions; UseEmulatedScanPath therefore
  // refuses it.
  return path != ScanPath::Plain;
#else
  (void)path;
  return false;
#endif
}

ScanPath CurrentScanPath() {
  return Chosen().Path;
}

bool CurrentScanPathEmulated() {
  return Chosen().Emulated;
}

bool UseScanPath(ScanPath path) {
  if (!ScanPathAvailable(path)) return false;
  // Both fields are replaced together, so choosing a native path also ends an emulation chosen
  // earlier.
  Chosen() = {path, false};
  return true;
}

bool UseEmulatedScanPath(ScanPath path) {
  if (!ScanPathEmulable(path)) return false;
  Chosen() = {path, true};
  return true;
}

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

bool ScanPathNamed(std::string_view name, ScanPath& path) {
  // The comparison is exact: "avx2" is found, but "AVX2", as ScanPathName spells it, is not. On
  // false, path keeps its value.
  constexpr std::pair<std::string_view, ScanPath> names[] = {{"plain", ScanPath::Plain},
                                                             {"sse2", ScanPath::Sse2},
                                                             {"avx2", ScanPath::Avx2},
                                                             {"avx512", ScanPath::Avx512}};
  for (const auto& [text, named] : names) {
    if (name != text) continue;
    path = named;
    return true;
  }
  return false;
}

const char* FindLineByte(const char* p, const char* end) {
  // The macro expands to a switch and a closing return, so it must be the last statement. With
  // Avx2 chosen it calls FindLineByteAvx2; Plain breaks out of the switch to FindLineBytePlain.
  TOLREP_DISPATCH(FindLineByte, p, end);
}

const char* SkipNuls(const char* p, const char* end) {
  TOLREP_DISPATCH(SkipNuls, p, end);
}

void SweepMarkers(const char* begin, const char* end, LineMarkers& markers) {
  TOLREP_DISPATCH(SweepMarkers, begin, end, markers);
}

std::size_t SkipDamagedRun(const char* begin, const char* end, const char*& next) {
  TOLREP_DISPATCH(SkipDamagedRun, begin, end, next);
}

void PassLines(const char* begin, const char* end, LinePass& pass) {
  // The choice is read anew on each call, so a change of path takes effect with the next scan.
  TOLREP_DISPATCH(PassLines, begin, end, pass);
}

}  // namespace tolrep
