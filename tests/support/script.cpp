// The script steps and canned answers of the loopback server.
#include <utility>

#include "loopback_server.h"

namespace test_support {

// Each builder fills the same four fields in order: kind, bytes, a chunk size and a duration. A
// field the step does not use is left zero or empty.
Action ReadRequest() { return Action{Action::Kind::ReadRequest, {}, 0, {}}; }

Action Send(std::string bytes, std::size_t chunk, std::chrono::milliseconds gap) {
  return Action{Action::Kind::Send, std::move(bytes), chunk, gap};
}

Action Pause(std::chrono::milliseconds duration) {
  return Action{Action::Kind::Pause, {}, 0, duration};
}

Action Reset() { return Action{Action::Kind::Reset, {}, 0, {}}; }

Action Close() { return Action{Action::Kind::Close, {}, 0, {}}; }

Action SendEndless(std::size_t chunk) {
  // A chunk of 0 means chunks of 65536 bytes.
  return Action{Action::Kind::SendEndless, {}, chunk == 0 ? 65536 : chunk, {}};
}

Action StallForever() { return Action{Action::Kind::StallForever, {}, 0, {}}; }

namespace {
// Codes that are not listed get "Status" as their phrase. For example 404 gives "404 Not Found",
// but 405 gives "405 Status".
const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}
}  // namespace

// extraHeaders go in verbatim before Content-Length, so each header must end with its own "\r\n".
// Content-Length always comes from the body, so "first" gives "Content-Length: 5".
std::string HttpResponse(int status, const std::string& body, const std::string& extraHeaders) {
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  answer += extraHeaders;
  answer += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  answer += body;
  return answer;
}

std::string ResponseHead(std::size_t contentLength) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(contentLength) + "\r\n\r\n";
}

std::string PatternBody(std::size_t size) {
  std::string bytes(size, '\0');
  // Byte i is (13·i + i/509) mod 256, so the pattern does not repeat every 256 bytes and a lost or
  // shifted chunk changes the bytes. For example i = 509 gives 6618 mod 256 = 218.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
  return bytes;
}

// With no CRLF, substr up to npos returns the whole request.
std::string RequestLine(const std::string& request) { return request.substr(0, request.find("\r\n")); }

// Reads one request, sends the answer in one piece, then closes in order.
Script Respond(int status, const std::string& body, const std::string& extraHeaders) {
  return {ReadRequest(), Send(HttpResponse(status, body, extraHeaders)), Close()};
}

}  // namespace test_support
