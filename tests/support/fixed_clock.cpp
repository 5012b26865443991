#include "support/fixed_clock.h"

namespace tolrep::testing {

namespace {
const std::string FakeClockLibrary = TOLREP_FAKETIME_LIBRARY;
}  // namespace

std::vector<EnvironmentChange> FixedClockEnvironment(const std::string& alsoPreloaded) {
  return {
      {"LD_PRELOAD",
       alsoPreloaded.empty() ? FakeClockLibrary : FakeClockLibrary + ":" + alsoPreloaded},
      {"FAKETIME", "1993-08-01 09:00:00"},
      // The steady clock stands still too, so that the run's seconds are 0 however long a
      // loaded machine takes.
      {"FAKETIME_DONT_FAKE_MONOTONIC", std::nullopt},
      // The sanitizer build wants its runtime first; the preloaded clock is harmless to it.
      {"ASAN_OPTIONS", "verify_asan_link_order=0"},
  };
}

}  // namespace tolrep::testing
