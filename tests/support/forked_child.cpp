/*
 * Runs pieces of a test in a forked child and sends back the text they return through RunForked's
 * pipe. The helpers that drop privileges, limit descriptors or mount a file system change the
 * calling process itself, so a body under RunInChild keeps their effects out of the test process.
 */
#include "support/forked_child.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "support/child_process.h"
#include "text/run_end.h"

namespace tolrep::testing {

ChildResult RunInChild(const std::function<std::string()>& body, int timeoutMilliseconds) {
  const ChildRun run = RunForked(
      [&](int output) {
        std::string said;
        int status = 0;
        try {
          said = body();
        } catch (const std::exception& error) {
          said = std::string("exception: ") + error.what();
          status = 1;
        } catch (...) {
          said = "exception";
          status = 1;
        }
        // A write may take only part of the text, so the loop goes on from the first unsent byte.
        for (std::size_t done = 0; done < said.size();) {
          const ssize_t put = ::write(output, said.data() + done, said.size() - done);
          if (put <= 0) break;
          done += static_cast<std::size_t>(put);
        }
        return status;
      },
      timeoutMilliseconds);
  ChildResult result;
  // A child ended by a signal gets a status in the shell's manner: SIGKILL, 9, gives 137.
  result.ExitStatus = run.End.Exited ? run.End.ExitStatus : 128 + run.End.Signal;
  result.TimedOut = run.End.TimedOut;
  result.Said = run.Output;
  return result;
}

std::string DescribeEnd(const std::function<void()>& body) {
  // Other exceptions pass through to the caller; within RunInChild they come back as text with
  // status 1.
  try {
    body();
  } catch (const RunFailure& failure) {
    return "failure: " + failure.Message;
  } catch (const EarlyEnd&) {
    return "early end";
  }
  return "returned";
}

void BecomeNobody() {
  constexpr gid_t NoGroup = 65534;
  constexpr uid_t Nobody = 65534;
  // Groups go first, because changing them needs the privilege that setresuid gives up.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
      ::setresuid(Nobody, Nobody, Nobody) != 0) {
    throw std::runtime_error("cannot become nobody");
  }
}

void LeaveFreeDescriptors(int spare) {
  // The lowest free descriptors are the ones the next opens get: the limit is set to the
  // first one beyond the spare ones.
  std::vector<int> lowestFree;
  // Opens one more than the spare count. With 0 to 2 in use and spare 2, it gets 3, 4 and 5; the
  // limit becomes 5, leaving 3 and 4 to open.
  for (int i = 0; i <= spare; ++i) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open /dev/null");
    lowestFree.push_back(fd);
  }
  for (const int fd : lowestFree) ::close(fd);
  const auto first = static_cast<rlim_t>(lowestFree.back());
  const rlimit limit{first, first};
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

bool MountReadOnlyTmpfs(const std::string& directory) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // Made private first, so that the new mount does not spread to the namespace the process came
  // from.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("none", directory.c_str(), "tmpfs", MS_RDONLY, nullptr) == 0;
}

}  // namespace tolrep::testing
