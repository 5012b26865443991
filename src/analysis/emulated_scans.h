#pragma once
// The SSE2, AVX2 and AVX-512 paths on emulated instructions (SIMDe), for the tests and the
// fuzz target on a processor that lacks an instruction set: the same primitive sets and the
// same scans as the native paths, compiled for the build's own processor. Built only where
// TOLREP_SCAN_EMULATION is set; analysis/byte_scan.cpp takes them when UseEmulatedScanPath
// asked for one.
#include <cstddef>

#include "analysis/line_pass.h"

namespace tolrep::emulated {

#define TOLREP_EMULATED_DECLARATIONS(Name)                                                 \
  const char* FindLineByte##Name(const char* p, const char* end);                          \
  const char* SkipNuls##Name(const char* p, const char* end);                              \
  void SweepMarkers##Name(const char* begin, const char* end, LineMarkers& markers);       \
  std::size_t SkipDamagedRun##Name(const char* begin, const char* end, const char*& next); \
  void PassLines##Name(const char* begin, const char* end, LinePass& pass);

TOLREP_EMULATED_DECLARATIONS(Sse2)
TOLREP_EMULATED_DECLARATIONS(Avx2)
TOLREP_EMULATED_DECLARATIONS(Avx512)

#undef TOLREP_EMULATED_DECLARATIONS

}  // namespace tolrep::emulated
