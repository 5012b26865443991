#pragma once

namespace tolrep {

// TOLREP_SCAN_PATH, when set and not empty, names the byte-scan path the run takes (plain,
// sse2, avx2 or avx512), for diagnosis: the report and the console are the same on every path.
// A name that is no path, or a path this processor lacks, is reported on standard error, and
// the widest path the processor has is taken.
void ChooseScanPathFromEnvironment();

}  // namespace tolrep
