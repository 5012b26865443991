#pragma once
// Places that catch what a console writes: an anonymous file, or a pseudo-terminal of a chosen
// size whose bytes a reader thread collects.
#include <mutex>
#include <string>
#include <thread>

namespace tolrep {

// An anonymous in-memory file to hand to the console as its output; -1 when none can be made.
int OpenCaptureFile();
// Everything written to the capture file so far.
std::string ReadCaptureFile(int fd);

struct PtyCapture {
  int Master = -1;
  int Slave = -1;  // the console writes here; its window size is what the console sees
  std::thread Reader;
  std::mutex Guard;
  std::string Bytes;
};

// Opens a raw pseudo-terminal of the size and starts collecting its output.
bool OpenPtyCapture(PtyCapture& capture, int rows, int columns);
// Changes the size the terminal reports.
void ResizePtyCapture(PtyCapture& capture, int rows, int columns);
// Waits until the bytes collected stop growing and returns them (the collection goes on).
std::string TakePtyBytes(PtyCapture& capture);
// Stops collecting and closes both ends.
void ClosePtyCapture(PtyCapture& capture);

}  // namespace tolrep
