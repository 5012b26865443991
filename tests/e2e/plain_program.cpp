// A plain C++ program, for the least resource limits with which such a program still starts:
// the standard library's streams and strings, one line out, status 0.
#include <iostream>
#include <string>

int main() {
  const std::string greeting = "plain program";
  std::cout << greeting << std::endl;
  return 0;
}
