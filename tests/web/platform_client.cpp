// The expectations that follow from the platform's client conduct
// (kPlatformClient): the same code on every platform.
#include "platform_client.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

// Lines the client may write on its own; WebRequest writes none of them itself.
constexpr std::string_view kClientOwnHeaders[] = {
    "host", "user-agent", "connection", "proxy-connection", "cache-control", "pragma"};

// The text before the first colon, in lower case. A line with no colon is taken whole, CR LF
// included, so it matches no real header name.
std::string LowerName(std::string_view line) {
  std::string name(line.substr(0, line.find(':')));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The lines of a header block, each with its CR LF.
std::vector<std::string> Lines(const std::string& block) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < block.size();) {
    // Splits after each CR LF and keeps it; a last piece without one stays as it is, e.g. "A:
    // 1\r\nB" gives "A: 1\r\n" and "B".
    std::size_t end = block.find("\r\n", at);
    end = end == std::string::npos ? block.size() : end + 2;
    lines.push_back(block.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The lines between the request line and the empty line, as sent.
std::string WholeHeaderBlock(const std::string& request) {
  const std::size_t lineEnd = request.find("\r\n");
  const std::size_t blockEnd = request.find("\r\n\r\n");
  // Without a request line end or an empty line, the request is returned whole.
  if (lineEnd == std::string::npos || blockEnd == std::string::npos) return request;
  // Runs from just after the request line through the CR LF of the last header line. "GET /
  // HTTP/1.1\r\nHost: x\r\n\r\n" gives lineEnd 14 and blockEnd 23, so "Host: x\r\n"; with no
  // header lines both are 14 and the block is empty.
  return request.substr(lineEnd + 2, blockEnd + 2 - (lineEnd + 2));
}

bool IsClientOwn(const std::string& line) {
  const std::string name = LowerName(line);
  // Names compare in lower case, so "HOST:" counts as one of the client's own.
  return std::find(std::begin(kClientOwnHeaders), std::end(kClientOwnHeaders), name) !=
         std::end(kClientOwnHeaders);
}

// Only the last line of each name, each in its own place.
std::string LastLineOfEachName(const std::string& block) {
  const std::vector<std::string> lines = Lines(block);
  std::string kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string name = LowerName(lines[i]);
    // A line is kept only if no later line has its name, in any case: "A: 1", "B: 2", "a: 3" keep
    // "B: 2" and "a: 3".
    const bool repeatedLater =
        std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end(),
                    [&](const std::string& later) { return LowerName(later) == name; });
    if (!repeatedLater) kept += lines[i];
  }
  return kept;
}

}  // namespace

std::string ExpectedHeaderBlock(const std::string& hostPort, const std::string& agent,
                                const std::string& ours) {
  // Shapes the caller's lines the way a client that keeps one line per name would send them.
  const std::string lines =
      kPlatformClient.keepsRepeatedHeaderNames ? ours : LastLineOfEachName(ours);
  if (!kPlatformClient.hostAndAgentLeadTheHeaders) return lines;
  // Host and User-Agent lead only where the client is known to put them first.
  return "Host: " + hostPort + "\r\nUser-Agent: " + agent + "\r\n" + lines;
}

std::string SentHeaderBlock(const std::string& request) {
  const std::string block = WholeHeaderBlock(request);
  // Here the whole block, the client's lines included, is compared.
  if (kPlatformClient.hostAndAgentLeadTheHeaders) return block;
  std::string ours;
  for (const std::string& line : Lines(block)) {
    // Otherwise the client's own lines are dropped wherever they stand.
    if (!IsClientOwn(line)) ours += line;
  }
  return ours;
}

std::string SentHeaderValue(const std::string& request, const std::string& name) {
  const std::string lowerName = LowerName(name);
  for (const std::string& line : Lines(WholeHeaderBlock(request))) {
    const std::size_t colon = line.find(':');
    // The first line with that name wins; lines without a colon are skipped.
    if (colon == std::string::npos || LowerName(line) != lowerName) continue;
    std::string_view value(line);
    value.remove_prefix(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
      value.remove_prefix(1);
    }
    // Trailing CR and LF are cut along with spaces, since each line keeps its line end: "X-A:  v
    // \r\n" gives "v".
    while (!value.empty() &&
           (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) {
      value.remove_suffix(1);
    }
    return std::string(value);
  }
  return "(none)";
}

std::string TargetOnWire(const std::string& path) {
  if (!kPlatformClient.escapesSpacesInPath) return path;
  std::string target;
  // Only spaces are escaped, so "/a b" becomes "/a%20b".
  for (const char c : path) target += c == ' ' ? std::string("%20") : std::string(1, c);
  return target;
}

std::string ProxyTarget(const std::string& host, std::uint16_t port, const std::string& path) {
  std::string target = "http://" + host;
  if (port != 80 || kPlatformClient.proxyTargetNamesDefaultPort) {
    target += ':';
    target += std::to_string(port);
  }
  return target + path;
}
