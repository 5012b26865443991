// libtolrep_faults.so: preloaded into a real run of the program, it makes chosen calls of
// open, read, write, sync and close fail, so the tests can see what the program does then, and
// so can the start of a thread.
//
// TOLREP_FAULT is a comma-separated list of rules CALL:FILE:N:ACTION.
//   CALL    open (also openat, open64, openat64), read, write, sync (fsync, fdatasync), close
//           or thread (pthread_create)
//   FILE    stdin, stdout, or a text found in the path the file was opened by ("REPORT.TXT");
//           any text for thread
//   N       the N-th such call on such a file, counted from 1; "N+" is that one and every later
//   ACTION  an errno name (EIO, ENOSPC, EACCES, EMFILE, ...): the call fails with it; a failed
//           close still releases the descriptor, as Linux does
//           short: read or write only half of the bytes asked for (at least one)
//           stall: wait up to 30 seconds, then do the call; the first signal the program
//           catches cuts it short, in whichever thread the call stalls, and once one has been
//           caught no call stalls (the program's handlers are called through one that counts
//           them): a read ahead on a thread may stall before the signal or after it
// TOLREP_FAULT_TRACE names a file that gets one line per call on a file opened by name or on
// descriptors 0 to 2, and per thread started: "CALL NAME ASKED RESULT", NAME the path opened by
// (or stdin, stdout, stderr; process for a thread), ASKED the bytes asked for (0 for open,
// close and thread), RESULT the return value or -errno;
// and "fired RULE" whenever a rule takes effect.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolrep {

namespace {

enum class Call { Open, Read, Write, Sync, Close, Thread };

enum class Action { Fail, Short, Stall };

struct FaultRule {
  Call Which = Call::Open;
  char File[128] = {};
  long Number = 0;
  bool AndLater = false;
  Action What = Action::Fail;
  int Error = 0;
  long Seen = 0;        // calls that matched so far
  char Text[160] = {};  // the rule as written, for the trace
};

constexpr int MaxRules = 16;
constexpr int MaxTrackedFds = 1024;
constexpr std::size_t MaxPath = 256;
constexpr int StallSeconds = 30;

struct TrackedFd {
  bool Named = false;
  char Path[MaxPath] = {};  // the last MaxPath - 1 characters of the path opened by
};

struct Interposer {
  bool Started = false;
  FaultRule Rules[MaxRules];
  int RuleCount = 0;
  TrackedFd Fds[MaxTrackedFds];
  int TraceFd = -1;
  int (*RealOpen)(const char*, int, ...) = nullptr;
  int (*RealOpen64)(const char*, int, ...) = nullptr;
  int (*RealOpenAt)(int, const char*, int, ...) = nullptr;
  int (*RealOpenAt64)(int, const char*, int, ...) = nullptr;
  ssize_t (*RealRead)(int, void*, size_t) = nullptr;
  ssize_t (*RealWrite)(int, const void*, size_t) = nullptr;
  int (*RealFsync)(int) = nullptr;
  int (*RealFdatasync)(int) = nullptr;
  int (*RealClose)(int) = nullptr;
  int (*RealSigaction)(int, const struct sigaction*, struct sigaction*) = nullptr;
  int (*RealPthreadCreate)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) = nullptr;
};

Interposer State;

struct ErrorName {
  const char* Name;
  int Error;
};

constexpr ErrorName ErrorNames[] = {
    {"EIO", EIO},         {"ENOSPC", ENOSPC},   {"EACCES", EACCES}, {"EMFILE", EMFILE},
    {"ENFILE", ENFILE},   {"EROFS", EROFS},     {"EPERM", EPERM},   {"EINTR", EINTR},
    {"EBADMSG", EBADMSG}, {"ENXIO", ENXIO},     {"EFBIG", EFBIG},   {"EDQUOT", EDQUOT},
    {"ENOENT", ENOENT},   {"ENOTDIR", ENOTDIR}, {"EBADF", EBADF},   {"EPIPE", EPIPE},
    {"EISDIR", EISDIR},   {"ENODEV", ENODEV},   {"EBUSY", EBUSY},   {"ENOMEDIUM", ENOMEDIUM},
    {"EAGAIN", EAGAIN},
};

