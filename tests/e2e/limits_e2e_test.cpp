// Every resource limit a user can set (those ulimit sets), each over a range of values from the
// least with which a plain C++ program still starts: the run ends with the whole report and
// status 0, or with the failure report and status 255, the report holding no more than was
// written; never by a signal, never with status 0 and less than the whole report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/generated_log.h"
#include "support/other_user.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::WithoutDateLine;

constexpr rlim_t Kilobyte = 1024;
constexpr rlim_t Megabyte = 1024 * Kilobyte;

// How often a value is tried: where the stack and the libraries lie changes from run to run.
constexpr int PlainStartsNeeded = 20;
constexpr int RunsPerValue = 2;
// The system starts the stack at a random place in its first page, so a stack limit holds to
// within a page: one a plain program starts with every time, it starts with every time once
// a page larger; the runs are tried from there.
constexpr rlim_t StackPlacement = 4096;

struct Limit {
  std::string Name;
  int Resource;
  std::vector<rlim_t> Values;         // in the order tried
  std::vector<std::string> Messages;  // the failure reports the limit may end with
};

std::vector<rlim_t> Megabytes(std::initializer_list<rlim_t> counts) {
  std::vector<rlim_t> values;
  for (const rlim_t count : counts) values.push_back(count * Megabyte);
  return values;
}

std::vector<Limit> Limits(std::size_t reportSize) {
  const std::vector<rlim_t> memory =
      Megabytes({1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32, 48, 64, 128, 1024});
  std::vector<rlim_t> stack;
  for (const rlim_t kilobytes : std::initializer_list<rlim_t>{8, 12, 13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28, 32, 40, 48,
                                 64, 128, 1024, 8192}) {
    stack.push_back(kilobytes * Kilobyte);
  }
  const std::vector<rlim_t> fileSize = {0,          1,          511,        512,
                                        4096,       reportSize - 1, reportSize, reportSize + 1,
                                        Megabyte};
  return {
      {"address space (-v)", RLIMIT_AS, memory, {"Out of memory"}},
      {"data (-d)", RLIMIT_DATA, memory, {"Out of memory"}},
      {"stack (-s)", RLIMIT_STACK, stack, {"Out of memory"}},
      {"open files (-n)", RLIMIT_NOFILE, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 16, 64}, {"Too many files"}},
      {"file size (-f)", RLIMIT_FSIZE, fileSize, {"Disk full"}},
      {"processor time (-t)", RLIMIT_CPU, {0, 1, 2, 10}, {}},
      {"locked memory (-l)", RLIMIT_MEMLOCK, {0, 4096, 64 * Kilobyte}, {}},
      {"processes (-u)", RLIMIT_NPROC, {0, 1, 2, 64}, {}},
      {"core size (-c)", RLIMIT_CORE, {0, 1, 4096}, {}},
      {"file locks (-x)", RLIMIT_LOCKS, {0, 1}, {}},
      {"pending signals (-i)", RLIMIT_SIGPENDING, {0, 1, 16}, {}},
      {"message queues (-q)", RLIMIT_MSGQUEUE, {0, 1}, {}},
      {"nice (-e)", RLIMIT_NICE, {0, 1}, {}},
      {"real-time priority (-r)", RLIMIT_RTPRIO, {0, 1}, {}},
      {"real-time processor time (-R)", RLIMIT_RTTIME, {0, 1000}, {}},
      {"resident set (-m)", RLIMIT_RSS, {4096, Megabyte}, {}},
  };
}

// In the child: perhaps the unprivileged user, then the limit, soft and hard, as ulimit sets it.
// The loader's complaints of a program that cannot start are no news here: quiet drops them.
std::function<void()> Limited(int resource, rlim_t value, bool asNobody, bool quiet = false) {
  return [=] {
    const int nothing = quiet ? ::open("/dev/null", O_WRONLY) : -1;
    if (quiet && (nothing < 0 || ::dup2(nothing, 2) != 2)) throw std::runtime_error("stderr");
    if (nothing >= 0) ::close(nothing);
    if (asNobody) testing::BecomeNobody();
    const rlimit limit{value, value};
    if (::setrlimit(resource, &limit) != 0) throw std::runtime_error("setrlimit");
  };
}

