/*
 * Finds out by trying, in a forked child, whether the test run can switch user; the test process
 * keeps its own.
 */
#include "support/other_user.h"

#include <unistd.h>

#include <string>

#include "support/file_fixtures.h"
#include "support/forked_child.h"

namespace tolrep::testing {

std::string OtherUserUnavailable() {
  // A static, so the child is forked on the first call only and later calls repeat its answer.
  static const std::string reason = [] {
    const ChildResult tried = RunInChild([] {
      BecomeNobody();
      return std::string("became nobody");
    });
    if (tried.ExitStatus == 0 && tried.Said == "became nobody") return std::string();
    return "cannot run as another user here (user " + std::to_string(::geteuid()) +
           " without root): " + tried.Said;
  }();
  return reason;
}

const std::string& ProgramForOtherUser() {
  return CopyUnderTmp(TOLREP_BINARY);
}

}  // namespace tolrep::testing