[[noreturn]] void RefuseRules(const char* why, const char* rule) {
  std::fprintf(stderr, "libtolrep_faults: %s in TOLREP_FAULT rule \"%s\"\n", why, rule);
  std::_Exit(121);
}

bool ParseCall(const char* text, Call& call) {
  if (std::strcmp(text, "open") == 0) {
    call = Call::Open;
  } else if (std::strcmp(text, "read") == 0) {
    call = Call::Read;
  } else if (std::strcmp(text, "write") == 0) {
    call = Call::Write;
  } else if (std::strcmp(text, "sync") == 0) {
    call = Call::Sync;
  } else if (std::strcmp(text, "close") == 0) {
    call = Call::Close;
  } else if (std::strcmp(text, "thread") == 0) {
    call = Call::Thread;
  } else {
    return false;
  }
  return true;
}

bool ParseAction(const char* text, FaultRule& rule) {
  if (std::strcmp(text, "short") == 0) {
    rule.What = Action::Short;
    return true;
  }
  if (std::strcmp(text, "stall") == 0) {
    rule.What = Action::Stall;
    return true;
  }
  for (const ErrorName& name : ErrorNames) {
    if (std::strcmp(text, name.Name) == 0) {
      rule.What = Action::Fail;
      rule.Error = name.Error;
      return true;
    }
  }
  return false;
}

// One rule "CALL:FILE:N:ACTION", cut in place at its colons.
void ParseRule(char* text, FaultRule& rule) {
  if (std::strlen(text) >= sizeof rule.Text) RefuseRules("too long", text);
  std::strcpy(rule.Text, text);
  char* parts[4] = {};
  int count = 0;
  char* rest = text;
  while (count < 4) {
    parts[count++] = rest;
    char* colon = std::strchr(rest, ':');
    if (colon == nullptr) break;
    *colon = '\0';
    rest = colon + 1;
  }
  if (count != 4) RefuseRules("not CALL:FILE:N:ACTION", text);
  if (!ParseCall(parts[0], rule.Which)) RefuseRules("unknown call", parts[0]);
  if (std::strlen(parts[1]) == 0 || std::strlen(parts[1]) >= sizeof rule.File)
    RefuseRules("bad file", parts[1]);
  std::strcpy(rule.File, parts[1]);
  char* end = nullptr;
  rule.Number = std::strtol(parts[2], &end, 10);
  if (end == parts[2] || rule.Number < 1) RefuseRules("bad call number", parts[2]);
  rule.AndLater = *end == '+';
  if (*end != '\0' && !(rule.AndLater && end[1] == '\0')) RefuseRules("bad call number", parts[2]);
  if (!ParseAction(parts[3], rule)) RefuseRules("unknown action", parts[3]);
}

