#pragma once
// What a test needs to run something as another user (nobody, through BecomeNobody): whether
// this test run can take that user at all, and a copy of the built program where that user
// can reach it. The build tree itself may lie where nobody cannot search (a clone in /root or
// in a home of mode 0700).
#include <string>

namespace tolrep::testing {

// Empty when a forked child can become nobody; otherwise the reason it cannot (the tests run
// without root), for GTEST_SKIP.
std::string OtherUserUnavailable();

// The built program copied into a fresh folder under /tmp that everyone may search
// (CopyUnderTmp).
const std::string& ProgramForOtherUser();

}  // namespace tolrep::testing
