// The library's handles and the process-wide table of live ones.
//
// A handle given to a caller is a number from the table, never a pointer, so
// a closed, stale or made-up handle is simply not found. Children hold their
// parents (shared ownership), so closing a root or connection handle while a
// request under it is still open leaves that request working.
#ifndef SHOW_VIEWER_INET_HANDLES_H
#define SHOW_VIEWER_INET_HANDLES_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "proxy_list.h"
#include "transfer.h"
#include "wininet.h"

namespace inet {

enum class HandleKind { Root, Connection, Request };

// Time-outs in milliseconds, set on any handle; a child starts with its
// parent's values.
struct Limits {
  std::atomic<std::uint32_t> connect{60000};
  std::atomic<std::uint32_t> send{60000};
  std::atomic<std::uint32_t> receive{60000};
  void CopyFrom(const Limits& other) {
    connect = other.connect.load();
    send = other.send.load();
    receive = other.receive.load();
  }
};

struct Handle {
  explicit Handle(HandleKind k) : kind(k) {}
  virtual ~Handle() = default;
  const HandleKind kind;
  Limits limits;
};

struct RootHandle : Handle {
  RootHandle() : Handle(HandleKind::Root) {}
  std::string agent;
  bool viaProxy = false;
  std::optional<HostPort> proxy;  // empty with viaProxy: every send fails
};

struct ConnectionHandle : Handle {
  ConnectionHandle() : Handle(HandleKind::Connection) {}
  std::shared_ptr<const RootHandle> root;
  std::string host;
  std::uint16_t port = 80;
};

struct RequestHandle : Handle {
  RequestHandle() : Handle(HandleKind::Request) {}
  std::shared_ptr<const ConnectionHandle> connection;
  std::string verb;
  std::string target;
  bool http10 = false;

  std::mutex mutex;  // guards the members below: one operation at a time
  std::unique_ptr<Transfer> transfer;  // the answer of the last send that succeeded
};

// Enters a handle in the table and returns the caller's name for it.
HINTERNET AddHandle(std::shared_ptr<Handle> handle);
// The live handle of that name, whatever its kind, or null; Find checks the kind.
std::shared_ptr<Handle> FindHandle(HINTERNET name);
template <typename T>
std::shared_ptr<T> Find(HINTERNET name, HandleKind kind) {
  std::shared_ptr<Handle> handle = FindHandle(name);
  if (!handle || handle->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(handle);
}
// Removes a handle from the table; false when it was not there.
bool RemoveHandle(HINTERNET name);

}  // namespace inet

#endif
