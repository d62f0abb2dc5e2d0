// Checks and shapes the caller's request text before it reaches the wire: the
// verb, the object path and the extra header lines. Nothing here lets a byte
// below 0x20 (other than TAB in a header value) or 0x7F go out raw, so a
// caller's text can never start a new request line or header line.
#ifndef SHOW_VIEWER_INET_REQUEST_TEXT_H
#define SHOW_VIEWER_INET_REQUEST_TEXT_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inet {

// True for a non-empty verb made only of HTTP token characters.
bool IsTokenText(std::string_view text);

// The request target for an object path: "/" for an empty path, a "/" put in
// front of a path that lacks one, bytes below 0x20 and 0x7F percent-encoded,
// every other byte (spaces, bytes >= 0x80) kept as given.
std::string RequestTarget(std::string_view objectPath);

// One header line as the caller wrote it, without its CR LF.
struct HeaderLine {
  std::string text;  // the whole line, sent verbatim
  std::string name;  // the part before the colon
  std::string value;  // after the colon, surrounding blanks removed
};

// Splits header text on CR LF into lines, skipping empty ones. Fails (nullopt)
// when a line holds a control byte (other than TAB) or 0x7F, such as a bare CR
// or LF, or lacks the "name:" form with a token name.
std::optional<std::vector<HeaderLine>> ParseHeaderLines(std::string_view text);

// The text without the spaces and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// ASCII case-insensitive comparison.
bool SameText(std::string_view a, std::string_view b);

// Whether any line has this header name.
bool HasHeader(const std::vector<HeaderLine>& lines, std::string_view name);

}  // namespace inet

#endif
