#include "run/failure_report.h"

#include <gtest/gtest.h>

#include "run/out_of_memory.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

TEST(FailureText, MessageModuleAndAddressInUpperCaseHex) {
  EXPECT_EQ(FailureText(RunFailure{"File not found", 0x0F4C, 0x006D}),
            "File not found in module TOLREP   at address 0F4C:006D");
  EXPECT_EQ(FailureText(RunFailure{"Overflow", 0xABCD, 0x0001}),
            "Overflow in module TOLREP   at address ABCD:0001");
}

// The way out when memory runs short writes its text ready-made, with nothing left to format it.
TEST(FailureText, TheReadyMadeOutOfMemoryTextIsWhatFailureTextGives) {
  EXPECT_EQ(FailureText(RunFailure{"Out of memory", 0, 0}), OutOfMemoryText);
}

}  // namespace
}  // namespace tolrep
