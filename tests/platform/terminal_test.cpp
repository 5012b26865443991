/*
 * Checks what the program decides about its terminal and how it leaves that terminal behind. The
 * mode and key wait decisions are tested on hand-filled TerminalFacts, without any terminal. Size,
 * echo and key tests use real pseudo-terminals. Whatever raises signals or changes terminal
 * settings runs through InChild, where a nonzero exit status tells which check failed and a death
 * by signal is reported apart from it. Such children call WatchEndSignals before the first end
 * signal is raised, since the default action would end them at once.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/signals.h"
#include "platform/terminal_facts.h"
#include "support/child_process.h"
#include "support/memory_file.h"
#include "support/output_capture.h"

namespace tolrep {
namespace {

TEST(TerminalMode, DecidedFromTheFacts) {
  struct Case {
    const char* Name;
    TerminalFacts Facts;
    bool Smart, Colour;
  };
  // Input is fixed as a terminal, so the rows vary only in output, TERM and NO_COLOR.
  const auto facts = [](bool out, bool set, const char* term, bool noColour) {
    TerminalFacts f;
    f.OutputIsTerminal = out;
    f.InputIsTerminal = true;
    f.TermSet = set;
    f.Term = term;
    f.NoColour = noColour;
    return f;
  };
  // NO_COLOR takes away colour but leaves the mode smart. A dumb, empty or unset TERM, or
  // redirected output, takes away both.
  const Case cases[] = {
      {"terminal, xterm", facts(true, true, "xterm-256color", false), true, true},
      {"terminal, vt100", facts(true, true, "vt100", false), true, true},
      {"terminal, NO_COLOR", facts(true, true, "xterm", true), true, false},
      {"terminal, TERM=dumb", facts(true, true, "dumb", false), false, false},
      {"terminal, TERM empty", facts(true, true, "", false), false, false},
      {"terminal, TERM unset", facts(true, false, "", false), false, false},
      {"redirected, xterm", facts(false, true, "xterm", false), false, false},
      {"redirected, NO_COLOR", facts(false, true, "xterm", true), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ConsoleMode mode = DecideConsoleMode(c.Facts);
    EXPECT_EQ(mode.Smart, c.Smart);
    EXPECT_EQ(mode.Colour, c.Colour);
  }
}

TEST(TerminalMode, KeyWaitOnlyWhenNeitherSideIsRedirected) {
  for (const bool input : {false, true}) {
    for (const bool output : {false, true}) {
      TerminalFacts facts;
      facts.InputIsTerminal = input;
      facts.OutputIsTerminal = output;
      // Both flags are printed on failure, so 01 means input redirected and output a terminal.
      EXPECT_EQ(KeyWaitWanted(facts), input && output) << input << output;
    }
  }
}

// Sets or removes an environment variable for the life of the object.
struct EnvironmentSetting {
  std::string Name;
  // Empty when the variable was not set at all, which must be told apart from a variable set to an
  // empty string for the destructor to restore it exactly.
  std::optional<std::string> Saved;
  // A null value removes the variable.
  EnvironmentSetting(const char* name, const char* value) : Name(name) {
    // The old value is copied before the change, because setenv and unsetenv may make the pointer
    // from getenv invalid.
    if (const char* old = std::getenv(name)) Saved = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvironmentSetting() {
    if (Saved)
      setenv(Name.c_str(), Saved->c_str(), 1);
    else
      unsetenv(Name.c_str());
  }
};

TEST(TerminalFactsFromTheEnvironment, TermAndNoColour) {
  struct Case {
    const char* Term;
    const char* NoColour;
    bool TermSet;
    bool NoColourSet;
  };
  // The two variables treat an empty value differently: an empty TERM still counts as set, while
  // an empty NO_COLOR does not. NO_COLOR=0 counts, since the value need only be non-empty.
  const Case cases[] = {{"xterm", nullptr, true, false},
                        {nullptr, "1", false, true},
                        {"", "", true, false},
                        {"dumb", "0", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + (c.Term ? c.Term : "(unset)") +
                 " NO_COLOR=" + (c.NoColour ? c.NoColour : "(unset)"));
    // Both settings last for one pass of the loop. Their destructors then put the environment back
    // before the next row.
    EnvironmentSetting term("TERM", c.Term);
    EnvironmentSetting noColour("NO_COLOR", c.NoColour);
    const TerminalFacts facts = ReadTerminalFacts();
    EXPECT_EQ(facts.TermSet, c.TermSet);
    // An unset TERM reads as empty text, so TermSet alone tells it from TERM set to nothing.
    EXPECT_EQ(facts.Term, c.Term ? c.Term : "");
    EXPECT_EQ(facts.NoColour, c.NoColourSet);
  }
}

TEST(TerminalSize, FromTheTerminalOr25By80) {
  // A memory file is no terminal and has no size to report, which brings out the fallback of 25 by
  // 80.
  const int file = testing::MemoryFile();
  const TerminalSize fallback = QueryTerminalSize(file);
  EXPECT_EQ(fallback.Rows, 25);
  EXPECT_EQ(fallback.Columns, 80);
  close(file);

  PtyCapture pty;
  ASSERT_TRUE(OpenPtyCapture(pty, 30, 100));
  TerminalSize size = QueryTerminalSize(pty.Slave);
  EXPECT_EQ(size.Rows, 30);
  EXPECT_EQ(size.Columns, 100);
  // The second query must see the new size, so a size remembered from the first call would fail
  // here.
  ResizePtyCapture(pty, 24, 60);
  size = QueryTerminalSize(pty.Slave);
  EXPECT_EQ(size.Rows, 24);
  EXPECT_EQ(size.Columns, 60);
  ClosePtyCapture(pty);
}

TEST(TerminalWrite, AllBytesOrFalse) {
  const int file = testing::MemoryFile();
  const std::string bytes(200000, 'w');
  EXPECT_TRUE(WriteToTerminal(file, bytes.data(), bytes.size()));
  EXPECT_EQ(testing::ReadBackFile(file), bytes);
  close(file);
  EXPECT_FALSE(WriteToTerminal(file, "x", 1));  // closed
  // Without this the write into a pipe that nobody reads would end the test program by SIGPIPE
  // instead of returning false.
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_FALSE(WriteToTerminal(ends[1], "x", 1));
  close(ends[1]);
}

// Runs body in a forked child with the given descriptors as its standard input and output and
// reports how the child ended; the body's return value is its exit status.
ChildEnd InChild(const std::function<int()>& body, int input = -1, int output = -1) {
  return RunForked(
             [&](int) {
               // A descriptor of -1 leaves the child with the standard stream it inherited.
               if (input >= 0) dup2(input, STDIN_FILENO);
               if (output >= 0) dup2(output, STDOUT_FILENO);
               // A body that hangs gets SIGALRM after ten seconds. In a child that has called
               // WatchEndSignals the first such signal is merely noted and does not end it.
               alarm(10);
               return body();
             },
             15000)
      .End;
}

TEST(TerminalSignals, BreakKeysAndBrokenPipesAreIgnored) {
  // The default action of both signals ends a process, so reaching the return is the proof.
  const ChildEnd end = InChild([] {
    IgnoreBreakKeys();
    raise(SIGINT);
    raise(SIGPIPE);
    return 0;
  });
  EXPECT_TRUE(end.Exited);
  EXPECT_EQ(end.ExitStatus, 0);
}

TEST(TerminalSignals, FirstEndSignalIsNotedAndASecondEndsTheProcess) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    PtyCapture pty;
    ASSERT_TRUE(OpenPtyCapture(pty, 25, 80));
    const ChildEnd end = InChild(
        [signal] {
          // The restore bytes belong to a smart terminal, and with a TERM that is unset or dumb
          // the pseudo-terminal would not count as one.
          setenv("TERM", "xterm", 1);
          WatchEndSignals();
          if (EndSignalArrived() != 0) return 2;
          raise(signal);
          if (EndSignalArrived() != signal) return 3;
          // This raise must not return. Status 4 would mean that the child outlived its second end
          // signal.
          raise(signal);
          return 4;
        },
        -1, pty.Slave);
    EXPECT_FALSE(end.Exited) << end.ExitStatus;
    EXPECT_EQ(end.Signal, signal);
    // The bytes reset the text attributes, show the cursor again and move to a new row. They must
    // appear once, from the second signal and not from the first.
    EXPECT_EQ(TakePtyBytes(pty), "\x1b[0m\x1b[?25h\r\n");
    ClosePtyCapture(pty);
  }
}

TEST(TerminalSignals, NoRestoreBytesWhenOutputIsNotASmartTerminal) {
  // Here TERM is good but the output is a file, so the signal must end the child without writing
  // any escape sequence into it.
  const int file = testing::MemoryFile();
  const ChildEnd end = InChild(
      [] {
        setenv("TERM", "xterm", 1);
        WatchEndSignals();
        raise(SIGTERM);
        raise(SIGTERM);
        return 4;
      },
      -1, file);
  EXPECT_EQ(end.Signal, SIGTERM);
  EXPECT_EQ(testing::ReadBackFile(file), "");
  close(file);
}

// Every end signal is noted for the run to end in order, unless whoever started the program
// had it ignored (nohup): then it stays ignored.
TEST(TerminalSignals, EveryEndSignalIsNotedUnlessIgnoredAtTheStart) {
  for (const int signal :
       {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
    for (const bool ignoredAtStart : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) +
                   (ignoredAtStart ? ", ignored at the start" : ""));
      const ChildEnd end = InChild([signal, ignoredAtStart] {
        // Set before WatchEndSignals, as nohup would have done before the program began.
        if (ignoredAtStart) std::signal(signal, SIG_IGN);
        WatchEndSignals();
        raise(signal);
        // For SIGHUP this wants SIGHUP back when it was not ignored and 0 when it was. Either way
        // the right answer becomes exit status 0 and a wrong one 2.
        return EndSignalArrived() == (ignoredAtStart ? 0 : signal) ? 0 : 2;
      });
      EXPECT_TRUE(end.Exited) << "signal " << end.Signal;
      EXPECT_EQ(end.ExitStatus, 0);
    }
  }
}

TEST(TerminalSignals, FinishBySignalEndsAsIfUncaught) {
  // The return type is spelled out because the body has no return statement: FinishBySignal does
  // not come back.
  const ChildEnd end = InChild([]() -> int {
    WatchEndSignals();
    FinishBySignal(SIGHUP);
  });
  EXPECT_FALSE(end.Exited);
  EXPECT_EQ(end.Signal, SIGHUP);
}

// While the console holds the terminal its input echo is off; every way out puts it back: the
// release at the end, the put-back of the low-memory end, and a second end signal.
TEST(TerminalHold, EchoIsOffWhileHeldAndBackOnEveryWayOut) {
  enum class WayOut { Release, PutBack, SecondEndSignal };
  for (const WayOut way : {WayOut::Release, WayOut::PutBack, WayOut::SecondEndSignal}) {
    SCOPED_TRACE(static_cast<int>(way));
    int master = -1;
    int slave = -1;
    ASSERT_TRUE(OpenBarePseudoTerminal(master, slave));
    struct termios before;
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    // If echo were already off here, finding it off in the child would prove nothing.
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    const ChildEnd end = InChild(
        [way] {
          WatchEndSignals();
          HoldTerminal(STDOUT_FILENO);
          struct termios held;
          tcgetattr(STDOUT_FILENO, &held);
          if ((held.c_lflag & ECHO) != 0) return 2;
          if ((held.c_lflag & ICANON) == 0) return 3;  // keys stay unread, as before
          if (way == WayOut::Release) ReleaseTerminal();
          if (way == WayOut::PutBack) PutTerminalBack();
          if (way == WayOut::SecondEndSignal) {
            // The first signal is noted and the second ends the child, so the echo must be put
            // back on the way out through the signal itself.
            raise(SIGTERM);
            raise(SIGTERM);
            return 4;
          }
          return 0;
        },
        -1, slave);
    if (way == WayOut::SecondEndSignal) {
      EXPECT_EQ(end.Signal, SIGTERM);
    } else {
      EXPECT_TRUE(end.Exited) << "signal " << end.Signal;
      EXPECT_EQ(end.ExitStatus, 0);
    }
    struct termios after;
    // The settings belong to the terminal and not to the process, so the parent can read what the
    // ended child left behind.
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    close(master);
    close(slave);
  }
}

// The key wait on a real pseudo-terminal: typed-ahead keys are discarded, Ctrl-C is read as a
// key (so break keys are off), and the settings are back afterwards.
TEST(TerminalKeyWait, ReadsOneFreshKeyInRawModeAndRestoresSettings) {
  int master = -1;
  int slave = -1;
  ASSERT_TRUE(OpenBarePseudoTerminal(master, slave));
  const ChildEnd end = InChild(
      [master] {
        struct termios before;
        tcgetattr(STDIN_FILENO, &before);
        // Typed before the wait: must be thrown away, or the wait would end at once.
        if (write(master, "a", 1) != 1) return 2;
        std::atomic<bool> sent{false};
        std::thread typist([&] {
          // The pause gives WaitForAnyKey time to discard the early key and start waiting. A key
          // sent too soon would be thrown away with it.
          std::this_thread::sleep_for(std::chrono::milliseconds(800));
          // Set before the write, so that a wait ended by this key is sure to find it true.
          sent = true;
          if (write(master, "\x03", 1) != 1) std::abort();
        });
        WaitForAnyKey();
        // Read before the join. After the join the flag would be true even if the early key had
        // ended the wait.
        const bool freshKey = sent;
        // Joined before any return, because destroying a thread that is still joinable ends the
        // process.
        typist.join();
        struct termios after;
        tcgetattr(STDIN_FILENO, &after);
        if (!freshKey) return 3;
        if (after.c_lflag != before.c_lflag || after.c_iflag != before.c_iflag) return 4;
        return 0;
      },
      slave);
  EXPECT_TRUE(end.Exited) << "signal " << end.Signal;
  EXPECT_EQ(end.ExitStatus, 0);
  close(master);
  close(slave);
}

TEST(TerminalKeyWait, AnEndSignalCutsTheWaitShort) {
  int master = -1;
  int slave = -1;
  ASSERT_TRUE(OpenBarePseudoTerminal(master, slave));
  const ChildEnd end = InChild(
      [] {
        WatchEndSignals();
        struct termios before;
        tcgetattr(STDIN_FILENO, &before);
        // The signal is aimed at the waiting thread, whose blocking call it has to interrupt. Sent
        // to the process as a whole, it could be delivered to the sender thread instead.
        const pthread_t waiter = pthread_self();
        std::thread sender([waiter] {
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
          pthread_kill(waiter, SIGTERM);
        });
        // Nobody types in this test, so the signal is what must end the wait.
        WaitForAnyKey();
        sender.join();
        struct termios after;
        tcgetattr(STDIN_FILENO, &after);
        // The signal has to stay noted after the wait, so that the caller can still see why it
        // ended.
        if (EndSignalArrived() != SIGTERM) return 2;
        if (after.c_lflag != before.c_lflag) return 3;
        return 0;
      },
      slave);
  EXPECT_TRUE(end.Exited) << "signal " << end.Signal;
  EXPECT_EQ(end.ExitStatus, 0);
  close(master);
  close(slave);
}

}  // namespace
}  // namespace tolrep
