/*
 * Captures terminal output through a pseudo-terminal: the code under test writes to the slave end
 * while a reader thread drains the master end into Bytes. Guard covers Bytes and, once the thread
 * runs, the closing of Slave, which is also the sign for the thread to stop. A capture is opened,
 * read any number of times with TakePtyBytes, then closed.
 */
#include "support/output_capture.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

#include "support/pty_label.h"

namespace tolrep {

namespace {

void CollectPtyBytes(PtyCapture* capture) {
  char buffer[16384];
  for (;;) {
    struct pollfd ready {
      capture->Master, POLLIN, 0
    };
    // The 50 ms limit lets the thread look at Slave regularly even when no bytes come.
    const int polled = poll(&ready, 1, 50);
    if (polled < 0 && errno != EINTR) return;
    if (polled <= 0) {
      std::lock_guard lock(capture->Guard);
      // Looked at only when poll reports nothing to read, so bytes already waiting are collected
      // before the thread stops.
      if (capture->Slave < 0) return;
      continue;
    }
    const ssize_t got = read(capture->Master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    std::lock_guard lock(capture->Guard);
    capture->Bytes.append(buffer, static_cast<std::size_t>(got));
    capture->Arrived.notify_all();
  }
}

std::size_t CollectedSize(PtyCapture& capture) {
  std::lock_guard lock(capture.Guard);
  return capture.Bytes.size();
}

}  // namespace

bool OpenBarePseudoTerminal(int& master, int& slave) {
  testing::NotePseudoTerminal();
  return openpty(&master, &slave, nullptr, nullptr, nullptr) == 0;
}

bool OpenPtyCapture(PtyCapture& capture, int rows, int columns) {
  testing::NotePseudoTerminal();
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(&capture.Master, &capture.Slave, nullptr, nullptr, &size) != 0) return false;
  struct termios settings;
  tcgetattr(capture.Slave, &settings);
  // Raw mode keeps the terminal from altering output, such as turning LF into CR LF.
  cfmakeraw(&settings);
  tcsetattr(capture.Slave, TCSANOW, &settings);
  capture.Reader = std::thread(CollectPtyBytes, &capture);
  return true;
}

void ResizePtyCapture(PtyCapture& capture, int rows, int columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(capture.Master, TIOCSWINSZ, &size);
}

std::string TakePtyBytes(PtyCapture& capture) {
  // The terminal passes bytes on in order but in its own time: everything written before a
  // mark written now has come through once the mark has. The mark is taken out again.
  constexpr std::string_view Mark = "\x1b]tolrep-capture-mark\x07";
  // Taken before the mark is written, so the mark cannot start earlier and the search may skip
  // older bytes.
  const std::size_t from = CollectedSize(capture);
  if (write(capture.Slave, Mark.data(), Mark.size()) != static_cast<ssize_t>(Mark.size())) {
    return {};
  }
  std::unique_lock lock(capture.Guard);
  std::size_t at = std::string::npos;
  // The limit only keeps a broken terminal from hanging the test.
  capture.Arrived.wait_for(lock, std::chrono::seconds(60), [&] {
    at = capture.Bytes.find(Mark, from);
    return at != std::string::npos;
  });
  // When the wait runs out, the bytes collected so far are returned as they are.
  if (at != std::string::npos) capture.Bytes.erase(at, Mark.size());
  return capture.Bytes;
}

void ClosePtyCapture(PtyCapture& capture) {
  {
    // The lock must be released before the join, as the reader takes Guard itself; Master is
    // closed only after the join because the reader still polls it.
    std::lock_guard lock(capture.Guard);
    if (capture.Slave >= 0) close(capture.Slave);
    capture.Slave = -1;
  }
  if (capture.Reader.joinable()) capture.Reader.join();
  if (capture.Master >= 0) close(capture.Master);
  capture.Master = -1;
}

}  // namespace tolrep
