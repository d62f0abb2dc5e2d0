/*
 * Checks and converts text for request lines and the caller's header lines. Verbs and header names
 * must be tokens; comparisons fold only ASCII letters; RequestTarget escapes control bytes and
 * leaves the rest as given; ParseHeaderLines splits on CRLF and keeps each line's full text, its
 * name and its trimmed value.
 */
#include "request_text.h"

#include <cstdio>

namespace inet {

namespace {
bool IsTokenChar(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  for (char allowed : std::string_view("!#$%&'*+-.^_`|~")) {
    if (c == static_cast<unsigned char>(allowed)) return true;
  }
  return false;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsTokenText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsTokenChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string RequestTarget(std::string_view objectPath) {
  std::string target;
  target.reserve(objectPath.size() + 1);
  // Examples: "" gives "/", and "a b" gives "/a b", since blanks are not escaped.
  if (objectPath.empty() || objectPath.front() != '/') target += '/';
  for (char c : objectPath) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      char encoded[4];
      // Byte 0x09 gives "%09"; the four-byte buffer holds the three characters and the NUL.
      std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
      target += encoded;
    } else {
      target += c;
    }
  }
  return target;
}

std::optional<std::vector<HeaderLine>> ParseHeaderLines(std::string_view text) {
  std::vector<HeaderLine> lines;
  while (!text.empty()) {
    // A bare LF does not separate lines; it is a control byte, so the whole text fails below.
    std::size_t end = text.find("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    // Empty lines are skipped, so a trailing CRLF or a doubled one is accepted.
    if (line.empty()) continue;
    for (char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      // Tab is the one control byte allowed, so it can stand in a value.
      if (IsControl(byte) && byte != '\t') return std::nullopt;
    }
    std::size_t colon = line.find(':');
    // "Name :" fails, since the blank before the colon is not a token character.
    if (colon == std::string_view::npos || !IsTokenText(line.substr(0, colon))) {
      return std::nullopt;
    }
    lines.push_back(HeaderLine{std::string(line), std::string(line.substr(0, colon)),
                               std::string(TrimBlanks(line.substr(colon + 1)))});
  }
  return lines;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool HasHeader(const std::vector<HeaderLine>& lines, std::string_view name) {
  for (const HeaderLine& line : lines) {
    if (SameText(line.name, name)) return true;
  }
  return false;
}

}  // namespace inet
