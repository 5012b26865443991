#include "support/other_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/forked_child.h"

namespace tolrep::testing {

std::string OtherUserUnavailable() {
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

namespace {

struct ProgramCopy {
  ProgramCopy() {
    std::string pattern = "/tmp/tolrep-program-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Folder = pattern;
    Program = Folder + "/tolrep";
    std::filesystem::copy_file(TOLREP_BINARY, Program);
    if (::chmod(Folder.c_str(), 0755) != 0 || ::chmod(Program.c_str(), 0755) != 0) {
      throw std::runtime_error("cannot open " + Folder + " to everyone");
    }
  }
  ~ProgramCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  std::string Folder;
  std::string Program;
};

}  // namespace

const std::string& ProgramForOtherUser() {
  static const ProgramCopy copy;
  return copy.Program;
}

}  // namespace tolrep::testing
