#pragma once
// Whether this test program was built with the address sanitizer, whose shadow memory does not
// fit the address limits some tests set.

namespace tolrep::testing {

constexpr bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace tolrep::testing
