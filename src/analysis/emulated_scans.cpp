// The vector paths on SIMDe's emulation of their instructions: SIMDe's native names stand for
// its own functions, which use whatever this build's processor has, so the primitive sets
// compile unchanged (in emulated_sets, without target attributes).
// Emulated vectors pass only between the inline functions of this file: the warning that such
// a call changes the ABI, where the vector's instruction set is missing, does not concern it.
#pragma GCC diagnostic ignored "-Wpsabi"
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#define TOLREP_EMULATED_SCANS 1
#include "analysis/emulated_scans.h"
#include "analysis/scan_entries.h"
#include "analysis/scan_set_avx2.h"
#include "analysis/scan_set_avx512.h"
#include "analysis/scan_set_sse2.h"

namespace tolrep::emulated {

TOLREP_SCAN_ENTRIES(Sse2, emulated_sets::Sse2, )
TOLREP_SCAN_ENTRIES(Avx2, emulated_sets::Avx2, )
TOLREP_SCAN_ENTRIES(Avx512, emulated_sets::Avx512, )

}  // namespace tolrep::emulated