template <typename Function>
Function RealFunction(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void Start() {
  if (State.Started) return;
  State.Started = true;
  State.RealOpen = RealFunction<int (*)(const char*, int, ...)>("open");
  State.RealOpen64 = RealFunction<int (*)(const char*, int, ...)>("open64");
  State.RealOpenAt = RealFunction<int (*)(int, const char*, int, ...)>("openat");
  State.RealOpenAt64 = RealFunction<int (*)(int, const char*, int, ...)>("openat64");
  State.RealRead = RealFunction<ssize_t (*)(int, void*, size_t)>("read");
  State.RealWrite = RealFunction<ssize_t (*)(int, const void*, size_t)>("write");
  State.RealFsync = RealFunction<int (*)(int)>("fsync");
  State.RealFdatasync = RealFunction<int (*)(int)>("fdatasync");
  State.RealClose = RealFunction<int (*)(int)>("close");
  State.RealSigaction =
      RealFunction<int (*)(int, const struct sigaction*, struct sigaction*)>("sigaction");
  State.RealPthreadCreate =
      RealFunction<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>(
          "pthread_create");

  static char rules[2048];
  if (const char* text = std::getenv("TOLREP_FAULT")) {
    if (std::strlen(text) >= sizeof rules) RefuseRules("too long", text);
    std::strcpy(rules, text);
    char* rest = rules;
    while (*rest != '\0') {
      char* comma = std::strchr(rest, ',');
      if (comma != nullptr) *comma = '\0';
      if (State.RuleCount == MaxRules) RefuseRules("too many rules", rest);
      ParseRule(rest, State.Rules[State.RuleCount++]);
      if (comma == nullptr) break;
      rest = comma + 1;
    }
  }
  if (const char* trace = std::getenv("TOLREP_FAULT_TRACE")) {
    if (State.RealOpen != nullptr)
      State.TraceFd = State.RealOpen(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
}

// The name a descriptor is known by, or nullptr when it is not one we follow.
const char* NameOf(int fd) {
  if (fd >= 0 && fd < MaxTrackedFds && State.Fds[fd].Named) return State.Fds[fd].Path;
  if (fd == 0) return "stdin";
  if (fd == 1) return "stdout";
  if (fd == 2) return "stderr";
  return nullptr;
}

void Remember(int fd, const char* path) {
  if (fd < 0 || fd >= MaxTrackedFds || fd == State.TraceFd) return;
  TrackedFd& tracked = State.Fds[fd];
  const std::size_t length = std::strlen(path);
  const char* tail = length < MaxPath ? path : path + length - (MaxPath - 1);
  std::strcpy(tracked.Path, tail);
  tracked.Named = true;
}

void Forget(int fd) {
  if (fd >= 0 && fd < MaxTrackedFds) State.Fds[fd].Named = false;
}

bool FileMatches(const FaultRule& rule, int fd, const char* path) {
  if (rule.Which == Call::Thread) return true;
  if (std::strcmp(rule.File, "stdin") == 0) return fd == 0 && path == nullptr;
  if (std::strcmp(rule.File, "stdout") == 0) return fd == 1 && path == nullptr;
  const char* name =
      path != nullptr
          ? path
          : (fd >= 0 && fd < MaxTrackedFds && State.Fds[fd].Named ? State.Fds[fd].Path : nullptr);
  return name != nullptr && std::strstr(name, rule.File) != nullptr;
}

void TraceFired(const FaultRule& rule);

// The rule that fires for this call, or nullptr. For open, path is the name being opened.
FaultRule* RuleFor(Call call, int fd, const char* path) {
  FaultRule* firing = nullptr;
  for (int i = 0; i < State.RuleCount; ++i) {
    FaultRule& rule = State.Rules[i];
    if (rule.Which != call || !FileMatches(rule, fd, path)) continue;
    ++rule.Seen;
    const bool fires = rule.Seen == rule.Number || (rule.AndLater && rule.Seen > rule.Number);
    if (fires && firing == nullptr) {
      firing = &rule;
      TraceFired(rule);
    }
  }
  return firing;
}

void AppendText(char* line, std::size_t& used, std::size_t size, const char* text) {
  while (*text != '\0' && used + 1 < size) line[used++] = *text++;
  line[used] = '\0';
}

void AppendNumber(char* line, std::size_t& used, std::size_t size, long long value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", value);
  AppendText(line, used, size, digits);
}

void Trace(const char* call, const char* name, std::size_t asked, long long result) {
  if (State.TraceFd < 0 || name == nullptr || State.RealWrite == nullptr) return;
  char line[MaxPath + 96];
  std::size_t used = 0;
  AppendText(line, used, sizeof line, call);
  AppendText(line, used, sizeof line, " ");
  AppendText(line, used, sizeof line, name);
  AppendText(line, used, sizeof line, " ");
  AppendNumber(line, used, sizeof line, static_cast<long long>(asked));
  AppendText(line, used, sizeof line, " ");
  AppendNumber(line, used, sizeof line, result);
  AppendText(line, used, sizeof line, "\n");
  const int saved = errno;
  State.RealWrite(State.TraceFd, line, used);
  errno = saved;
}

void TraceFired(const FaultRule& rule) {
  if (State.TraceFd < 0 || State.RealWrite == nullptr) return;
  char line[sizeof rule.Text + 8];
  std::size_t used = 0;
  AppendText(line, used, sizeof line, "fired ");
  AppendText(line, used, sizeof line, rule.Text);
  AppendText(line, used, sizeof line, "\n");
  const int saved = errno;
  State.RealWrite(State.TraceFd, line, used);
  errno = saved;
}

long long ResultOf(long long result) {
  return result < 0 ? -static_cast<long long>(errno) : result;
}

// Signals the program caught, counted by CountingHandler, which calls the program's own.
std::atomic<unsigned> CaughtSignals{0};
struct sigaction ProgramActions[NSIG];

bool IsHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 ||
         (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

void CountingHandler(int signal, siginfo_t* info, void* context) {
  CaughtSignals.fetch_add(1);
  ::syscall(SYS_futex, reinterpret_cast<unsigned*>(&CaughtSignals), FUTEX_WAKE_PRIVATE, INT32_MAX,
            nullptr, nullptr, 0);
  const struct sigaction& action = ProgramActions[signal];
  if ((action.sa_flags & SA_SIGINFO) != 0) {
    action.sa_sigaction(signal, info, context);
  } else if (IsHandler(action)) {
    action.sa_handler(signal);
  }
}

// Up to StallSeconds, or until the first signal is caught.
void Stall() {
  constexpr unsigned caught = 0;
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const time_t end = now.tv_sec + StallSeconds;
  while (CaughtSignals.load() == caught && now.tv_sec < end) {
    struct timespec left {
      end - now.tv_sec, 0
    };
    ::syscall(SYS_futex, reinterpret_cast<unsigned*>(&CaughtSignals), FUTEX_WAIT_PRIVATE, caught,
              &left, nullptr, 0);
    clock_gettime(CLOCK_MONOTONIC, &now);
  }
}

// open and its relatives: the fault (if any) before the real call, then the name remembered.
template <typename Opener>
int OpenWithFaults(const char* path, Opener opener) {
  Start();
  if (path == nullptr) return opener();
  FaultRule* rule = RuleFor(Call::Open, -1, path);
  int fd = -1;
  if (rule != nullptr && rule->What == Action::Fail) {
    errno = rule->Error;
  } else {
    if (rule != nullptr && rule->What == Action::Stall) Stall();
    fd = opener();
  }
  const int saved = errno;
  if (fd >= 0) Remember(fd, path);
  errno = saved;
  Trace("open", path, 0, ResultOf(fd));
  errno = saved;
  return fd;
}

// read and write: the fault (if any) instead of or before the real call, which moves only half
// of the bytes for a short rule; then the trace line.
template <typename Transfer>
ssize_t TransferWithFaults(Call call, const char* callName, int fd, size_t size,
                           Transfer transfer) {
  Start();
  FaultRule* rule = RuleFor(call, fd, nullptr);
  ssize_t done = -1;
  if (rule != nullptr && rule->What == Action::Fail) {
    errno = rule->Error;
  } else {
    if (rule != nullptr && rule->What == Action::Stall) Stall();
    const size_t asked =
        rule != nullptr && rule->What == Action::Short && size > 1 ? size / 2 : size;
    done = transfer(asked);
  }
  const int saved = errno;
  Trace(callName, NameOf(fd), size, ResultOf(done));
  errno = saved;
  return done;
}

mode_t ModeOf(int flags, va_list arguments) {
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    return static_cast<mode_t>(va_arg(arguments, unsigned));
  return 0;
}

}  // namespace

}  // namespace tolrep

using tolrep::Action;
using tolrep::Call;
using tolrep::FaultRule;
using tolrep::State;

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = tolrep::ModeOf(flags, arguments);
  va_end(arguments);
  return tolrep::OpenWithFaults(path, [&] { return State.RealOpen(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = tolrep::ModeOf(flags, arguments);
  va_end(arguments);
  return tolrep::OpenWithFaults(path, [&] { return State.RealOpen64(path, flags, mode); });
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = tolrep::ModeOf(flags, arguments);
  va_end(arguments);
  return tolrep::OpenWithFaults(path,
                                [&] { return State.RealOpenAt(directory, path, flags, mode); });
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = tolrep::ModeOf(flags, arguments);
  va_end(arguments);
  return tolrep::OpenWithFaults(path,
                                [&] { return State.RealOpenAt64(directory, path, flags, mode); });
}

ssize_t read(int fd, void* data, size_t size) {
  return tolrep::TransferWithFaults(Call::Read, "read", fd, size,
                                    [&](size_t asked) { return State.RealRead(fd, data, asked); });
}

ssize_t write(int fd, const void* data, size_t size) {
  tolrep::Start();
  if (fd == State.TraceFd) return State.RealWrite(fd, data, size);
  return tolrep::TransferWithFaults(Call::Write, "write", fd, size,
                                    [&](size_t asked) { return State.RealWrite(fd, data, asked); });
}

int fsync(int fd) {
  return static_cast<int>(tolrep::TransferWithFaults(Call::Sync, "sync", fd, 0,
                                                     [&](size_t) { return State.RealFsync(fd); }));
}

int fdatasync(int fd) {
  return static_cast<int>(tolrep::TransferWithFaults(
      Call::Sync, "sync", fd, 0, [&](size_t) { return State.RealFdatasync(fd); }));
}

// The program's handlers are installed through CountingHandler; the actions reported back are
// the program's own.
int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) {
  tolrep::Start();
  if (signal <= 0 || signal >= NSIG) return State.RealSigaction(signal, action, previous);
  struct sigaction counted {};
  const struct sigaction* given = action;
  if (action != nullptr && tolrep::IsHandler(*action)) {
    counted = *action;
    counted.sa_sigaction = tolrep::CountingHandler;
    counted.sa_flags |= SA_SIGINFO;
    given = &counted;
  }
  const struct sigaction program = tolrep::ProgramActions[signal];
  if (action != nullptr) tolrep::ProgramActions[signal] = *action;
  struct sigaction was {};
  const int result = State.RealSigaction(signal, given, &was);
  if (result != 0) {
    tolrep::ProgramActions[signal] = program;
    return result;
  }
  if (previous != nullptr) *previous = was.sa_sigaction == tolrep::CountingHandler ? program : was;
  return result;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  tolrep::Start();
  FaultRule* rule = tolrep::RuleFor(Call::Thread, -1, nullptr);
  const int result = rule != nullptr && rule->What == Action::Fail
                         ? rule->Error
                         : State.RealPthreadCreate(thread, attributes, start, argument);
  tolrep::Trace("thread", "process", 0, -result);
  return result;
}

int close(int fd) {
  tolrep::Start();
  if (fd == State.TraceFd) return 0;  // the trace stays open to the end
  FaultRule* rule = tolrep::RuleFor(Call::Close, fd, nullptr);
  char name[tolrep::MaxPath] = {};
  if (const char* known = tolrep::NameOf(fd)) std::strcpy(name, known);
  if (rule != nullptr && rule->What == Action::Stall) tolrep::Stall();
  int result = State.RealClose(fd);
  if (result == 0) tolrep::Forget(fd);
  if (rule != nullptr && rule->What == Action::Fail) {
    result = -1;
    errno = rule->Error;
  }
  const int saved = errno;
  tolrep::Trace("close", name[0] != '\0' ? name : nullptr, 0, tolrep::ResultOf(result));
  errno = saved;
  return result;
}

}  // extern "C"
