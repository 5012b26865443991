/*
 * Opens pseudo-terminals and, for a capture, starts one thread that moves what arrives at the
 * master side into Bytes. Guard covers Bytes and the change of Slave to -1, which tells the thread
 * to stop. The thread holds the capture's address, so a capture must stay in place and be closed
 * before it is destroyed.
 */
#include "support/output_capture.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/pty_label.h"

namespace tolrep {

namespace {

void CollectPtyBytes(PtyCapture* capture) {
  char buffer[16384];
  for (;;) {
    struct pollfd ready {
      capture->Master, POLLIN, 0
    };
    const int polled = poll(&ready, 1, 50);
    if (polled < 0 && errno != EINTR) return;
    // The 50 ms limit on poll brings the thread here even when nothing arrives, so it notices a
    // closed Slave. Bytes already waiting are read first.
    if (polled <= 0) {
      std::lock_guard lock(capture->Guard);
      if (capture->Slave < 0) return;
      continue;
    }
    const ssize_t got = read(capture->Master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    std::lock_guard lock(capture->Guard);
    capture->Bytes.append(buffer, static_cast<std::size_t>(got));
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
  // Raw mode turns off output processing, which would otherwise put a CR before each LF and change
  // the bytes a test compares.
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
  // The terminal passes bytes on quickly; quiet for a while means everything arrived.
  std::size_t seen = CollectedSize(capture);
  for (int quiet = 0; quiet < 5;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::size_t now = CollectedSize(capture);
    // Five equal sizes in a row, 10 ms apart, count as quiet; growth starts the count again, so
    // sizes 10, 10, 14 give 1, then 0.
    quiet = now == seen ? quiet + 1 : 0;
    seen = now;
  }
  std::lock_guard lock(capture.Guard);
  return capture.Bytes;
}

void ClosePtyCapture(PtyCapture& capture) {
  {
    std::lock_guard lock(capture.Guard);
    if (capture.Slave >= 0) close(capture.Slave);
    capture.Slave = -1;
  }
  // The thread still polls and reads Master, so it must have ended before Master is closed.
  if (capture.Reader.joinable()) capture.Reader.join();
  if (capture.Master >= 0) close(capture.Master);
  capture.Master = -1;
}

}  // namespace tolrep
