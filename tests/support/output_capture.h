#pragma once
// A pseudo-terminal of a chosen size whose bytes a reader thread collects, to catch what a
// console sends to a terminal (for a plain file, see memory_file.h).
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tolrep {

struct PtyCapture {
  int Master = -1;
  int Slave = -1;  // the console writes here; its window size is what the console sees
  std::thread Reader;
  std::mutex Guard;
  std::condition_variable Arrived;  // notified whenever bytes are added
  std::string Bytes;
};

// A pseudo-terminal in the system's default settings and with nobody reading it, for a test
// that plays the person at the terminal itself. False when none can be opened.
bool OpenBarePseudoTerminal(int& master, int& slave);
// Opens a raw pseudo-terminal of the size and starts collecting its output.
bool OpenPtyCapture(PtyCapture& capture, int rows, int columns);
// Changes the size the terminal reports.
void ResizePtyCapture(PtyCapture& capture, int rows, int columns);
// Returns every byte written to the terminal so far, waiting until they have all come through
// (the collection goes on).
std::string TakePtyBytes(PtyCapture& capture);
// Stops collecting and closes both ends.
void ClosePtyCapture(PtyCapture& capture);

}  // namespace tolrep
