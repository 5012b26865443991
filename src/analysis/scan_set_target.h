// The frame of a primitive set for x86 vectors (analysis/scan_set_*.h): natively, each
// primitive is compiled for its instruction set alone (a target attribute) and the sets live
// in native_sets; a file that defines TOLREP_EMULATED_SCANS first, and includes SIMDe with its
// native names, gets the same primitives on emulated instructions, without target attributes,
// in emulated_sets. No include guard: each set header includes it.
#if defined(TOLREP_EMULATED_SCANS)
#define TOLREP_SET_TARGET(features)
#define TOLREP_SET_SPACE emulated_sets
#else
#include <immintrin.h>
#define TOLREP_SET_TARGET(features) [[gnu::target(features)]]
#define TOLREP_SET_SPACE native_sets
#endif
