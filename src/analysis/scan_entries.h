#pragma once
// The entry functions of one processor path, made from the scans written once
// (analysis/chunk_masks.h, analysis/line_walk.h) and one primitive set: each is compiled for
// the set's instruction set (Target, an attribute or nothing) and flattened, so that the
// generic code and the primitives are inlined into it. Used by analysis/byte_scan.cpp for the
// native paths and by analysis/emulated_scans.cpp for the emulated ones.
#include "analysis/chunk_masks.h"
#include "analysis/damaged_run.h"
#include "analysis/line_walk.h"
#include "analysis/marker_sweep.h"

#define TOLREP_SCAN_ENTRIES(Name, Set, Target)                                                    \
  Target [[gnu::flatten]] const char* FindLineByte##Name(const char* p, const char* end) {        \
    return FindLineByteWith(Set{}, p, end);                                                       \
  }                                                                                               \
  Target [[gnu::flatten]] const char* SkipNuls##Name(const char* p, const char* end) {            \
    return SkipNulsWith(Set{}, p, end);                                                           \
  }                                                                                               \
  Target [[gnu::flatten]] void SweepMarkers##Name(const char* begin, const char* end,             \
                                                  LineMarkers& markers) {                         \
    SweepMarkersWith(Set{}, begin, end, markers);                                                 \
  }                                                                                               \
  Target [[gnu::flatten]] std::size_t SkipDamagedRun##Name(const char* begin, const char* end,    \
                                                           const char*& next) {                   \
    return SkipDamagedRunWith(Set{}, begin, end, next);                                           \
  }                                                                                               \
  Target                                                                                          \
      [[gnu::flatten]] void PassLines##Name(const char* begin, const char* end, LinePass& pass) { \
    if (pass.ListsAnyNumber)                                                                      \
      WalkLines<AnyNumberPassMarkers>(Set{}, begin, end, pass);                                   \
    else                                                                                          \
      WalkLines<UsualPassMarkers>(Set{}, begin, end, pass);                                       \
  }
