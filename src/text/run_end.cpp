#include "text/run_end.h"

namespace tolrep {

namespace {
// A stable 16-bit value for a source file: its base name hashed, so the address printed for a
// failure does not depend on where the program was built.
std::uint16_t SegmentOf(std::string_view file) {
  const auto slash = file.find_last_of('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (const char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}
}  // namespace

void FailRun(std::string_view message, std::source_location where) {
  throw RunFailure{std::string(message), SegmentOf(where.file_name()),
                   static_cast<std::uint16_t>(where.line())};
}

}  // namespace tolrep
