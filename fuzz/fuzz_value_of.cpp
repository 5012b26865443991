// ValueOf and RoundHalfEven fed arbitrary bytes.
//
// The input is read as a text by ValueOf, and its first eight bytes also as a double. ValueOf
// must give a number (never NaN, never minus zero); RoundHalfEven must agree with the
// floating-point unit's own round-half-to-even wherever the result fits 16 bits, and end with
// "Overflow" exactly where it does not.
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "text/run_end.h"
#include "text/text_rules.h"

namespace {

using namespace tolrep;

[[noreturn]] void Fault(const char* what, double x) {
  std::fprintf(stderr, "fuzz_value_of: %s (%.17g)\n", what, x);
  std::abort();
}

void CheckRounding(double x) {
  const double expected = std::nearbyint(x);  // the default rounding mode: half to even
  const bool fits = std::isfinite(x) && expected >= -32768.0 && expected <= 32767.0;
  try {
    const std::int16_t rounded = RoundHalfEven(x);
    if (!fits) Fault("no Overflow for a value beyond 16 bits", x);
    if (rounded != static_cast<std::int16_t>(expected)) Fault("rounded wrongly", x);
  } catch (const RunFailure& failure) {
    if (failure.Message != "Overflow") Fault("a failure other than Overflow", x);
    if (fits) Fault("Overflow for a value that fits", x);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (std::fegetround() != FE_TONEAREST) Fault("rounding mode changed", 0);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = ValueOf(text);
  if (std::isnan(value)) Fault("ValueOf gave NaN", value);
  if (value == 0.0 && std::signbit(value)) Fault("ValueOf gave minus zero", value);
  CheckRounding(value);
  // A text that is only blanks and digits (at most 15) is read exactly as those digits.
  std::size_t digits = 0;
  double plain = 0.0;
  bool onlyDigits = size > 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      plain = plain * 10.0 + (c - '0');
      ++digits;
    } else if (c != ' ') {
      onlyDigits = false;
    }
  }
  if (onlyDigits && digits > 0 && digits <= 15 && value != plain) Fault("digits misread", value);

  if (size >= sizeof(double)) {
    double raw = 0.0;
    std::memcpy(&raw, data, sizeof raw);
    CheckRounding(raw);  // NaN and infinities too: Overflow, never an undefined conversion
  }
  return 0;
}
