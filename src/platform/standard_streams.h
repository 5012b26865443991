#pragma once
// Standard input and output as plain bytes, for a program that reads a log from standard input
// or writes its bytes to standard output through the C library.

namespace tolrep {

// Where the C library would turn line ends on standard output, it no longer does.
void UseStandardOutputAsBytes();
// The same for standard input.
void UseStandardInputAsBytes();

}  // namespace tolrep
