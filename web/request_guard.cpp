/*
 * Escapes control bytes as %XX. EscapeControlBytes escapes every one; GuardHeaderText splits on CR
 * LF, drops empty lines, escapes each line while keeping TAB, then rejoins the lines with CR LF.
 */
#include "web/request_guard.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void AppendEscaped(std::string& out, std::string_view text, bool keepTab) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte) && !(keepTab && byte == '\t')) {
      char escaped[4];
      // Four bytes hold '%', two hex digits and the terminator; LF (0x0A) becomes "%0A".
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
}

}  // namespace

Text EscapeControlBytes(const Text& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text.view(), false);
  return Text(out);
}

Text GuardHeaderText(const Text& headers) {
  std::string out;
  out.reserve(headers.size());
  std::string_view rest = headers.view();
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    const bool ended = end != std::string_view::npos;
    // A last line without CR LF takes the rest and gets no CR LF appended; a lone CR or LF inside
    // a line is escaped.
    rest.remove_prefix(ended ? end + 2 : rest.size());
    if (line.empty()) continue;  // an empty line would end the header block
    AppendEscaped(out, line, true);
    if (ended) out += "\r\n";
  }
  return Text(out);
}
