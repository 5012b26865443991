/*
 * Checks that FailRun throws a RunFailure holding its message and place.
 */
#include "text/run_end.h"

#include <gtest/gtest.h>

namespace tolrep {
namespace {

TEST(FailRun, CarriesTheMessageAndWhereItHappened) {
  // FailRun must stay exactly two lines below this one.
  const int line = __LINE__ + 2;
  try {
    FailRun("Disk full");
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.Message, "Disk full");
    EXPECT_EQ(failure.Offset, line);
    EXPECT_NE(failure.Segment, 0);
    return;
  }
  ADD_FAILURE() << "FailRun returned";
}

}  // namespace
}  // namespace tolrep
