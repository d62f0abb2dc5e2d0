// loopback-picture-server <root> <port>: serves the files under <root> over
// HTTP on 127.0.0.1:<port> (0 = any free port) until it is killed. GET or HEAD
// of a path gives the file under root, anything else 404 (or 405 for other
// methods). Paths that would leave root ("..", NUL bytes) get 404. Prints
// "listening <port>" once it accepts connections. One request per connection.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "loopback_server.h"
#include "socket_io.h"

namespace {

using test_support::CloseSocket;
using test_support::Direction;
using test_support::HttpResponse;
using test_support::ReadHttpRequest;
using test_support::ReceiveNow;
using test_support::ShutdownSending;
using test_support::Socket;
using test_support::Wait;
using test_support::WaitFor;
using test_support::WriteAll;

// Gives the value 0 to 15 of one hex digit in either case, for example 'B' gives 11, or -1, which
// makes FileFor keep a malformed escape as literal text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file path under root for a request target, or "" when it is not allowed.
std::string FileFor(const std::string& root, const std::string& target) {
  // The query and fragment are cut off before anything else, so "/a.png?x=1" looks up "/a.png". A
  // target that does not start with '/', such as an absolute URI or "*", gets no file.
  std::string path = target.substr(0, target.find_first_of("?#"));
  if (path.empty() || path[0] != '/') return {};
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A '%' is decoded only when two hex digits follow it; otherwise it is kept as it is. For
    // example "/%2e%2e/x" decodes to "/../x", and the segment check below then refuses it.
    if (path[i] == '%' && i + 2 < path.size() && HexDigit(path[i + 1]) >= 0 &&
        HexDigit(path[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(path[i + 1]) * 16 + HexDigit(path[i + 2]));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  // The checks run on the decoded text, so an escaped NUL or backslash is refused just like a
  // literal one.
  if (decoded.find('\0') != std::string::npos || decoded.find('\\') != std::string::npos) return {};
  std::size_t start = 0;
  // Each '/'-separated segment is checked. Running while start <= size also checks the last
  // segment, including an empty one after a trailing '/'. For "/a/.." the segments are "", "a" and
  // "..", and the last one is refused. Only an exact ".." segment is refused, so "..x" passes.
  while (start <= decoded.size()) {
    std::size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    if (decoded.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  // main strips trailing slashes from root, and decoded always starts with '/', so "/srv" and
  // "/a.png" give "/srv/a.png".
  return root + decoded;
}

// Uses the text after the last dot, matched case-sensitively, so "A.PNG" and "/dir.d/file" both
// get application/octet-stream.
std::string ContentType(const std::string& path) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "gif") return "image/gif";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

// The method and target are the first two space-separated words. A request with fewer than two
// spaces gets 400. Every answer carries "Connection: close", because Serve handles one request per
// connection.
std::string Answer(const std::string& root, const std::string& request) {
  std::size_t sp1 = request.find(' ');
  std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
  if (sp2 == std::string::npos) return HttpResponse(400, "bad request\n", "Connection: close\r\n");
  std::string method = request.substr(0, sp1);
  std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
  if (method != "GET" && method != "HEAD") {
    return HttpResponse(405, "method not allowed\n", "Connection: close\r\n");
  }
  std::string file = FileFor(root, target);
  struct stat info {};
  std::string body;
  bool found = false;
  // Only a regular file that stat finds is served. Its body is sized from st_size and read in one
  // call, and a short or failed read counts as not found.
  if (!file.empty() && ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      body.resize(static_cast<std::size_t>(info.st_size));
      found = static_cast<bool>(in.read(body.data(), static_cast<std::streamsize>(body.size())));
    }
  }
  std::string answer =
      found ? HttpResponse(200, body,
                           "Content-Type: " + ContentType(file) + "\r\nConnection: close\r\n")
            : HttpResponse(404, "not found\n", "Content-Type: text/plain\r\nConnection: close\r\n");
  // A HEAD answer keeps the status line and headers, including the Content-Length of the full
  // body, and drops the body. The find always succeeds, because HttpResponse always ends its
  // headers with an empty line.
  if (method == "HEAD") answer.erase(answer.find("\r\n\r\n") + 4);
  return answer;
}

// Runs on its own detached thread with its own copy of root. When the request does not arrive
// complete, nothing is sent back.
void Serve(Socket socket, Socket wake, std::string root) {
  std::string buffered;
  std::string request;
  if (ReadHttpRequest(socket, wake, buffered, request)) {
    WriteAll(socket, wake, Answer(root, request));
  }
  // After the answer, sends FIN and then discards what the client still sends, until 2 seconds
  // pass without data or the stream ends. Closing a socket with unread received data can make the
  // stack send a reset instead of an orderly end.
  ShutdownSending(socket);
  char sink[4096];
  while (WaitFor(socket, Direction::Read, wake, std::chrono::seconds(2)) == Wait::Ready &&
         ReceiveNow(socket, sink, sizeof sink) > 0) {
  }
  CloseSocket(socket);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: loopback-picture-server <root> <port>\n");
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  char* end = nullptr;
  long port = std::strtol(argv[2], &end, 10);
  // strtol leaves end at the start of an empty string, where *end is already '\0', so the empty
  // case needs its own check. The port must be a whole decimal number from 0 to 65535.
  if (*argv[2] == '\0' || *end != '\0' || port < 0 || port > 65535) {
    std::fprintf(stderr, "loopback-picture-server: bad port %s\n", argv[2]);
    return 2;
  }
  // A write to a client that has left then fails with an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  const Socket listener = test_support::ListenLoopback(static_cast<std::uint16_t>(port));
  if (listener == test_support::kNoSocket) {
    std::fprintf(stderr, "loopback-picture-server: cannot listen on 127.0.0.1:%ld\n", port);
    return 1;
  }
  const test_support::WakeUpChannel never;  // never triggered: waits end on their own
  if (never.Watch() == test_support::kNoSocket) return 1;
  // Printed only after listening has succeeded, and with the actual port when 0 was asked for. The
  // flush makes the line visible at once when stdout is a pipe.
  std::printf("listening %u\n", static_cast<unsigned>(test_support::LocalPort(listener)));
  std::fflush(stdout);
  for (;;) {
    const Socket socket = test_support::AcceptConnection(listener);
    if (socket == test_support::kNoSocket) continue;
    // Each connection gets a detached thread that is never joined; the process runs until it is
    // killed.
    std::thread(Serve, socket, never.Watch(), root).detach();
  }
}
