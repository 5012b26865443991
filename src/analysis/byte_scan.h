#pragma once
// The byte scans of the log reader, the line pass and the marker search. Each has a plain
// byte-by-byte path and, on x86 processors, an SSE2, an AVX2 and an AVX-512 path, all made from
// one generic scan and a primitive set per instruction set; the widest path the processor has
// is used unless another one is chosen. Every path gives the same results.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/line_pass.h"
#include "analysis/markers.h"

namespace tolrep {

enum class ScanPath { Plain, Sse2, Avx2, Avx512 };

// True when this build and this processor can run path.
bool ScanPathAvailable(ScanPath path);
// The path the scans use: the widest available one unless UseScanPath chose another.
ScanPath CurrentScanPath();
// Makes the scans use path from now on; false, and nothing changed, when it is not available.
bool UseScanPath(ScanPath path);
// For the tests and the fuzz target: true when this build carries an emulation of path's
// instructions (TOLREP_SCAN_EMULATION); UseEmulatedScanPath makes the scans use it from now on
// (false, and nothing changed, without one); CurrentScanPathEmulated tells which is in use.
bool ScanPathEmulable(ScanPath path);
bool UseEmulatedScanPath(ScanPath path);
bool CurrentScanPathEmulated();
// The path's name for people: "plain", "SSE2", "AVX2" or "AVX-512".
const char* ScanPathName(ScanPath path);
// The path a name chosen by hand stands for: "plain", "sse2", "avx2" or "avx512"; false for
// any other name.
bool ScanPathNamed(std::string_view name, ScanPath& path);

// The first byte in [p, end) that is CR, LF, NUL or Ctrl-Z, or end.
const char* FindLineByte(const char* p, const char* end);
// The first byte in [p, end) that is not NUL, or end.
const char* SkipNuls(const char* p, const char* end);
// Sets the markers of LineMarkerTexts (analysis/markers.h) that [begin, end) holds; leaves the
// others as they are.
void SweepMarkers(const char* begin, const char* end, LineMarkers& markers);
// Takes the lines from begin on (where a line starts) as long as each ends in a CR before the
// range's last byte (the LF right after it, if any, belongs to the line's end), holds a NUL,
// and holds no other LF, no Ctrl-Z and no marker's first byte (analysis/markers.h): damaged
// lines that the line rules read as lines without a marker. Gives how many, and in next where
// the first line not taken starts. Reads nothing outside [begin, end).
std::size_t SkipDamagedRun(const char* begin, const char* end, const char*& next);

// Takes the lines from begin on (where a line starts) as long as each ends in a CR before the
// range's last byte (the LF right after it, if any, belongs to the line's end) and holds no
// other CR, LF, NUL or Ctrl-Z, listing those that hold a marker: the lines ReadLogLine would
// read there. Stops at the first line that is not such a line, or that would be one marked
// line too many for the pass's list. Reads nothing outside [begin, end).
void PassLines(const char* begin, const char* end, LinePass& pass);

}  // namespace tolrep
