#include "support/fixed_clock.h"

namespace tolrep::testing {

namespace {
// A constant, not a std::string: test files build their fixed-clock environments in
// namespace-scope constants, which may be initialised before any string of this file.
constexpr const char* FakeClockLibrary = TOLREP_FAKETIME_LIBRARY;
}  // namespace

std::vector<EnvironmentChange> FixedClockEnvironment(const std::string& alsoPreloaded) {
  return {
      {"LD_PRELOAD",
       alsoPreloaded.empty() ? std::string(FakeClockLibrary)
                             : std::string(FakeClockLibrary) + ":" + alsoPreloaded},
      {"FAKETIME", "1993-08-01 09:00:00"},
      // The steady clock stands still too, so that the run's seconds are 0 however long a
      // loaded machine takes.
      {"FAKETIME_DONT_FAKE_MONOTONIC", std::nullopt},
      // The sanitizer build wants its runtime first; the preloaded clock is harmless to it.
      {"ASAN_OPTIONS", "verify_asan_link_order=0"},
  };
}

}  // namespace tolrep::testing
