#include "calls/calls_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tolrep {
namespace {

// The bytes a pipe's read end (which does not wait) holds.
std::string DrainPipe(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// Hands count pieces of output, each of one letter from first on.
void HandPieces(CallsOutput& output, std::size_t count, char first) {
  for (std::size_t piece = 0; piece < count; ++piece) {
    output.Pending.assign(CallsOutputPiece, static_cast<char>(first + static_cast<char>(piece)));
    WriteCallsOutputIfDue(output);
    EXPECT_TRUE(output.Pending.empty());
  }
}

// Pieces handed to the writer faster than it can write them, to a pipe that takes one piece and
// then refuses at once (its write end does not wait): the write of the second piece fails while
// the ones after it are handed or queued, and those are dropped; so are the pieces handed once
// the pipe has room again. The run ends with the failed write's reason, and no byte of any
// piece after the first reaches the pipe.
TEST(CallsOutput, AWriteThatFailsWithPiecesQueuedEndsWithItsReasonAndNothingAfterIt) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  if (::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(CallsOutputPiece)) !=
      static_cast<int>(CallsOutputPiece)) {
    ::close(ends[0]);
    ::close(ends[1]);
    GTEST_SKIP() << "no pipe of exactly one piece";
  }
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  std::FILE* const to = ::fdopen(ends[1], "wb");
  ASSERT_NE(to, nullptr);
  CallsOutput output;
  output.File = to;
  output.Name = "listing";
  WritePiecesAhead(output);
  HandPieces(output, 2 * CallsWriterPieces + 1, 'a');
  EXPECT_NE(output.Writer, nullptr) << "the pieces were not written by the second thread";
  WriteCallsPending(output);  // everything handed is written or dropped
  EXPECT_EQ(output.Error, EAGAIN);
  const std::string first = DrainPipe(ends[0]);
  EXPECT_EQ(first.size(), CallsOutputPiece);
  EXPECT_TRUE(first == std::string(CallsOutputPiece, 'a')) << "bytes after the first piece";
  HandPieces(output, CallsWriterPieces + 1, 'A');
  output.Pending = "a last few bytes";
  std::string message;
  EXPECT_FALSE(FinishCallsOutput(output, message));
  EXPECT_EQ(output.Error, EAGAIN);
  EXPECT_EQ(message, "listing: " + std::string(std::strerror(EAGAIN)));
  EXPECT_EQ(DrainPipe(ends[0]).size(), 0u) << "bytes handed after the failed write";
  std::fclose(to);
  ::close(ends[0]);
}

}  // namespace
}  // namespace tolrep
