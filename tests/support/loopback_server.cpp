// The loopback server: one accepting thread, one thread per connection, and a
// wake-up channel that, once triggered, makes every wait in every thread return.
#include "loopback_server.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "socket_io.h"

namespace test_support {

// Shared by the server object and all its threads. The constructor fills scripts, listener and
// port before the acceptor starts, and they are read without the lock after that. The mutex guards
// requests, stepsDone and connections, and every change to them notifies `changed` so that the
// Wait* predicates check again.
struct LoopbackServer::State {
  std::vector<Script> scripts;
  WakeUpChannel wake;
  Socket listener = kNoSocket;
  std::uint16_t port = 0;

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> requests;
  // Its size is also the number of connections accepted: entry i belongs to connection i.
  std::vector<std::size_t> stepsDone;  // per connection
  std::vector<std::thread> connections;
  std::thread acceptor;

  void Record(std::string request) {
    std::lock_guard lock(mutex);
    requests.push_back(std::move(request));
    changed.notify_all();
  }
  void StepDone(std::size_t connection) {
    std::lock_guard lock(mutex);
    ++stepsDone[connection];
    changed.notify_all();
  }
  void Play(Socket socket, std::size_t index);
  void Accept();
};

namespace {

// Orderly close: send FIN, then take in what the client still sends (for a
// short while) so that unread input does not turn the close into a reset.
void OrderlyClose(Socket socket, Socket wake) {
  ShutdownSending(socket);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Any result other than Ready ends the drain, so a triggered wake-up cuts the two seconds
    // short.
    if (left.count() <= 0 || WaitFor(socket, Direction::Read, wake, left) != Wait::Ready) break;
    char sink[4096];
    // Zero or less means the peer has closed or the read failed, so there is nothing left to
    // drain.
    if (ReceiveNow(socket, sink, sizeof sink) <= 0) break;
  }
  CloseSocket(socket);
}

}  // namespace

void LoopbackServer::State::Play(Socket socket, std::size_t index) {
  const Socket wakeRead = wake.Watch();
  // The index is clamped to the last script. With two scripts, connection 5 plays scripts[1]. With
  // none, the empty Script runs no steps, `open` stays true and the connection gets the orderly
  // close.
  const Script& script = scripts.empty() ? Script{} : scripts[std::min(index, scripts.size() - 1)];
  // Holds bytes read past the end of one request, so the next ReadRequest on this connection
  // starts from them.
  std::string buffered;
  bool open = true;  // false once the connection is gone or closed
  for (const Action& action : script) {
    switch (action.kind) {
      case Action::Kind::ReadRequest: {
        std::string request;
        bool complete = ReadHttpRequest(socket, wakeRead, buffered, request);
        if (!request.empty()) Record(std::move(request));
        // An incomplete request means the client closed early, which ends the script after this
        // step.
        open = complete;
        break;
      }
      case Action::Kind::Send: {
        std::string_view rest(action.bytes);
        // For 10 bytes with chunk 4 the pieces are 4, 4 and 2.
        const std::size_t piece = action.chunk == 0 ? rest.size() : action.chunk;
        while (open && !rest.empty()) {
          std::string_view part = rest.substr(0, piece);
          rest.remove_prefix(part.size());
          open = WriteAll(socket, wakeRead, part);
          // The gap comes only between pieces, never after the last one, and a wake-up during it
          // stops the send.
          if (open && !rest.empty() && action.gap.count() > 0) {
            open = SleepUnlessWoken(wakeRead, action.gap);
          }
        }
        break;
      }
      case Action::Kind::Pause:
        open = SleepUnlessWoken(wakeRead, action.gap);
        break;
      case Action::Kind::Reset:
        ResetAndCloseSocket(socket);
        // Clearing the socket makes the cleanup after the loop skip a second close.
        socket = kNoSocket;
        open = false;
        break;
      case Action::Kind::Close:
        OrderlyClose(socket, wakeRead);
        socket = kNoSocket;
        open = false;
        break;
      case Action::Kind::SendEndless: {
        const std::string piece(action.chunk, 'x');
        // Runs until a write fails, when the client has gone or the wake-up was triggered.
        while (WriteAll(socket, wakeRead, piece)) {
        }
        open = false;
        break;
      }
      case Action::Kind::StallForever:
        // A negative duration means no time limit: only the wake-up ends the wait.
        SleepUnlessWoken(wakeRead, std::chrono::milliseconds(-1));
        open = false;
        break;
    }
    // Counted even for a step that ended the connection, so StepsDone includes the step that
    // failed.
    StepDone(index);
    if (!open) break;
  }
  if (socket != kNoSocket) {
    // Woken (server stopping) or the client went away: close hard and fast;
    // after a full script: the orderly close that ends every script.
    if (open) {
      OrderlyClose(socket, wakeRead);
    } else {
      CloseSocket(socket);
    }
  }
}

void LoopbackServer::State::Accept() {
  for (;;) {
    if (WaitFor(listener, Direction::Read, wake.Watch(), std::chrono::milliseconds(-1)) !=
        Wait::Ready) {
      return;
    }
    const Socket socket = AcceptConnection(listener);
    // A failed accept is skipped and the loop waits again.
    if (socket == kNoSocket) continue;
    std::lock_guard lock(mutex);
    // Taking the index and adding its entry under one lock keeps stepsDone in step with connection
    // numbers. The new thread's StepDone cannot run until the lock is released.
    const std::size_t index = stepsDone.size();
    stepsDone.push_back(0);
    connections.emplace_back([this, socket, index] { Play(socket, index); });
    changed.notify_all();
  }
}

LoopbackServer::LoopbackServer(std::vector<Script> scripts) : state_(std::make_shared<State>()) {
  state_->scripts = std::move(scripts);
  state_->listener = ListenLoopback(0);
  state_->port = LocalPort(state_->listener);
  // The raw pointer stays valid because the destructor joins the acceptor before state_ is
  // released.
  State* state = state_.get();
  state_->acceptor = std::thread([state] { state->Accept(); });
}

LoopbackServer::~LoopbackServer() {
  state_->wake.Trigger();  // never read: stays readable for every wait
  state_->acceptor.join();
  // The acceptor has ended, so no thread is added any more.
  for (std::thread& connection : state_->connections) connection.join();
  // The listener is closed only after every thread has been joined, so no wait still uses it.
  if (state_->listener != kNoSocket) CloseSocket(state_->listener);
}

std::uint16_t LoopbackServer::Port() const { return state_->port; }

std::string LoopbackServer::HostPort() const { return "127.0.0.1:" + std::to_string(Port()); }

std::vector<std::string> LoopbackServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::size_t LoopbackServer::Connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->stepsDone.size();
}

bool LoopbackServer::WaitForRequests(std::size_t n, std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  // With a predicate, wait_for returns the predicate's value at the limit, so false means fewer
  // than n requests arrived.
  return state_->changed.wait_for(lock, limit, [&] { return state_->requests.size() >= n; });
}

bool LoopbackServer::WaitForConnections(std::size_t n, std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, limit, [&] { return state_->stepsDone.size() >= n; });
}

std::size_t LoopbackServer::StepsDone(std::size_t connection) const {
  std::lock_guard lock(state_->mutex);
  // A connection not yet accepted reads as 0 instead of indexing out of range.
  return connection < state_->stepsDone.size() ? state_->stepsDone[connection] : 0;
}

}  // namespace test_support
