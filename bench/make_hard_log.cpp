// tolrep_make_hard_log KIND OUTFILE SIZE [SEED]: writes SIZE bytes (k, M or G: powers of 1000)
// of a log that no tuning aimed at, which a user can still have, and prints bytes=N. KIND:
//   nul-cr    NUL CR repeated: every line holds a NUL and nothing else
//   utf16     a generated log as an editor saves it in UTF-16LE (byte order mark, then each
//             byte followed by a NUL)
//   lf        a generated log whose CR LF line ends became LF (an ASCII-mode transfer)
//   nul-line  a generated log with a NUL after the first byte of every line
//   random    random bytes, none of them Ctrl-Z (the first would end the log at once)
//   crlf      CR LF repeated: empty lines only
//   cr        CR repeated: empty lines with a lone CR for their end
// The same kind, size and seed always give the same bytes.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "log_generator.h"

namespace {

enum class Kind { NulCr, Utf16, Lf, NulLine, Random, CrLf, Cr };

bool ParseKind(std::string_view text, Kind& kind) {
  constexpr std::pair<std::string_view, Kind> Kinds[] = {
      {"nul-cr", Kind::NulCr},  {"utf16", Kind::Utf16},
      {"lf", Kind::Lf},         {"nul-line", Kind::NulLine},
      {"random", Kind::Random}, {"crlf", Kind::CrLf},
      {"cr", Kind::Cr}};
  for (const auto& [name, value] : Kinds) {
    if (text == name) {
      kind = value;
      return true;
    }
  }
  return false;
}

bool ParseSize(std::string_view text, std::uint64_t& size) {
  std::uint64_t multiplier = 1;
  if (!text.empty() && (text.back() == 'k' || text.back() == 'M' || text.back() == 'G')) {
    multiplier = text.back() == 'k' ? 1000 : text.back() == 'M' ? 1000 * 1000 : 1000 * 1000 * 1000;
    text.remove_suffix(1);
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  size = value * multiplier;
  return true;
}

// The generated log's bytes of one connection as the kind has them, appended to out.
void AppendAsKind(Kind kind, std::string_view connection, bool& lineStart, std::string& out) {
  for (const char byte : connection) {
    switch (kind) {
      case Kind::Utf16:
        out += byte;
        out += '\0';
        break;
      case Kind::Lf:
        if (byte != '\r') out += byte;
        break;
      case Kind::NulLine:
        out += byte;
        if (lineStart && byte != '\r') out += '\0';
        break;
      default:
        out += byte;
        break;
    }
    lineStart = byte == '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  Kind kind{};
  std::uint64_t size = 0;
  std::uint64_t seed = 1993;
  if (argc < 4 || argc > 5 || !ParseKind(argv[1], kind) || !ParseSize(argv[3], size) ||
      (argc == 5 && !ParseSize(argv[4], seed))) {
    std::fprintf(stderr,
                 "usage: tolrep_make_hard_log nul-cr|utf16|lf|nul-line|random|crlf|cr OUTFILE "
                 "SIZE[k|M|G] [SEED]\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "tolrep_make_hard_log: %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  tolrep::LogGenerator generator = tolrep::StartLogGenerator(seed, size);
  tolrep::SplitMix64 random{seed};
  std::string chunk;
  std::string connection;
  bool lineStart = true;
  if (kind == Kind::Utf16) chunk = "\xFF\xFE";
  std::uint64_t written = 0;
  bool failed = false;
  while (written < size && !failed) {
    switch (kind) {
      case Kind::NulCr:
        for (int pair = 0; pair < 4096; ++pair) chunk.append("\0\r", 2);
        break;
      case Kind::CrLf:
        for (int pair = 0; pair < 4096; ++pair) chunk.append("\r\n", 2);
        break;
      case Kind::Cr:
        chunk.append(8192, '\r');
        break;
      case Kind::Random:
        for (int word = 0; word < 4096; ++word) {
          const std::uint64_t bits = tolrep::NextRandom(random);
          char bytes[sizeof bits];
          std::memcpy(bytes, &bits, sizeof bits);
          // The first Ctrl-Z would end the log at once: it stands for ESC here.
          for (char& byte : bytes) byte = byte == '\x1A' ? '\x1B' : byte;
          chunk.append(bytes, sizeof bytes);
        }
        break;
      default:
        while (chunk.size() < (1 << 16)) {
          connection.clear();
          tolrep::AppendConnection(generator, connection);
          AppendAsKind(kind, connection, lineStart, chunk);
        }
        break;
    }
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - written));
    failed = std::fwrite(chunk.data(), 1, take, file) != take;
    written += take;
    chunk.clear();
  }
  if (std::fclose(file) != 0 || failed) {
    std::fprintf(stderr, "tolrep_make_hard_log: %s: write failed\n", argv[2]);
    return 1;
  }
  std::printf("bytes=%llu\n", static_cast<unsigned long long>(written));
  return 0;
}