// True when the plain program starts and ends as it should in each of times runs under the limit,
// with arguments and a folder like the program's.
bool PlainProgramStarts(int resource, rlim_t value, bool asNobody, const std::string& dir,
                        int times) {
  // The unprivileged user runs copies that it can reach wherever the build tree lies.
  const std::string plain =
      asNobody ? testing::CopyUnderTmp(TOLREP_PLAIN_PROGRAM) : std::string(TOLREP_PLAIN_PROGRAM);
  for (int i = 0; i < times; ++i) {
    const PipedRun run = RunProgramPiped(plain, {"LOG.USE", "REPORT.TXT"}, {}, dir, 30000,
                                         Limited(resource, value, asNobody, true));
    if (!run.End.Exited || run.End.ExitStatus != 0 || run.Output != "plain program\n") {
      return false;
    }
  }
  return true;
}

void ExpectRunsEndInOrder(bool asNobody) {
  const testing::LogFolder folder(testing::GeneratedLog(400));
  const testing::TempDir& dir = folder.Dir;
  ASSERT_EQ(::chmod(dir.Path.c_str(), 0777), 0);
  const PipedRun clean = RunPiped({"LOG.USE", "CLEAN.TXT"}, {}, dir.Path);
  ASSERT_EQ(clean.End.ExitStatus, 0);
  const std::string whole = WithoutDateLine(ReadWholeFile(dir / "CLEAN.TXT"));
  ASSERT_GT(whole.size(), 8 * Kilobyte);
  const std::size_t reportSize = ReadWholeFile(dir / "CLEAN.TXT").size();
  const std::string program =
      asNobody ? testing::ProgramForOtherUser() : std::string(TOLREP_BINARY);

  for (const Limit& limit : Limits(reportSize)) {
    SCOPED_TRACE(limit.Name);
    std::optional<rlim_t> least;
    int tried = 0;
    for (const rlim_t value : limit.Values) {
      SCOPED_TRACE("limit " + std::to_string(value));
      // From the least value with which a plain program starts, every larger one that can be
      // set (a user may not raise some hard limits).
      if (!least) {
        if (!PlainProgramStarts(limit.Resource, value, asNobody, dir.Path, PlainStartsNeeded)) {
          continue;
        }
        least = value;
      } else if (!PlainProgramStarts(limit.Resource, value, asNobody, dir.Path, 1)) {
        continue;
      }
      if (limit.Resource == RLIMIT_STACK && value < *least + StackPlacement) continue;
      ++tried;
      for (int i = 0; i < RunsPerValue; ++i) {
        const std::string report = dir / "REPORT.TXT";
        ::unlink(report.c_str());
        const PipedRun run = RunProgramPiped(program, {"LOG.USE", "REPORT.TXT"}, {}, dir.Path,
                                             30000, Limited(limit.Resource, value, asNobody));
        EXPECT_TRUE(run.End.Exited) << "ended by signal " << run.End.Signal;
        if (!run.End.Exited) continue;
        const std::string written = WithoutDateLine(ReadWholeFile(report));
        if (run.End.ExitStatus == 0) {
          EXPECT_TRUE(run.Output.ends_with(" Seconds!\r\n")) << "no closing line";
          EXPECT_TRUE(written == whole) << "status 0 with " << written.size() << " of "
                                        << whole.size() << " bytes of the report";
          continue;
        }
        EXPECT_EQ(run.End.ExitStatus, 255);
        const std::optional<std::string> message = testing::FailureReportAtEnd(run.Output);
        EXPECT_TRUE(message.has_value()) << "no failure report";
        if (!message) continue;
        EXPECT_NE(std::find(limit.Messages.begin(), limit.Messages.end(), *message),
                  limit.Messages.end())
            << *message;
        EXPECT_TRUE(whole.starts_with(written)) << "the report is not what was written";
        if (limit.Resource == RLIMIT_FSIZE) {
          EXPECT_EQ(ReadWholeFile(report).size(), value) << "not the bytes that fitted";
        }
      }
    }
    // A limit the plain program never starts under is left to the build that can (a sanitizer
    // needs far more address space than any of these).
    if (tried == 0) {
      std::printf("%s: no value lets the plain program start\n", limit.Name.c_str());
    } else {
      std::printf("%s: %d values tried from %llu\n", limit.Name.c_str(), tried,
                  static_cast<unsigned long long>(*least));
    }
  }
  EXPECT_TRUE(ReadWholeFile(dir / "LOG.USE") == testing::GeneratedLog(400)) << "the log changed";
}

TEST(ResourceLimits, EveryLimitEndsWithTheWholeReportOrTheFailureReportAsRoot) {
  ExpectRunsEndInOrder(false);
}

TEST(ResourceLimits, EveryLimitEndsWithTheWholeReportOrTheFailureReportAsNobody) {
  if (const std::string why = testing::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  ExpectRunsEndInOrder(true);
}

}  // namespace
}  // namespace tolrep
