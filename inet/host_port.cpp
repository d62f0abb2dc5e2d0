/*
 * Checks and splits host texts for proxy lists, redirect targets and connection hosts.
 * SplitHostPort finds the port after the closing bracket of a bracketed host, or else after the
 * last colon, then checks the host part with IsPlausibleHost and reads the port in decimal.
 */
#include "host_port.h"

namespace inet {

bool IsPlausibleHost(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
    if (std::string_view("/\\?#@\"<>{}|^`%").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string BracketedHost(const std::string& host) {
  // A host with a colon that is not already bracketed is taken as IPv6: "::1" gives "[::1]".
  if (host.find(':') != std::string::npos && host.front() != '[') return "[" + host + "]";
  return host;
}

std::optional<HostPort> SplitHostPort(std::string_view text, std::uint16_t defaultPort) {
  HostPort server;
  server.port = defaultPort;
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // The host keeps its brackets, e.g. "[::1]:8080" gives host "[::1]" and port 8080.
    host = text.substr(0, close + 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else if (std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (port.empty()) return std::nullopt;
  }
  if (!IsPlausibleHost(host)) return std::nullopt;
  if (!port.empty()) {
    unsigned long value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<unsigned long>(c - '0');
      // Checked after each digit, so the value cannot overflow: "65536" fails, as does "0" below.
      if (value > 65535) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    server.port = static_cast<std::uint16_t>(value);
  }
  server.host = std::string(host);
  return server;
}

}  // namespace inet
